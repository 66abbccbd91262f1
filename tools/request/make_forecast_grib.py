#!/usr/bin/env python3
"""Writes a GRIB 2 forecast file with realistic surface fields for the local
test service: 10 m wind components, mean sea-level pressure and 2 m
temperature on a 0.5 degree global grid, for several forecast steps.

Usage: make_forecast_grib.py OUTPUT [STEPS]
Run with /usr/bin/python3 (Debian's python3-eccodes)."""
import math
import sys

import eccodes


def field(kind, step, nj, ni):
    values = []
    phase = step / 24.0
    for j in range(nj):
        lat = 90.0 - 0.5 * j
        rlat = math.radians(lat)
        for i in range(ni):
            lon = 0.5 * i
            rlon = math.radians(lon)
            wave = math.sin(3 * rlon + phase) * math.cos(2 * rlat)
            if kind == "10u":
                values.append(12.0 * math.cos(rlat) * math.sin(2 * rlat) + 4.0 * wave)
            elif kind == "10v":
                values.append(6.0 * math.sin(2 * rlon - phase) * math.cos(rlat))
            elif kind == "msl":
                values.append(101325.0 + 1800.0 * wave - 900.0 * math.cos(4 * rlat))
            else:
                values.append(288.0 - 45.0 * math.sin(rlat) ** 2 + 3.0 * wave)
    return values


def main():
    output = sys.argv[1]
    steps = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    ni, nj = 720, 361
    with open(output, "wb") as out:
        for step in range(0, 6 * steps, 6):
            for kind in ("10u", "10v", "msl", "2t"):
                gid = eccodes.codes_grib_new_from_samples("regular_ll_sfc_grib2")
                eccodes.codes_set(gid, "Ni", ni)
                eccodes.codes_set(gid, "Nj", nj)
                eccodes.codes_set(gid, "latitudeOfFirstGridPointInDegrees", 90.0)
                eccodes.codes_set(gid, "longitudeOfFirstGridPointInDegrees", 0.0)
                eccodes.codes_set(gid, "latitudeOfLastGridPointInDegrees", -90.0)
                eccodes.codes_set(gid, "longitudeOfLastGridPointInDegrees", 359.5)
                eccodes.codes_set(gid, "iDirectionIncrementInDegrees", 0.5)
                eccodes.codes_set(gid, "jDirectionIncrementInDegrees", 0.5)
                eccodes.codes_set(gid, "dataDate", 20261215)
                eccodes.codes_set(gid, "dataTime", 0)
                eccodes.codes_set(gid, "stepRange", str(step))
                eccodes.codes_set(gid, "shortName", kind)
                eccodes.codes_set(gid, "bitsPerValue", 16)
                eccodes.codes_set_values(gid, field(kind, step, nj, ni))
                eccodes.codes_write(gid, out)
                eccodes.codes_release(gid)


if __name__ == "__main__":
    main()
