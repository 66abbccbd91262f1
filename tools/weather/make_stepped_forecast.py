#!/usr/bin/python3
"""Makes a forecast of several time steps from a real single-step GFS file.

The surface fields of the file (10 m wind, sea-level pressure, 2 m
temperature) are written once per step, three hours apart, each step's
fields turned eastwards round the globe by a further 30 degrees, so that
every step draws a different picture from real weather.

usage: make_stepped_forecast.py <GFS GRIB2 file> <output> [steps]
"""
import sys

import eccodes
import numpy

FIELDS = {("10u", "heightAboveGround", 10), ("10v", "heightAboveGround", 10),
          ("prmsl", "meanSea", 0), ("2t", "heightAboveGround", 2)}


def surface_messages(path):
    # The file keeps the two wind components in one message of two fields.
    eccodes.codes_grib_multi_support_on()
    with open(path, "rb") as source:
        while True:
            handle = eccodes.codes_grib_new_from_file(source)
            if handle is None:
                return
            key = (eccodes.codes_get(handle, "shortName"), eccodes.codes_get(handle, "typeOfLevel"),
                   eccodes.codes_get(handle, "level"))
            if key in FIELDS:
                yield handle
            else:
                eccodes.codes_release(handle)


def main():
    source, output = sys.argv[1], sys.argv[2]
    steps = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    # The wind first: a program that shows a file's first field shows the wind.
    order = ["10u", "10v", "prmsl", "2t"]
    messages = sorted(surface_messages(source), key=lambda handle: order.index(eccodes.codes_get(handle, "shortName")))
    with open(output, "wb") as target:
        for step in range(steps):
            for handle in messages:
                columns = eccodes.codes_get(handle, "Ni")
                values = eccodes.codes_get_values(handle).reshape(-1, columns)
                # 30 degrees of a 2.5 degree grid is 12 columns.
                shift = step * int(round(30 / eccodes.codes_get(handle, "iDirectionIncrementInDegrees")))
                clone = eccodes.codes_clone(handle)
                eccodes.codes_set(clone, "forecastTime", eccodes.codes_get(handle, "forecastTime") + 3 * step)
                eccodes.codes_set_values(clone, numpy.roll(values, shift, axis=1).ravel())
                eccodes.codes_write(clone, target)
                eccodes.codes_release(clone)
    for handle in messages:
        eccodes.codes_release(handle)


if __name__ == "__main__":
    main()
