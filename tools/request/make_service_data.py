#!/usr/bin/python3
"""Writes the forecast data sets that skelvane-local-service cuts its answers
from, made from the real forecasts of Debian's python-grib-doc package.

Every data set is one GRIB 2 file on a regular latitude/longitude grid,
scanned west to east and north to south, with simple packing: the service
cuts sub-areas out of these messages without decoding and re-encoding the
values. Each data set holds one message per field and forecast step.

The examples hold one forecast step per field; the later steps are the same
real field carried eastwards by a fixed drift per step (bilinear
interpolation on the periodic source grid), so that a forecast moves as a
viewer expects. The wave heights of the regional set are the real
forecast steps of the wave example (nearest neighbour from its Mercator
grid), with a bitmap over land.

Usage: make_service_data.py OUTPUT_FOLDER [EXAMPLES_FOLDER]
Run with /usr/bin/python3 (Debian's python3-eccodes and python3-numpy)."""
import os
import sys

import eccodes
import numpy as np

EXAMPLES = "/usr/share/doc/python-grib-doc/examples"
REFERENCE_DATE = 20261215  # the service stamps its own run time on answers
MISSING = 9999.0

# shortName -> (discipline, category, number, level type, level value, bits)
FIELDS = {
    "10u": (0, 2, 2, 103, 10, 12),
    "10v": (0, 2, 3, 103, 10, 12),
    "prmsl": (0, 3, 1, 101, 0, 16),
    "tp": (0, 1, 8, 1, 0, 12),
    "2t": (0, 0, 0, 103, 2, 12),
    "2r": (0, 1, 1, 103, 2, 10),
    "shww": (10, 0, 5, 1, 0, 12),
}

# The ecCodes selection of each field in the GFS examples.
GFS_KEYS = {
    "10u": {"shortName": "10u"},
    "10v": {"shortName": "10v"},
    "prmsl": {"shortName": "prmsl"},
    "tp": {"shortName": "tp"},
    "2t": {"shortName": "2t"},
    "2r": {"shortName": "2r"},
}


class Grid:
    """A regular grid: north-west corner, steps and size, in degrees."""

    def __init__(self, north, west, step, rows, columns):
        self.north, self.west, self.step = north, west, step
        self.rows, self.columns = rows, columns

    def latitudes(self):
        return self.north - self.step * np.arange(self.rows)

    def longitudes(self):
        return self.west + self.step * np.arange(self.columns)


def messages(path):
    """Each message handle of a file, released after its turn."""
    with open(path, "rb") as source:
        while True:
            gid = eccodes.codes_grib_new_from_file(source)
            if gid is None:
                return
            try:
                yield gid
            finally:
                eccodes.codes_release(gid)


def read_gfs_field(path, keys):
    for gid in messages(path):
        if eccodes.codes_get(gid, "typeOfLevel") == "isobaricInhPa":
            continue
        if all(str(eccodes.codes_get(gid, k)) == str(v) for k, v in keys.items()):
            nj, ni = eccodes.codes_get(gid, "Nj"), eccodes.codes_get(gid, "Ni")
            north = eccodes.codes_get(gid, "latitudeOfFirstGridPointInDegrees")
            step = eccodes.codes_get(gid, "iDirectionIncrementInDegrees")
            return north, step, eccodes.codes_get_values(gid).reshape(nj, ni)
    raise SystemExit(f"{path}: no field {keys}")


def bilinear(source, north, step, lats, lons):
    """Values of a global north-to-south grid starting at longitude 0."""
    nj, ni = source.shape
    y = (north - lats) / step
    x = np.mod(lons, 360.0) / step
    y0 = np.clip(np.floor(y).astype(int), 0, nj - 2)
    x0 = np.floor(x).astype(int) % ni
    x1 = (x0 + 1) % ni
    fy = np.clip(y - y0, 0.0, 1.0)
    fx = x - np.floor(x)
    top = source[y0][:, x0] * (1 - fx) + source[y0][:, x1] * fx
    bottom = source[y0 + 1][:, x0] * (1 - fx) + source[y0 + 1][:, x1] * fx
    return top * (1 - fy)[:, None] + bottom * fy[:, None]


