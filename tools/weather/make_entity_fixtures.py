#!/usr/bin/python3
"""Writes the small GRIB2 files of the weather-model tests: which meteo
entities a file holds, made with ecCodes.

Run with Debian's /usr/bin/python3 (it has python3-eccodes):

    make_entity_fixtures.py             # writes app/weather/tests/fixtures
    make_entity_fixtures.py --out DIR

Every file has a 5 x 4 grid (50 N to 35 N, 0 E to 20 E, 5 degrees) and two
steps (0 and 6 h from 2024-01-15 06 UTC), one message per field and step:
  wind_only.grb2          10 m u and v wind
  wind_msl_precip.grb2    10 m wind, mean sea-level pressure, total precipitation
  wind_wave.grb2          10 m wind, significant wave height
  precip_rate.grb2        precipitation rate first, then total precipitation
  dewpoint_only.grb2      2 m dew point (no air temperature)
  temperature.grb2        2 m air temperature and 2 m dew point
  currents.grb2           ocean current u and v at depth 0
  tidal.grb2              a tidal stream component at the surface
  heights_sp_msl.grb2     a height of a pressure surface, surface pressure and
                          mean sea-level pressure coded as pressure at the
                          mean-sea-level surface
  heights_sp.grb2         a height of a pressure surface and surface pressure
  constant.grb2           five steps (0 to 24 h) of constant fields: wind u/v
                          (0, 1), (1, 0), (0, -1), (-1, 0), (3, 4); sea-level
                          pressure 100000 Pa; precipitation -1; 2 m
                          temperature -5; wave height -0.5 and a mean wind-wave
                          period of 7 s
"""

import argparse
import os
import sys

import eccodes as ec

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "grib"))
import make_reader_fixtures as reader  # noqa: E402

DEFAULT_OUT = os.path.join(HERE, "..", "..", "app", "weather", "tests", "fixtures")
GRID = reader.Grid(50.0, 0.0, 5.0, 5.0, 4, 5)

# Fields the reader fixtures do not make: the reader's message of a similar
# field with other parameter keys.
# name: (reader kind, discipline, category, number, level type, level value)
OTHER_FIELDS = {
    "d2m": ("t2m", 0, 0, 6, 103, 2),
    "ucur": ("swh", 10, 1, 2, 160, 0),
    "vcur": ("swh", 10, 1, 3, 160, 0),
    "tidal": ("swh", 10, 1, 1, 1, None),
    "gh": ("msl", 0, 3, 5, 100, 50000),
    "sp": ("msl", 0, 3, 0, 1, 0),
    "msl_at_sea_level": ("msl", 0, 3, 0, 101, 0),
}

FILES = {
    "wind_only.grb2": ["u", "v"],
    "wind_msl_precip.grb2": ["u", "v", "msl", "tp"],
    "wind_wave.grb2": ["u", "v", "swh"],
    "precip_rate.grb2": ["rate", "tp"],
    "dewpoint_only.grb2": ["d2m"],
    "temperature.grb2": ["t2m", "d2m"],
    "currents.grb2": ["ucur", "vcur"],
    "tidal.grb2": ["tidal"],
    "heights_sp_msl.grb2": ["gh", "sp", "msl_at_sea_level"],
    "heights_sp.grb2": ["gh", "sp"],
}


def message(name, step):
    if name not in OTHER_FIELDS:
        return reader.grib2_message(GRID, name, step)
    kind, discipline, category, number, surface, value = OTHER_FIELDS[name]
    h = ec.codes_new_from_message(reader.grib2_message(GRID, kind, step))
    for key, number_value in (("discipline", discipline), ("parameterCategory", category),
                              ("parameterNumber", number), ("typeOfFirstFixedSurface", surface)):
        ec.codes_set(h, key, number_value)
    if value is not None:
        ec.codes_set(h, "scaleFactorOfFirstFixedSurface", 0)
        ec.codes_set(h, "scaledValueOfFirstFixedSurface", value)
    data = ec.codes_get_message(h)
    ec.codes_release(h)
    return data


CONSTANT_WIND = [(0.0, 1.0), (1.0, 0.0), (0.0, -1.0), (-1.0, 0.0), (3.0, 4.0)]
CONSTANT_FIELDS = {"msl": 100000.0, "tp": -1.0, "t2m": -5.0, "swh": -0.5}


def constant(name, step, value):
    h = ec.codes_new_from_message(message(name, step))
    ec.codes_set_values(h, [value] * (GRID.ni * GRID.nj))
    data = ec.codes_get_message(h)
    ec.codes_release(h)
    return data


def constant_file(path):
    OTHER_FIELDS["wwper"] = ("swh", 10, 0, 6, 1, None)
    with open(path, "wb") as f:
        for index, (u, v) in enumerate(CONSTANT_WIND):
            step = 6 * index
            f.write(constant("u", step, u))
            f.write(constant("v", step, v))
            for name, value in CONSTANT_FIELDS.items():
                f.write(constant(name, step, value))
            f.write(constant("wwper", step, 7.0))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=DEFAULT_OUT)
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    for file_name, fields in FILES.items():
        with open(os.path.join(out, file_name), "wb") as f:
            for step in (0, 6):
                for name in fields:
                    f.write(message(name, step))
    constant_file(os.path.join(out, "constant.grb2"))


if __name__ == "__main__":
    main()
