#!/usr/bin/python3
"""Writes the wind fixtures of the sail-routing tests, made with ecCodes.

  constant_wind.grb2  GRIB2, 10-m u and v of one steady wind everywhere on a
                      1-degree grid from 70 N to 20 N and 40 W to 30 E, every
                      3 hours for 4 days from 2024-03-01 00 UTC: u = 0,
                      v = -8 m/s (8 m/s from the north). Constant fields pack
                      into no bits, so the file stays small.

Run with /usr/bin/python3 (Debian's python3-eccodes); deterministic.
"""
import os
import sys

import eccodes as ec
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "..", "sailrouting", "tests", "fixtures")

NORTH, SOUTH, WEST, EAST, STEP = 70.0, 20.0, -40.0, 30.0, 1.0
U, V = 0.0, -8.0


def message(number, value, hour):
    h = ec.codes_new_from_samples("regular_ll_sfc_grib2", ec.CODES_PRODUCT_GRIB)
    ni = int(round((EAST - WEST) / STEP)) + 1
    nj = int(round((NORTH - SOUTH) / STEP)) + 1
    ec.codes_set(h, "dataDate", 20240301)
    ec.codes_set(h, "dataTime", 0)
    ec.codes_set(h, "Ni", ni)
    ec.codes_set(h, "Nj", nj)
    ec.codes_set(h, "jScansPositively", 0)
    ec.codes_set(h, "latitudeOfFirstGridPointInDegrees", NORTH)
    ec.codes_set(h, "latitudeOfLastGridPointInDegrees", SOUTH)
    ec.codes_set(h, "longitudeOfFirstGridPointInDegrees", WEST % 360)
    ec.codes_set(h, "longitudeOfLastGridPointInDegrees", EAST)
    ec.codes_set(h, "iDirectionIncrementInDegrees", STEP)
    ec.codes_set(h, "jDirectionIncrementInDegrees", STEP)
    ec.codes_set(h, "forecastTime", hour)
    ec.codes_set(h, "discipline", 0)
    ec.codes_set(h, "parameterCategory", 2)
    ec.codes_set(h, "parameterNumber", number)
    ec.codes_set(h, "typeOfFirstFixedSurface", 103)
    ec.codes_set(h, "scaleFactorOfFirstFixedSurface", 0)
    ec.codes_set(h, "scaledValueOfFirstFixedSurface", 10)
    ec.codes_set(h, "bitsPerValue", 16)
    ec.codes_set_values(h, np.full(ni * nj, value))
    out = ec.codes_get_message(h)
    ec.codes_release(h)
    return out


def main(out):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "constant_wind.grb2"), "wb") as f:
        for hour in range(0, 97, 3):
            f.write(message(2, U, hour))
            f.write(message(3, V, hour))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT)
