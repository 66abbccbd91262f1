#!/usr/bin/python3
"""Writes the multi-step GRIB fixtures of the reader tests (file index, time
steps, meteo ids, values), made with ecCodes.

Run with Debian's /usr/bin/python3 (it has python3-eccodes):

    make_reader_fixtures.py                # writes tests/parse/fixtures/reader
    make_reader_fixtures.py --out DIR      # same files into DIR
    make_reader_fixtures.py --bench DIR    # large benchmark files into DIR

Files (all small, deterministic):
  forecast_steps.grb2  GRIB2, steps 0 1 2 3 6 9 12 h (the spacing changes),
                       written out of time order, v before u at one step; u/v
                       wind, mean sea-level pressure, 2 m temperature,
                       accumulated precipitation (template 4.8), wave direction
                       before significant wave height, a sea-surface
                       temperature with a bitmap; the grid crosses 0 E.
  forecast_steps.grb1  GRIB1, rows stored south to north, steps in hours and
                       in 3-hour units, accumulation with time range 4, a
                       bitmap field.
  mixed_editions.grb   leading bytes, a GRIB1 and a GRIB2 message of different
                       valid times, filler, a truncated message at the end.
  other_grids.grb2     a polar stereographic, a Gaussian and one regular
                       latitude/longitude message.
  only_polar.grb2      nothing the reader can use.
  twelfth_degree.grb2  a 1/12-degree grid (steps not whole thousandths).
  v_before_u.grb2      10 m wind with v first in the file.
  unpaired_wind.grb2   u at 10 m, then u and v at 100 m.
  rain_rate.grb1       GRIB1 precipitation rate (kg m-2 s-1) with a bitmap, and
  rain_rate.grb2       the same field in GRIB2.
  multi_field.grb2     GRIB2 messages of several fields (sections 4-7, or 3-7,
                       repeated, as some producers pack wind): u, v and mean
                       sea-level pressure in one message; 2 m temperature and
                       a precipitation rate with a bitmap on a second grid in
                       another; then an ordinary one-field message.
"""

import argparse
import os

import eccodes as ec
import numpy as np

from fixture_grib import Grid, set_grib2_parameter, set_grid

MISSING = 9999.0

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "..", "tests", "parse", "fixtures", "reader")


def field(grid, kind, step):
    y, x = np.radians(grid.lat2d), np.radians(grid.lon2d)
    t = step / 12.0
    if kind == "u":
        return 8 * np.cos(2 * y + t) + 3 * np.sin(3 * x)
    if kind == "v":
        return 6 * np.sin(2 * x - t) + 2 * np.cos(y)
    if kind == "msl":
        return 101300 + 1500 * np.sin(3 * x + t) * np.cos(2 * y) - 800 * np.cos(4 * y - t)
    if kind == "t2m":
        return 288 - 25 * np.sin(y) ** 2 + 4 * np.sin(2 * x + t)
    if kind == "tp":
        return np.maximum(0.0, 3 * np.sin(4 * x + t) * np.cos(3 * y)) * step / 3.0
    if kind == "swh":
        return 1.5 + 1.2 * np.cos(3 * x - t) ** 2 + 0.5 * np.sin(y)
    if kind == "mwd":
        return (180 + 170 * np.sin(2 * x + y + t)) % 360
    if kind == "rate":
        values = np.maximum(0.0, np.sin(4 * x + t) * np.cos(3 * y)) * 1e-3
        return np.where(values > 2e-4, MISSING, values)
    if kind == "sst":
        values = 290 - 15 * np.sin(y) ** 2 + np.cos(x)
        land = (np.sin(5 * x) * np.cos(4 * y)) > 0.55
        return np.where(land, MISSING, values)
    raise ValueError(kind)


def put_values(h, grid, values, south_first=False, bits=16):
    flat = (values[::-1] if south_first else values).ravel()
    if np.any(flat == MISSING):
        ec.codes_set(h, "bitmapPresent", 1)
        ec.codes_set(h, "missingValue", MISSING)
    ec.codes_set(h, "bitsPerValue", bits)
    ec.codes_set_values(h, flat)


GRIB2_PARAMS = {
    # kind: discipline, category, number, surface type, surface value
    "u": (0, 2, 2, 103, 10),
    "v": (0, 2, 3, 103, 10),
    "msl": (0, 3, 1, 101, None),
    "t2m": (0, 0, 0, 103, 2),
    "tp": (0, 1, 8, 1, None),
    "swh": (10, 0, 3, 1, None),
    "mwd": (10, 0, 4, 1, None),
    "sst": (10, 3, 0, 1, None),
    "rate": (0, 1, 7, 1, None),
}