def write_message(out, grid, name, step_hours, values):
    discipline, category, number, level_type, level_value, bits = FIELDS[name]
    gid = eccodes.codes_grib_new_from_samples("regular_ll_sfc_grib2")
    try:
        eccodes.codes_set(gid, "discipline", discipline)
        eccodes.codes_set(gid, "Ni", grid.columns)
        eccodes.codes_set(gid, "Nj", grid.rows)
        eccodes.codes_set(gid, "latitudeOfFirstGridPointInDegrees", grid.north)
        eccodes.codes_set(gid, "longitudeOfFirstGridPointInDegrees", grid.west % 360.0)
        eccodes.codes_set(gid, "latitudeOfLastGridPointInDegrees", float(grid.latitudes()[-1]))
        eccodes.codes_set(gid, "longitudeOfLastGridPointInDegrees", float(grid.longitudes()[-1]) % 360.0)
        eccodes.codes_set(gid, "iDirectionIncrementInDegrees", grid.step)
        eccodes.codes_set(gid, "jDirectionIncrementInDegrees", grid.step)
        eccodes.codes_set(gid, "dataDate", REFERENCE_DATE)
        eccodes.codes_set(gid, "dataTime", 0)
        eccodes.codes_set(gid, "productDefinitionTemplateNumber", 0)
        eccodes.codes_set(gid, "parameterCategory", category)
        eccodes.codes_set(gid, "parameterNumber", number)
        eccodes.codes_set(gid, "typeOfFirstFixedSurface", level_type)
        eccodes.codes_set(gid, "scaleFactorOfFirstFixedSurface", 0)
        eccodes.codes_set(gid, "scaledValueOfFirstFixedSurface", level_value)
        eccodes.codes_set(gid, "indicatorOfUnitOfTimeRange", 1)
        eccodes.codes_set(gid, "forecastTime", step_hours)
        eccodes.codes_set(gid, "packingType", "grid_simple")
        eccodes.codes_set(gid, "bitsPerValue", bits)
        flat = values.reshape(-1)
        if np.isnan(flat).any():
            eccodes.codes_set(gid, "bitmapPresent", 1)
            eccodes.codes_set(gid, "missingValue", MISSING)
            flat = np.where(np.isnan(flat), MISSING, flat)
        eccodes.codes_set_values(gid, flat)
        eccodes.codes_write(gid, out)
    finally:
        eccodes.codes_release(gid)


def drifting_set(path, grid, source_file, names, frames, step_hours, drift_degrees):
    sources = {name: read_gfs_field(source_file, GFS_KEYS[name]) for name in names}
    lats, lons = grid.latitudes(), grid.longitudes()
    with open(path, "wb") as out:
        for frame in range(frames):
            for name in names:
                north, step, source = sources[name]
                values = bilinear(source, north, step, lats, lons - frame * drift_degrees)
                write_message(out, grid, name, frame * step_hours, values)


def mercator_steps(path):
    """The wave example's steps as (lats of rows, lons of columns, values)."""
    steps = []
    axes = None  # every step shares the grid, whose geometry is slow to compute
    for gid in messages(path):
        ni, nj = eccodes.codes_get(gid, "Ni"), eccodes.codes_get(gid, "Nj")
        if axes is None:
            axes = (eccodes.codes_get_array(gid, "latitudes").reshape(nj, ni)[:, 0],
                    eccodes.codes_get_array(gid, "longitudes").reshape(nj, ni)[0, :])
        lats, lons = axes
        values = eccodes.codes_get_values(gid).reshape(nj, ni)
        missing = eccodes.codes_get(gid, "missingValue")
        values = np.where(values == missing, np.nan, values)
        steps.append((lats, np.mod(lons, 360.0), values))
    return steps


def nearest_index(axis, points):
    order = np.argsort(axis)
    sorted_axis = axis[order]
    right = np.clip(np.searchsorted(sorted_axis, points), 1, len(axis) - 1)
    left = right - 1
    pick = np.where(np.abs(sorted_axis[left] - points) <= np.abs(sorted_axis[right] - points), left, right)
    return order[pick]


def waves_set(path, grid, wave_file, gfs_file, step_hours, drift_degrees):
    steps = mercator_steps(wave_file)
    lats, lons = grid.latitudes(), grid.longitudes()
    winds = {name: read_gfs_field(gfs_file, GFS_KEYS[name]) for name in ("10u", "10v")}
    with open(path, "wb") as out:
        for frame, (wave_lats, wave_lons, wave_values) in enumerate(steps):
            rows = nearest_index(wave_lats, lats)
            columns = nearest_index(wave_lons, np.mod(lons, 360.0))
            write_message(out, grid, "shww", frame * step_hours, wave_values[rows][:, columns])
            for name in ("10u", "10v"):
                north, step, source = winds[name]
                values = bilinear(source, north, step, lats, lons - frame * drift_degrees)
                write_message(out, grid, name, frame * step_hours, values)


def main():
    # The GFS examples pack u and v of a level into one message.
    eccodes.codes_grib_multi_support_on()
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    output = sys.argv[1]
    examples = sys.argv[2] if len(sys.argv) > 2 else EXAMPLES
    os.makedirs(output, exist_ok=True)
    gfs = os.path.join(examples, "gfs.grb")
    gfs120 = os.path.join(examples, "gfs.t12z.pgrbf120.2p5deg.grib2")
    drifting_set(os.path.join(output, "global-1.grb2"), Grid(75.0, 0.0, 1.0, 151, 360), gfs,
                 ["10u", "10v", "prmsl", "tp", "2t"], frames=81, step_hours=3, drift_degrees=1.0)
    drifting_set(os.path.join(output, "global-2.5.grb2"), Grid(75.0, 0.0, 2.5, 61, 144), gfs120,
                 ["10u", "10v", "prmsl", "tp", "2t", "2r"], frames=31, step_hours=6, drift_degrees=2.5)
    waves_set(os.path.join(output, "atlantic-waves.grb2"), Grid(55.0, -80.0, 0.25, 161, 241),
              os.path.join(examples, "ds.waveh.bin"), gfs, step_hours=3, drift_degrees=1.0)


if __name__ == "__main__":
    main()
