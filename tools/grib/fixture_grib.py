"""What the GRIB fixture makers share: a regular latitude/longitude grid and
the keys of a GRIB2 field, written with ecCodes.

Import from a maker outside this folder after
sys.path.insert(0, <repository>/tools/grib).
"""

import eccodes as ec
import numpy as np


class Grid:
    """A regular latitude/longitude grid, rows from north to south: the first
    point, the steps and the counts, in degrees."""

    def __init__(self, lat_first, lon_first, dlat, dlon, nj, ni):
        self.lat_first, self.lon_first = lat_first, lon_first
        self.dlat, self.dlon, self.nj, self.ni = dlat, dlon, nj, ni
        self.lats = lat_first - dlat * np.arange(nj)
        self.lons = lon_first + dlon * np.arange(ni)
        self.lon2d, self.lat2d = np.meshgrid(self.lons, self.lats)


def set_grid(h, grid, south_first=False, positive_lon_first=False):
    """Writes the grid's geometry into an ecCodes handle: rows from north to
    south, or from south to north with south_first; positive_lon_first writes
    a western first longitude as 0 to 360."""
    lat_first, lat_last = grid.lat_first, float(grid.lats[-1])
    if south_first:
        lat_first, lat_last = lat_last, lat_first
    lon_first = grid.lon_first % 360 if positive_lon_first and grid.lon_first < 0 else grid.lon_first
    ec.codes_set(h, "Ni", grid.ni)
    ec.codes_set(h, "Nj", grid.nj)
    ec.codes_set(h, "jScansPositively", 1 if south_first else 0)
    ec.codes_set(h, "iDirectionIncrementInDegrees", grid.dlon)
    ec.codes_set(h, "jDirectionIncrementInDegrees", grid.dlat)
    ec.codes_set(h, "latitudeOfFirstGridPointInDegrees", lat_first)
    ec.codes_set(h, "longitudeOfFirstGridPointInDegrees", lon_first)
    ec.codes_set(h, "latitudeOfLastGridPointInDegrees", lat_last)
    ec.codes_set(h, "longitudeOfLastGridPointInDegrees", float(grid.lons[-1]))


def set_grib2_parameter(h, discipline, category, number, surface, level):
    """Writes a GRIB2 field's parameter and its first fixed surface (a level of
    None is written as missing)."""
    ec.codes_set(h, "discipline", discipline)
    ec.codes_set(h, "parameterCategory", category)
    ec.codes_set(h, "parameterNumber", number)
    ec.codes_set(h, "typeOfFirstFixedSurface", surface)
    if level is None:
        ec.codes_set_missing(h, "scaleFactorOfFirstFixedSurface")
        ec.codes_set_missing(h, "scaledValueOfFirstFixedSurface")
    else:
        ec.codes_set(h, "scaleFactorOfFirstFixedSurface", 0)
        ec.codes_set(h, "scaledValueOfFirstFixedSurface", level)