def grib2_message(grid, kind, step, date=20240115, hour=6):
    h = ec.codes_new_from_samples("regular_ll_sfc_grib2", ec.CODES_PRODUCT_GRIB)
    ec.codes_set(h, "dataDate", date)
    ec.codes_set(h, "dataTime", hour * 100)
    set_grid(h, grid, positive_lon_first=True)
    if kind == "tp":
        ec.codes_set(h, "productDefinitionTemplateNumber", 8)
        ec.codes_set(h, "typeOfStatisticalProcessing", 1)
        ec.codes_set(h, "stepRange", "%d-%d" % (max(0, step - 3), step))
    else:
        ec.codes_set(h, "forecastTime", step)
    set_grib2_parameter(h, *GRIB2_PARAMS[kind])
    put_values(h, grid, field(grid, kind, step))
    message = ec.codes_get_message(h)
    ec.codes_release(h)
    return message


GRIB1_PARAMS = {
    # kind: parameter (table 2 version 3), level type, level
    "u": (33, 105, 10),
    "v": (34, 105, 10),
    "msl": (2, 102, 0),
    "t2m": (11, 105, 2),
    "tp": (61, 1, 0),
    "swh": (100, 1, 0),
    "mwd": (101, 1, 0),
    "sst": (11, 1, 0),
    "rate": (59, 1, 0),
}


