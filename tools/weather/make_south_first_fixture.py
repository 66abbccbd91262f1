#!/usr/bin/python3
"""Writes south_first_2t.grb2: the 2 m temperature of Debian's
python-grib-doc example regular_latlon_surface.grib2 (16 x 31 points, 60 N to
0 N, 0 E to 30 E, stored north to south) stored south to north instead: the
scanning mode says rows run northward, the first and last latitudes swap and
the rows are written in the opposite order. Every point keeps its value.

Run with Debian's /usr/bin/python3 (it has python3-eccodes):

    make_south_first_fixture.py             # writes app/weather/tests/fixtures
    make_south_first_fixture.py --out DIR
"""

import argparse
import os

import eccodes as ec

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "..", "app", "weather", "tests", "fixtures")
SOURCE = "/usr/share/doc/python-grib-doc/examples/regular_latlon_surface.grib2"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=DEFAULT_OUT)
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    with open(SOURCE, "rb") as source:
        gid = ec.codes_grib_new_from_file(source)
    ni = ec.codes_get(gid, "Ni")
    nj = ec.codes_get(gid, "Nj")
    first = ec.codes_get(gid, "latitudeOfFirstGridPointInDegrees")
    last = ec.codes_get(gid, "latitudeOfLastGridPointInDegrees")
    values = list(ec.codes_get_values(gid))
    rows = [values[j * ni:(j + 1) * ni] for j in range(nj)]
    flipped = [value for row in reversed(rows) for value in row]
    ec.codes_set(gid, "jScansPositively", 1)
    ec.codes_set(gid, "latitudeOfFirstGridPointInDegrees", last)
    ec.codes_set(gid, "latitudeOfLastGridPointInDegrees", first)
    ec.codes_set_values(gid, flipped)
    with open(os.path.join(out, "south_first_2t.grb2"), "wb") as target:
        ec.codes_write(gid, target)
    ec.codes_release(gid)


if __name__ == "__main__":
    main()
