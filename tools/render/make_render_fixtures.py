#!/usr/bin/python3
"""Writes the GRIB fixtures of the rendering engine's end-to-end tests.

Run with Debian's /usr/bin/python3 (it has python3-eccodes). The output is
deterministic.

    make_render_fixtures.py              # writes render/tests/fixtures/
    make_render_fixtures.py --out DIR    # the same files into DIR
    make_render_fixtures.py --bench DIR  # global 0.5 and 0.25 degree files for the benchmarks

Files:
  forecast.grb2      GRIB2, three time steps (0, 6, 12 h from 2024-01-15 00 UTC)
                     of 10 m wind (u, v) and mean-sea-level pressure on a
                     0.5-degree grid from 60 N to 30 N and 0 E to 50 E, in this
                     message order per step: u, v, pressure. The fields are a
                     moving low and a high with geostrophic-like wind, made
                     piecewise constant over blocks of 6 x 6 grid points so that
                     colour-field interpolation inside a block gives the block's
                     value exactly.
  forecast.values    the values ecCodes decodes from forecast.grb2, message by
                     message in file order, each Nj x Ni little-endian float32,
                     rows north to south.
  prate.grb2         GRIB2 precipitation rate (0/1/7 at the surface), kg m-2 s-1
                     as GFS writes it, and
  prate.grb1         the same field as GRIB1 parameter 59, both with blocks of
                     0, 0.5, 2.5 and 12 mm/h.
  thin.grb2          a pressure field one column wide (1 x 5 points): a grid
                     the engine cannot draw.
"""

import argparse
import os
import struct
import sys

import eccodes as ec
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "grib"))
from fixture_grib import Grid, set_grib2_parameter, set_grid  # noqa: E402

KNOT = 0.5144  # metres per second, as the engine counts barb knots
BLOCK = 6