def grib1_message(grid, kind, step, unit=1, date=20240228, hour=18):
    h = ec.codes_new_from_samples("regular_ll_sfc_grib1", ec.CODES_PRODUCT_GRIB)
    ec.codes_set(h, "table2Version", 3)
    ec.codes_set(h, "centre", 7)
    ec.codes_set(h, "dataDate", date)
    ec.codes_set(h, "dataTime", hour * 100)
    set_grid(h, grid, south_first=True, positive_lon_first=True)
    parameter, level_type, level = GRIB1_PARAMS[kind]
    ec.codes_set(h, "indicatorOfParameter", parameter)
    ec.codes_set(h, "indicatorOfTypeOfLevel", level_type)
    ec.codes_set(h, "level", level)
    ec.codes_set(h, "indicatorOfUnitOfTimeRange", unit)
    hours_per_unit = {1: 1, 10: 3}[unit]
    if kind == "tp":
        ec.codes_set(h, "timeRangeIndicator", 4)
        ec.codes_set(h, "P1", max(0, step - 3) // hours_per_unit)
        ec.codes_set(h, "P2", step // hours_per_unit)
    else:
        ec.codes_set(h, "timeRangeIndicator", 0)
        ec.codes_set(h, "P1", step // hours_per_unit)
    put_values(h, grid, field(grid, kind, step), south_first=True)
    message = ec.codes_get_message(h)
    ec.codes_release(h)
    return message


def other_grid_message(sample):
    h = ec.codes_new_from_samples(sample, ec.CODES_PRODUCT_GRIB)
    n = ec.codes_get(h, "numberOfDataPoints")
    ec.codes_set(h, "bitsPerValue", 12)
    ec.codes_set_values(h, np.linspace(270.0, 300.0, n))
    message = ec.codes_get_message(h)
    ec.codes_release(h)
    return message


def write(path, messages):
    with open(path, "wb") as f:
        for m in messages:
            f.write(m)


def forecast_grib2(out):
    grid = Grid(60.0, -20.0, 2.0, 2.0, 16, 21)
    steps = [0, 1, 2, 3, 6, 9, 12]
    # Out of time order: step 6 before step 3; v before u at step 2.
    order = [0, 1, 2, 6, 3, 9, 12]
    messages = []
    for step in order:
        kinds = ["mwd", "swh", "msl", "t2m", "sst", "u", "v"]
        if step == 2:
            kinds = ["v", "mwd", "swh", "msl", "t2m", "sst", "u"]
        if step > 0:
            kinds.append("tp")
        messages += [grib2_message(grid, kind, step) for kind in kinds]
    assert sorted(order) == steps
    write(os.path.join(out, "forecast_steps.grb2"), messages)


def forecast_grib1(out):
    grid = Grid(50.0, -10.0, 1.0, 1.0, 11, 16)
    messages = []
    for step, unit in [(0, 1), (3, 1), (6, 1), (12, 10), (24, 10)]:
        kinds = ["mwd", "swh", "msl", "t2m", "sst", "u", "v"] + (["tp"] if step > 0 else [])
        messages += [grib1_message(grid, kind, step, unit) for kind in kinds]
    write(os.path.join(out, "forecast_steps.grb1"), messages)


def mixed_editions(out):
    grid = Grid(40.0, 0.0, 1.0, 1.0, 6, 8)
    one = grib1_message(grid, "msl", 0, date=20240301, hour=0)
    two = grib2_message(grid, "msl", 3, date=20240301, hour=0)
    truncated = grib2_message(grid, "t2m", 6, date=20240301, hour=0)
    data = b"leading bytes!" + one + two + b"\0" * 77 + b"GRIB\xff\xff" + truncated[: len(truncated) // 2]
    with open(os.path.join(out, "mixed_editions.grb"), "wb") as f:
        f.write(data)


def other_grids(out):
    regular = grib2_message(Grid(10.0, 0.0, 1.0, 1.0, 5, 5), "t2m", 0)
    polar = other_grid_message("polar_stereographic_sfc_grib2")
    gaussian = other_grid_message("gg_sfc_grib2")
    write(os.path.join(out, "other_grids.grb2"), [polar, gaussian, regular])
    write(os.path.join(out, "only_polar.grb2"), [polar])


def twelfth_degree(out):
    grid = Grid(45.0, 5.0, 1.0 / 12, 1.0 / 12, 25, 25)
    write(os.path.join(out, "twelfth_degree.grb2"), [grib2_message(grid, "msl", 0)])


def wind_lists(out):
    grid = Grid(10.0, 0.0, 1.0, 1.0, 4, 4)
    write(os.path.join(out, "v_before_u.grb2"), [grib2_message(grid, "v", 0), grib2_message(grid, "u", 0)])
    u100 = grib2_message(grid, "u", 0)
    v100 = grib2_message(grid, "v", 0)
    write(os.path.join(out, "unpaired_wind.grb2"),
          [grib2_message(grid, "u", 0), at_height(u100, 100), at_height(v100, 100)])


def rain_rate(out):
    grid = Grid(20.0, 0.0, 0.5, 0.5, 9, 13)
    write(os.path.join(out, "rain_rate.grb1"), [grib1_message(grid, "rate", 0)])
    write(os.path.join(out, "rain_rate.grb2"), [grib2_message(grid, "rate", 0)])


def multi_field(out):
    """Written by ecCodes' own multi-field writer; ecCodes reads each field
    back as its own handle with multi-field support on."""
    grid = Grid(50.0, -10.0, 1.0, 1.0, 9, 13)
    other = Grid(10.0, 36.0, 0.5, 0.5, 7, 11)
    path = os.path.join(out, "multi_field.grb2")
    with open(path, "wb") as f:
        for parts in ([(grid, "u", 4), (grid, "v", 4), (grid, "msl", 4)],
                      [(grid, "t2m", 4), (other, "rate", 3)]):
            multi = ec.codes_grib_multi_new()
            for field_grid, kind, start_section in parts:
                h = ec.codes_new_from_message(grib2_message(field_grid, kind, 3))
                ec.codes_grib_multi_append(h, start_section, multi)
                ec.codes_release(h)
            ec.codes_grib_multi_write(multi, f)
            ec.codes_grib_multi_release(multi)
        f.write(grib2_message(grid, "swh", 3))


def at_height(message, metres):
    h = ec.codes_new_from_message(message)
    ec.codes_set(h, "scaledValueOfFirstFixedSurface", metres)
    out = ec.codes_get_message(h)
    ec.codes_release(h)
    return out


def bench_files(out):
    """1,000+ messages of a 0.5-degree European grid (index benchmark) and a
    0.25-degree global pressure field (decode and isoline benchmarks)."""
    grid = Grid(70.0, -30.0, 0.5, 0.5, 81, 121)
    messages = []
    for step in range(0, 144):
        for kind in ["u", "v", "msl", "t2m", "swh", "mwd", "sst"]:
            messages.append(grib2_message(grid, kind, step))
    write(os.path.join(out, "index_1008.grb2"), messages)
    world = Grid(90.0, 0.0, 0.25, 0.25, 721, 1440)
    write(os.path.join(out, "msl_quarter_degree.grb2"), [grib2_message(world, "msl", 0)])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=DEFAULT_OUT)
    parser.add_argument("--bench")
    args = parser.parse_args()
    if args.bench:
        os.makedirs(args.bench, exist_ok=True)
        bench_files(args.bench)
        return
    os.makedirs(args.out, exist_ok=True)
    forecast_grib2(args.out)
    forecast_grib1(args.out)
    mixed_editions(args.out)
    other_grids(args.out)
    twelfth_degree(args.out)
    wind_lists(args.out)
    rain_rate(args.out)
    multi_field(args.out)


if __name__ == "__main__":
    main()
