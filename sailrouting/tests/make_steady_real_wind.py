#!/usr/bin/env python3
"""Writes the 10 m wind of a real forecast file, held steady over several
forecast steps, for the routing tests: the field of the single step of the
source file is repeated every STEP hours, COUNT times.

Usage: make_steady_real_wind.py SOURCE OUTPUT [COUNT [STEP]]
Run with /usr/bin/python3 (Debian's python3-eccodes)."""
import os
import sys

import eccodes


def wind_fields(path):
    """The 10 m u and v fields of the file, each as a handle of its own."""
    eccodes.codes_grib_multi_support_on()
    fields = {}
    with open(path, "rb") as source:
        while True:
            handle = eccodes.codes_grib_new_from_file(source)
            if handle is None:
                break
            if (eccodes.codes_get(handle, "typeOfLevel") == "heightAboveGround"
                    and eccodes.codes_get(handle, "level") == 10
                    and eccodes.codes_get(handle, "shortName") in ("10u", "10v")):
                fields[eccodes.codes_get(handle, "shortName")] = handle
            else:
                eccodes.codes_release(handle)
    eccodes.codes_grib_multi_support_off()
    if set(fields) != {"10u", "10v"}:
        sys.exit("%s holds no 10 m wind" % path)
    return fields["10u"], fields["10v"]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    source, output = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 41
    step = int(sys.argv[4]) if len(sys.argv) > 4 else 6
    u, v = wind_fields(source)
    first = eccodes.codes_get(u, "forecastTime")
    with open(output + ".partial", "wb") as out:
        for k in range(count):
            for field in (u, v):
                # A message of its own per field: grid, values and packing as they are.
                copy = eccodes.codes_clone(field)
                eccodes.codes_set(copy, "forecastTime", first + k * step)
                eccodes.codes_write(copy, out)
                eccodes.codes_release(copy)
    os.replace(output + ".partial", output)


if __name__ == "__main__":
    main()
