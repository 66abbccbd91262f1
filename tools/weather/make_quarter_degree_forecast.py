#!/usr/bin/python3
"""Writes a global 0.25-degree GRIB2 forecast of several time steps for the
weather drawing benchmark: the 10 m wind, mean sea-level pressure and 2 m
temperature of the two real GFS forecasts of Debian's python-grib-doc
(gfs.t12z.pgrbf120.2p5deg.grib2 and gfs.grb, global 2.5-degree grids),
interpolated bilinearly to 1440 x 721 points; the steps, 6 hours apart, pass
from the first forecast to the second.

Usage: make_quarter_degree_forecast.py OUTPUT [STEPS]
Run with Debian's /usr/bin/python3 (it has python3-eccodes and numpy)."""

import sys

import eccodes as ec
import numpy as np

EXAMPLES = "/usr/share/doc/python-grib-doc/examples/"
SOURCES = ("gfs.t12z.pgrbf120.2p5deg.grib2", "gfs.grb")
FIELDS = [("10u", "heightAboveGround", 10), ("10v", "heightAboveGround", 10), ("prmsl", "meanSea", 0),
          ("2t", "heightAboveGround", 2)]
NI, NJ, STEP = 1440, 721, 0.25


def read_fields(name):
    """The fields of one source as 73 x 145 arrays (the first column repeated at 360 E)."""
    found = {}
    # The GFS files keep the wind components together in one message.
    ec.codes_grib_multi_support_on()
    with open(EXAMPLES + name, "rb") as source:
        while True:
            gid = ec.codes_grib_new_from_file(source)
            if gid is None:
                break
            key = (ec.codes_get(gid, "shortName"), ec.codes_get(gid, "typeOfLevel"), ec.codes_get(gid, "level"))
            if key in FIELDS and key not in found:
                ni, nj = ec.codes_get(gid, "Ni"), ec.codes_get(gid, "Nj")
                grid = ec.codes_get_values(gid).reshape(nj, ni)
                found[key] = np.hstack([grid, grid[:, :1]])
            ec.codes_release(gid)
    return found


def upsample(grid):
    """Bilinear values of a 2.5-degree grid (90 N first, 0 E first) at the 0.25-degree points."""
    rows = np.arange(NJ) * STEP / 2.5
    cols = np.arange(NI) * STEP / 2.5
    r0 = np.minimum(rows.astype(int), grid.shape[0] - 2)
    c0 = np.minimum(cols.astype(int), grid.shape[1] - 2)
    fr = (rows - r0)[:, None]
    fc = (cols - c0)[None, :]
    g00 = grid[r0][:, c0]
    g01 = grid[r0][:, c0 + 1]
    g10 = grid[r0 + 1][:, c0]
    g11 = grid[r0 + 1][:, c0 + 1]
    return (g00 * (1 - fr) * (1 - fc) + g01 * (1 - fr) * fc + g10 * fr * (1 - fc) + g11 * fr * fc)


def main():
    output = sys.argv[1]
    steps = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    first, second = (read_fields(name) for name in SOURCES)
    fine = {key: (upsample(first[key]), upsample(second[key])) for key in FIELDS}
    with open(output, "wb") as out:
        for step in range(steps):
            share = step / max(1, steps - 1)
            for key in FIELDS:
                gid = ec.codes_grib_new_from_samples("regular_ll_sfc_grib2")
                ec.codes_set(gid, "Ni", NI)
                ec.codes_set(gid, "Nj", NJ)
                ec.codes_set(gid, "latitudeOfFirstGridPointInDegrees", 90.0)
                ec.codes_set(gid, "longitudeOfFirstGridPointInDegrees", 0.0)
                ec.codes_set(gid, "latitudeOfLastGridPointInDegrees", -90.0)
                ec.codes_set(gid, "longitudeOfLastGridPointInDegrees", 360.0 - STEP)
                ec.codes_set(gid, "iDirectionIncrementInDegrees", STEP)
                ec.codes_set(gid, "jDirectionIncrementInDegrees", STEP)
                ec.codes_set(gid, "dataDate", 20110110)
                ec.codes_set(gid, "dataTime", 1200)
                ec.codes_set(gid, "stepRange", str(6 * step))
                ec.codes_set(gid, "typeOfLevel", key[1])
                ec.codes_set(gid, "level", key[2])
                ec.codes_set(gid, "shortName", key[0])
                ec.codes_set(gid, "bitsPerValue", 16)
                values = fine[key][0] * (1 - share) + fine[key][1] * share
                ec.codes_set_values(gid, values.ravel())
                ec.codes_write(gid, out)
                ec.codes_release(gid)


if __name__ == "__main__":
    main()