def blocks_of(grid, value_at):
    """A field constant over BLOCK x BLOCK points, each block taking the value
    at its centre."""
    field = np.empty((grid.nj, grid.ni))
    for j0 in range(0, grid.nj, BLOCK):
        for i0 in range(0, grid.ni, BLOCK):
            jc = min(j0 + BLOCK // 2, grid.nj - 1)
            ic = min(i0 + BLOCK // 2, grid.ni - 1)
            field[j0:j0 + BLOCK, i0:i0 + BLOCK] = value_at(grid.lats[jc], grid.lons[ic])
    return field


def pressure_at(step_hours):
    low_lat, low_lon = 54.0, 8.0 + 4.0 * step_hours / 6.0
    depth = 2600.0 + 300.0 * step_hours / 6.0

    def value(lat, lon):
        low = depth * np.exp(-((lat - low_lat) ** 2 + ((lon - low_lon) * 0.6) ** 2) / 90.0)
        high = 1800.0 * np.exp(-((lat - 36.0) ** 2 + ((lon - 40.0) * 0.7) ** 2) / 120.0)
        return round((101300.0 - low + high) / 10.0) * 10.0

    return value


SPEEDS_KT = (5, 15, 25, 35, 50, 65, 80)


def wind_at(step_hours):
    """(u, v) in m/s: anticlockwise round the low, speeds from a fixed set of
    whole knots, directions in steps of 45 degrees (so some blocks have u or
    v exactly 0)."""
    low_lat, low_lon = 54.0, 8.0 + 4.0 * step_hours / 6.0

    def value(lat, lon):
        dy, dx = lat - low_lat, (lon - low_lon) * 0.6
        distance = max(np.hypot(dx, dy), 1e-6)
        # Strongest (75 kn) 8 degrees from the centre, calm far away.
        ratio = distance / 8.0
        strength = 75.0 * ratio * np.exp(1.0 - ratio ** 2)
        knots = min(SPEEDS_KT, key=lambda k: abs(k - strength))
        # Tangential direction (towards which the wind blows), rounded to 45 degrees.
        towards = np.degrees(np.arctan2(dx, -dy))
        towards = round(towards / 45.0) * 45.0
        # A fraction of a knot more keeps the whole knots after truncation.
        speed = (knots + 0.3) * KNOT
        u = speed * np.sin(np.radians(towards))
        v = speed * np.cos(np.radians(towards))
        return (0.0 if abs(u) < 1e-9 else u), (0.0 if abs(v) < 1e-9 else v)

    return value


def new_message(edition, grid):
    sample = "regular_ll_sfc_grib2" if edition == 2 else "regular_ll_sfc_grib1"
    h = ec.codes_new_from_samples(sample, ec.CODES_PRODUCT_GRIB)
    set_grid(h, grid)
    ec.codes_set(h, "dataDate", 20240115)
    ec.codes_set(h, "dataTime", 0)
    return h


def encode(h, values, bits):
    ec.codes_set(h, "bitsPerValue", bits)
    ec.codes_set_values(h, values.ravel())
    message = ec.codes_get_message(h)
    decoded = np.asarray(ec.codes_get_values(h), dtype=np.float32)
    ec.codes_release(h)
    return message, decoded


def grib2_field(grid, values, discipline, category, number, level_type, level, step, bits=24):
    h = new_message(2, grid)
    set_grib2_parameter(h, discipline, category, number, level_type, level)
    ec.codes_set(h, "forecastTime", step)
    return encode(h, values, bits)


def write_forecast(out, grid, steps, bits=24):
    messages, oracle = [], []
    for step in steps:
        wind = wind_at(step)
        u = blocks_of(grid, lambda lat, lon: wind(lat, lon)[0])
        v = blocks_of(grid, lambda lat, lon: wind(lat, lon)[1])
        p = blocks_of(grid, pressure_at(step))
        for field, (d, c, n, lt, lv) in ((u, (0, 2, 2, 103, 10)), (v, (0, 2, 3, 103, 10)), (p, (0, 3, 1, 101, 0))):
            message, decoded = grib2_field(grid, field, d, c, n, lt, lv, step, bits)
            messages.append(message)
            oracle.append(decoded)
    with open(os.path.join(out, "forecast.grb2"), "wb") as f:
        for m in messages:
            f.write(m)
    return oracle


def write_precipitation(out, grid):
    rates_mm_h = (0.0, 0.5, 2.5, 12.0)
    field = blocks_of(grid, lambda lat, lon: rates_mm_h[int((lon - grid.lon_first) // (BLOCK * grid.dlon)) % 4])
    si = field / 3600.0  # kg m-2 s-1
    message2, _ = grib2_field(grid, si, 0, 1, 7, 1, 0, 0, bits=24)
    with open(os.path.join(out, "prate.grb2"), "wb") as f:
        f.write(message2)
    h = new_message(1, grid)
    ec.codes_set(h, "table2Version", 2)
    ec.codes_set(h, "indicatorOfParameter", 59)
    ec.codes_set(h, "indicatorOfTypeOfLevel", 1)
    ec.codes_set(h, "level", 0)
    ec.codes_set(h, "decimalScaleFactor", 9)
    message1, _ = encode(h, si, 24)
    with open(os.path.join(out, "prate.grb1"), "wb") as f:
        f.write(message1)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "render", "tests", "fixtures")
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=default_out)
    parser.add_argument("--bench")
    args = parser.parse_args()
    if args.bench:
        os.makedirs(args.bench, exist_ok=True)
        for step, name in ((0.5, "global_0p50"), (0.25, "global_0p25")):
            grid = Grid(90.0, 0.0, step, step, int(180 / step) + 1, int(360 / step))
            sub = os.path.join(args.bench, name)
            os.makedirs(sub, exist_ok=True)
            write_forecast(sub, grid, (0,), bits=16)
        return
    os.makedirs(args.out, exist_ok=True)
    grid = Grid(60.0, 0.0, 0.5, 0.5, 61, 101)
    oracle = write_forecast(args.out, grid, (0, 6, 12))
    with open(os.path.join(args.out, "forecast.values"), "wb") as f:
        for values in oracle:
            f.write(struct.pack("<%df" % values.size, *values.tolist()))
    write_precipitation(args.out, grid)
    thin = Grid(50.0, 10.0, 0.5, 0.5, 5, 1)
    message, _ = grib2_field(thin, np.full((5, 1), 101000.0), 0, 3, 1, 101, 0, 0)
    with open(os.path.join(args.out, "thin.grb2"), "wb") as f:
        f.write(message)


if __name__ == "__main__":
    main()
