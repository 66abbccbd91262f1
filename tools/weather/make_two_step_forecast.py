#!/usr/bin/python3
"""Writes a GRIB2 forecast of two time steps from the real GFS forecasts of
Debian's python-grib-doc: the 10 m wind, mean sea-level pressure and 2 m
temperature of gfs.grb (GRIB1, valid 2011-10-11 00 UTC, recoded as GRIB2)
followed by the same fields of gfs.t12z.pgrbf120.2p5deg.grib2 (valid
2011-01-15 12 UTC). Both are global 2.5-degree grids; the values are the
files' own.

Usage: make_two_step_forecast.py OUTPUT
Run with Debian's /usr/bin/python3 (it has python3-eccodes)."""

import sys

import eccodes as ec

EXAMPLES = "/usr/share/doc/python-grib-doc/examples/"
SOURCES = ("gfs.grb", "gfs.t12z.pgrbf120.2p5deg.grib2")
FIELDS = {("10u", "heightAboveGround", 10), ("10v", "heightAboveGround", 10), ("prmsl", "meanSea", 0),
          ("2t", "heightAboveGround", 2)}


def main():
    with open(sys.argv[1], "wb") as out:
        for name in SOURCES:
            with open(EXAMPLES + name, "rb") as source:
                while True:
                    gid = ec.codes_grib_new_from_file(source)
                    if gid is None:
                        break
                    field = (ec.codes_get(gid, "shortName"), ec.codes_get(gid, "typeOfLevel"),
                             ec.codes_get(gid, "level"))
                    if field in FIELDS:
                        if ec.codes_get(gid, "edition") == 1:
                            ec.codes_set(gid, "edition", 2)
                        ec.codes_write(gid, out)
                    ec.codes_release(gid)


if __name__ == "__main__":
    main()
