#!/usr/bin/python3
"""Writes the GRIB edition 1 and 2 fixtures of the decoder tests.

Run with Debian's /usr/bin/python3 (it has python3-eccodes); cdo must be on
PATH. The output is deterministic: the fields are real topography (cdo's
built-in global data set) plus analytic weather fields, and the few
hand-built messages are written byte by byte.

    make_grib_fixtures.py                 # writes tests/parse/fixtures/grib{1,2}
    make_grib_fixtures.py --out DIR       # same files into DIR/grib{1,2}
    make_grib_fixtures.py --bench DIR     # large 0.25-degree benchmark files

Conventions the tests rely on:
  * grib2/runlength.grb2 holds pairs of messages: a run-length message
    (template 5.200, which ecCodes cannot decode) followed by the same field in
    simple packing, which is the reference for the run-length decode.
  * grib2/ccsds.grb2 holds template 5.42 messages re-packed by ecCodes from
    the real GFS forecast of Debian's python-grib-doc, cut to Europe and the
    East Atlantic: pressure (19 bits), wind (12 bits), two land-only fields
    with a bitmap and a constant field.
  * grib2/local_section_multi_field.grb2: a message with a section 2, and a
    two-field message whose first field is the reference.
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile

import eccodes as ec
import numpy as np

from fixture_grib import Grid, set_grib2_parameter, set_grid

MISSING_IN = 9999.0  # marker for missing points handed to ecCodes


# ---------------------------------------------------------------------------
# Realistic fields
# ---------------------------------------------------------------------------

def global_topography():
    """cdo's global 1-degree topography in metres, rows north to south,
    columns from 0.5 E (shape 180 x 360)."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "topo.grb2")
        subprocess.run(["cdo", "-s", "-f", "grb2", "topo,r360x180", path],
                       check=True, stdout=subprocess.DEVNULL)
        with open(path, "rb") as f:
            h = ec.codes_grib_new_from_file(f)
            values = ec.codes_get_values(h).reshape(180, 360)
            south_first = ec.codes_get(h, "jScansPositively") == 1
            ec.codes_release(h)
    return values[::-1] if south_first else values


def topography_on(grid, topo):
    """Nearest 1-degree topography sample for each grid point."""
    rows = np.clip(np.round(89.5 - grid.lat2d).astype(int), 0, 179)
    cols = np.round(np.mod(grid.lon2d, 360.0) - 0.5).astype(int) % 360
    return topo[rows, cols]


def block_mean(topo, factor):
    nj, ni = topo.shape
    return topo.reshape(nj // factor, factor, ni // factor, factor).mean(axis=(1, 3))


# Cyclones (lat, lon, depth in Pa, radius in degrees, peak wind m/s); the
# systems drift east and deepen a little with each time step.
CYCLONES = [(55.0, -30.0, 3200.0, 9.0, 28.0), (45.0, 160.0, 2600.0, 8.0, 24.0),
            (-52.0, 40.0, 3500.0, 10.0, 30.0), (18.0, -60.0, 4500.0, 3.0, 45.0)]
HIGHS = [(35.0, -35.0, 1800.0, 14.0), (-30.0, -100.0, 1500.0, 18.0),
         (50.0, 100.0, 2500.0, 16.0)]


def _distance_deg(grid, lat0, lon0):
    dlon = (grid.lon2d - lon0 + 180.0) % 360.0 - 180.0
    return np.hypot((grid.lat2d - lat0), dlon * np.cos(np.radians(grid.lat2d))), dlon


def _cyclones(step):
    drift = step / 6.0
    return [(lat, lon + 4.0 * drift, depth * (1.0 + 0.05 * drift), radius, vmax)
            for lat, lon, depth, radius, vmax in CYCLONES]


def mean_sea_level_pressure(grid, step=0):
    lat = np.radians(grid.lat2d)
    p = 101325.0 - 600.0 * np.cos(2.0 * lat) * np.cos(4.0 * lat)
    for lat0, lon0, depth, radius, _ in _cyclones(step):
        r, _ = _distance_deg(grid, lat0, lon0)
        p -= depth * np.exp(-(r / radius) ** 2)
    for lat0, lon0, height, radius in HIGHS:
        r, _ = _distance_deg(grid, lat0, lon0)
        p += height * np.exp(-(r / radius) ** 2)
    return p


def wind(grid, step=0):
    """10 m wind: two jet streams with a meander, trade winds and cyclonic
    vortices (counter-clockwise in the north, clockwise in the south)."""
    lat, lon = grid.lat2d, np.radians(grid.lon2d)
    shift = 0.15 * step
    u = (32.0 * np.exp(-((lat - 45.0 - 6.0 * np.sin(3.0 * lon + shift)) / 9.0) ** 2)
         + 26.0 * np.exp(-((lat + 50.0) / 8.0) ** 2)
         - 7.0 * np.exp(-((np.abs(lat) - 15.0) / 10.0) ** 2))
    v = 9.0 * np.cos(3.0 * lon + shift) * np.exp(-((lat - 45.0) / 12.0) ** 2)
    for lat0, lon0, _, radius, vmax in _cyclones(step):
        r, dlon = _distance_deg(grid, lat0, lon0)
        speed = vmax * (r / radius) * np.exp(1.0 - r / radius)
        sense = 1.0 if lat0 > 0 else -1.0
        dx = dlon * np.cos(np.radians(grid.lat2d))
        dy = grid.lat2d - lat0
        norm = np.maximum(r, 1e-6)
        u += -sense * speed * dy / norm
        v += sense * speed * dx / norm
    return u, v


def temperature_2m(grid, topo_m, step=0):
    lat = np.radians(grid.lat2d)
    t = 300.5 - 48.0 * np.sin(lat) ** 2 - 8.0 * np.sin(lat)
    t -= 0.0065 * np.maximum(topo_m, 0.0)
    t += 2.5 * np.sin(2.0 * np.radians(grid.lon2d) + 0.26 * step) * np.cos(lat)
    return t


def sea_surface_temperature(grid, topo_m):
    """SST in K, None over land (topography above sea level)."""
    lat = np.radians(grid.lat2d)
    sst = 302.0 - 31.0 * np.sin(lat) ** 2 + 1.5 * np.cos(3.0 * np.radians(grid.lon2d)) * np.cos(lat)
    sst = np.maximum(sst, 271.35)
    return sst, topo_m > 0.0


def precipitation(grid, step=0):
    """Accumulated precipitation in kg m-2: zero in dry areas, heavy near the
    cyclone centres and along the jet."""
    tp = np.zeros_like(grid.lat2d)
    for lat0, lon0, _, radius, vmax in _cyclones(step):
        r, _ = _distance_deg(grid, lat0 + 2.0, lon0 + 4.0)
        tp += 0.9 * vmax * np.exp(-(r / (0.8 * radius)) ** 2)
    tp += 3.0 * np.maximum(np.sin(4.0 * np.radians(grid.lon2d)), 0.0) * np.exp(-((grid.lat2d - 48.0) / 7.0) ** 2)
    tp[tp < 0.05] = 0.0
    return tp


# ---------------------------------------------------------------------------
# Message writers
# ---------------------------------------------------------------------------

PARAMS2 = {  # shortName -> (discipline, category, number, level type, level)
    "10u": (0, 2, 2, 103, 10), "10v": (0, 2, 3, 103, 10), "msl": (0, 3, 1, 101, 0),
    "2t": (0, 0, 0, 103, 2), "sst": (10, 3, 0, 1, 0), "tp": (0, 1, 8, 1, 0),
    "orog": (2, 0, 7, 1, 0), "cat": (0, 19, 0, 1, 0),
}
PARAMS1 = {  # shortName -> (table 2 version, parameter, level type, level)
    "10u": (128, 165, 1, 0), "10v": (128, 166, 1, 0), "msl": (128, 151, 1, 0),
    "2t": (128, 167, 1, 0), "sst": (128, 34, 1, 0), "tp": (128, 228, 1, 0),
    "orog": (128, 129, 1, 0), "q": (128, 133, 100, 850), "t": (128, 130, 100, 500),
}


def _set_param(h, edition, name, step):
    ec.codes_set(h, "dataDate", 20240115)
    ec.codes_set(h, "dataTime", 0)
    if edition == 2:
        set_grib2_parameter(h, *PARAMS2[name])
        ec.codes_set(h, "forecastTime", step)
    else:
        table, param, level_type, level = PARAMS1[name]
        ec.codes_set(h, "table2Version", table)
        ec.codes_set(h, "indicatorOfParameter", param)
        ec.codes_set(h, "indicatorOfTypeOfLevel", level_type)
        ec.codes_set(h, "level", level)
        ec.codes_set(h, "P1", step)


def _values_with_missing(values, missing):
    flat = np.asarray(values, dtype=np.float64).ravel().copy()
    if missing is not None:
        flat[np.asarray(missing).ravel()] = MISSING_IN
    return flat


def encode(edition, grid, values, name, packing="grid_simple", bits=16, missing=None,
           step=0, decimal=None, sample=None, keys=None):
    """One message as bytes. `missing` is a boolean mask of points without a
    value (written through a bitmap)."""
    sample = sample or ("regular_ll_sfc_grib2" if edition == 2 else "regular_ll_sfc_grib1")
    h = ec.codes_new_from_samples(sample, ec.CODES_PRODUCT_GRIB)
    if grid is not None:
        set_grid(h, grid)
    for key, value in (keys or {}).items():
        ec.codes_set(h, key, value)
    _set_param(h, edition, name, step)
    flat = _values_with_missing(values, missing)
    # Encode a ramp in simple packing first, then switch: ecCodes re-packs
    # the values it holds (it refuses to re-pack a constant field), and the
    # final set below packs our values with our settings.
    ec.codes_set(h, "bitsPerValue", 16)
    ec.codes_set_values(h, np.arange(flat.size, dtype=np.float64) % 1000.0)
    if packing != "grid_simple":
        ec.codes_set(h, "packingType", packing)
    if missing is not None:
        ec.codes_set(h, "bitmapPresent", 1)
        ec.codes_set(h, "missingValue", MISSING_IN)
    if decimal is not None:
        # Fixes D; ecCodes then picks the width (and E = 0) for that precision.
        ec.codes_set(h, "changeDecimalPrecision", decimal)
    else:
        ec.codes_set(h, "bitsPerValue", bits)
    ec.codes_set_values(h, flat)
    message = ec.codes_get_message(h)
    _check_round_trip(h, flat, name, packing)
    ec.codes_release(h)
    return message


def _check_round_trip(h, flat, name, packing):
    """Guards the fixtures themselves: ecCodes must give back what we meant."""
    decoded = ec.codes_get_values(h)
    defined = flat != MISSING_IN
    if not np.array_equal(decoded == ec.codes_get(h, "missingValue"), ~defined):
        raise SystemExit(f"fixture {name} ({packing}): missing points changed")
    spread = max(float(np.ptp(flat[defined])) if defined.any() else 0.0, 1e-3)
    bits = ec.codes_get(h, "bitsPerValue")
    worst = float(np.max(np.abs(decoded[defined] - flat[defined]))) if defined.any() else 0.0
    allowed = spread * (2.0 ** -min(max(bits, 1), 20) * 4 + 1e-6) + 1e-4 * np.max(np.abs(flat[defined]), initial=0.0)
    if "log" not in packing and worst > allowed:
        raise SystemExit(f"fixture {name} ({packing}, {bits} bits): error {worst} > {allowed}")


def constant_with_template(message, template):
    """A GRIB2 constant field (simple packing, 0 bits) relabelled as another
    template sharing the simple-packing head (5.40, 5.41): ecCodes cannot
    write a constant PNG field here, real encoders do."""
    data = bytearray(message)
    pos = 16
    while data[pos:pos + 4] != b"7777":
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        if data[pos + 4] == 5:
            if struct.unpack(">H", data[pos + 9:pos + 11])[0] != 0 or data[pos + 19] != 0:
                raise SystemExit("constant_with_template: expected a 0-bit simple message")
            data[pos + 9:pos + 11] = struct.pack(">H", template)
        pos += length
    return bytes(data)


def scaled_constant(message, decimal):
    """A GRIB2 0-bit field stored as R = value x 10^D with D != 0, as other
    encoders write it (ecCodes itself writes R = value and ignores D when
    reading a constant field)."""
    data = bytearray(message)
    pos = 16
    while data[pos:pos + 4] != b"7777":
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        if data[pos + 4] == 5:
            reference = struct.unpack(">f", data[pos + 11:pos + 15])[0]
            data[pos + 11:pos + 15] = struct.pack(">f", reference * 10 ** decimal)
            data[pos + 17:pos + 19] = sign_magnitude16(decimal)
        pos += length
    return bytes(data)


def relabel_template(message, old, new):
    data = bytearray(message)
    pos = 16
    while data[pos:pos + 4] != b"7777":
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        if data[pos + 4] == 5 and struct.unpack(">H", data[pos + 9:pos + 11])[0] == old:
            data[pos + 9:pos + 11] = struct.pack(">H", new)
        pos += length
    return bytes(data)


def with_local_section(message):
    """The same message with a local-use section 2 (ECMWF's local definition 1),
    as ECMWF writes its GRIB2 products."""
    h = ec.codes_new_from_message(message)
    ec.codes_set(h, "grib2LocalSectionPresent", 1)
    ec.codes_set(h, "localDefinitionNumber", 1)
    out = ec.codes_get_message(h)
    ec.codes_release(h)
    if 2 not in grib2_sections(out):
        raise SystemExit("with_local_section: no section 2 written")
    return out


def multi_field(first, second):
    """One message carrying two fields: sections 4 to 7 of `second` repeated
    after those of `first` (same grid). Readers without multi-field support,
    ecCodes by default among them, give the first field."""
    a, b = grib2_sections(first), grib2_sections(second)
    sections = [a[n] for n in sorted(a) if n not in (0,)] + [b[n] for n in (4, 5, 6, 7)]
    body = b"".join(sections)
    return first[:8] + struct.pack(">Q", 16 + len(body) + 4) + body + b"7777"


# ---------------------------------------------------------------------------
# Run-length packing (template 5.200), written byte by byte
# ---------------------------------------------------------------------------

def grib2_sections(message):
    """{section number: bytes} of a single-field GRIB2 message, plus 0 and 8."""
    sections = {0: message[:16]}
    pos = 16
    while message[pos:pos + 4] != b"7777":
        length = struct.unpack(">I", message[pos:pos + 4])[0]
        sections[message[pos + 4]] = message[pos:pos + length]
        pos += length
    return sections


def assemble_grib2(sections):
    body = b"".join(sections[n] for n in sorted(sections) if n != 0)
    total = 16 + len(body) + 4
    head = sections[0][:8] + struct.pack(">Q", total)
    return head + body + b"7777"


def sign_magnitude16(value):
    return struct.pack(">H", (0x8000 | -value) if value < 0 else value)


def run_length_codes(levels, max_level, bits):
    """Level indices (0 = missing) -> packed codes: a level, then the run
    length minus one in base r = 2^bits - 1 - max_level, least significant
    digit first, each digit written as digit + max_level + 1."""
    radix = (1 << bits) - 1 - max_level
    codes = []
    i = 0
    while i < len(levels):
        j = i
        while j < len(levels) and levels[j] == levels[i]:
            j += 1
        codes.append(int(levels[i]))
        extra = j - i - 1
        while extra > 0:
            codes.append(extra % radix + max_level + 1)
            extra //= radix
        i = j
    return codes


def pack_bits(codes, bits, pad_code):
    """MSB-first packing; a partial last octet is filled with pad_code, the
    digit 0 of a run length, so it adds nothing to the last run."""
    while (len(codes) * bits) % 8:
        codes = codes + [pad_code]
    acc, nacc, out = 0, 0, bytearray()
    for c in codes:
        acc = (acc << bits) | c
        nacc += bits
        while nacc >= 8:
            nacc -= 8
            out.append((acc >> nacc) & 0xFF)
    return bytes(out)


def run_length_message(template_message, level_indices, level_values, decimal, bits,
                       max_level, bitmap=None, codes=None):
    """Replaces sections 5, 6 and 7 of an ecCodes message on the same grid.
    `level_indices` are the indices of the defined points (bitmap set bits)."""
    sections = grib2_sections(template_message)
    if codes is None:
        codes = run_length_codes(list(level_indices), max_level, bits)
    scaled = [int(round(v * 10 ** decimal)) for v in level_values]
    sec5 = struct.pack(">IBIHBHHB", 0, 5, len(level_indices), 200, bits, max_level,
                       len(scaled), decimal) + b"".join(sign_magnitude16(s) for s in scaled)
    sec5 = struct.pack(">I", len(sec5)) + sec5[4:]
    if bitmap is None:
        sec6 = struct.pack(">IBB", 6, 6, 255)
    else:
        bits_bytes = np.packbits(np.asarray(bitmap, dtype=np.uint8)).tobytes()
        sec6 = struct.pack(">IBB", 6 + len(bits_bytes), 6, 0) + bits_bytes
    packed = pack_bits(list(codes), bits, max_level + 1)
    sec7 = struct.pack(">IB", 5 + len(packed), 7) + packed
    sections[5], sections[6], sections[7] = sec5, sec6, sec7
    return assemble_grib2(sections)


def write_run_length_fixture(path, topo):
    messages = []
    # The worked example: B = 4, MV = 3, codes 2, 5, 9 write level 2 on
    # 1 + (5 - 4) + (9 - 4) x 12 = 62 points.
    line = Grid(50.0, -10.0, 1.0, 1.0, 1, 62)
    levels = [1.5, 2.5, 3.5]
    base = encode(2, line, np.zeros((1, 62)), "cat", bits=8)
    messages.append(run_length_message(base, [2] * 62, levels, 1, 4, 3, codes=[2, 5, 9]))
    messages.append(encode(2, line, np.full((1, 62), levels[1]), "cat", bits=8))

    # Same run behind a bitmap: 72 points, 10 without a value.
    box = Grid(50.0, -10.0, 1.0, 1.0, 8, 9)
    bitmap = np.ones(72, dtype=bool)
    bitmap[[0, 5, 9, 17, 30, 31, 32, 50, 66, 71]] = False
    base = encode(2, box, np.zeros((8, 9)), "cat", bits=8)
    messages.append(run_length_message(base, [2] * 62, levels, 1, 4, 3, bitmap=bitmap,
                                       codes=[2, 5, 9]))
    reference = np.where(bitmap, levels[1], 0.0).reshape(8, 9)
    messages.append(encode(2, box, reference, "cat", bits=8, missing=~bitmap.reshape(8, 9)))

    # A categorical field (depth / height classes of the North Sea area),
    # with level 0 (missing) over the highest ground and long runs.
    area = Grid(62.0, -6.0, 0.5, 0.5, 28, 44)
    heights = topography_on(area, topo)
    classes = np.digitize(heights, [-200.0, -50.0, 0.0, 200.0, 600.0])  # 0..5
    level_index = np.where(classes == 5, 0, classes + 1)  # 1..5, 0 missing
    class_values = [-0.5, 1.0, 2.25, 4.0, 6.5]
    defined = level_index.ravel()
    base = encode(2, area, np.zeros((28, 44)), "cat", bits=8)
    messages.append(run_length_message(base, defined, class_values, 2, 8, 5))
    missing = level_index == 0
    reference = np.where(missing, 0.0, np.take([0.0] + class_values, level_index))
    messages.append(encode(2, area, reference, "cat", bits=12, decimal=2, missing=missing))
    with open(path, "wb") as f:
        f.write(b"".join(messages))


# ---------------------------------------------------------------------------
# Complex packing (template 5.2, order 0 below) and complex packing with
# spatial differencing (template 5.3, orders 1 and 2), encoded here: ecCodes
# 2.28 writes template 5.3 with order 0 (no differencing) only, and its 5.2
# messages have very few groups.
# ---------------------------------------------------------------------------

def bits_for(value):
    return int(value).bit_length()


def sign_magnitude(value, nbytes):
    top = 1 << (8 * nbytes - 1)
    if abs(value) >= top:
        raise SystemExit("sign_magnitude: value too large")
    return ((top | -value) if value < 0 else value).to_bytes(nbytes, "big")


class BitWriter:
    def __init__(self):
        self.acc, self.nbits, self.out = 0, 0, bytearray()

    def put(self, value, width):
        if width == 0:
            return
        self.acc = (self.acc << width) | int(value)
        self.nbits += width
        while self.nbits >= 8:
            self.nbits -= 8
            self.out.append((self.acc >> self.nbits) & 0xFF)
        self.acc &= (1 << self.nbits) - 1

    def align(self):
        if self.nbits:
            self.put(0, 8 - self.nbits)

    def data(self):
        self.align()
        return bytes(self.out)


def split_groups(values, max_length=120):
    """Greedy group splitting: a group grows while its range still fits the
    bit width of its first eight values (real encoders use similar rules)."""
    groups, start, n = [], 0, len(values)
    while start < n:
        first = values[start:start + 8]
        width = bits_for(int(first.max() - first.min()))
        end = min(start + 8, n)
        lo, hi = int(first.min()), int(first.max())
        while end < n and end - start < max_length:
            v = int(values[end])
            if bits_for(max(hi, v) - min(lo, v)) > width:
                break
            lo, hi = min(lo, v), max(hi, v)
            end += 1
        groups.append((start, end))
        start = end
    return groups


def quantise(values, bits, decimal):
    scaled = np.asarray(values, dtype=np.float64) * 10.0 ** decimal
    reference = np.float32(scaled.min())
    if float(reference) > scaled.min():
        reference = np.nextafter(reference, np.float32(-np.inf))
    spread = scaled.max() - float(reference)
    binary = 0 if spread == 0 else int(np.ceil(np.log2(spread / ((1 << bits) - 1))))
    packed = np.round((scaled - float(reference)) / 2.0 ** binary).astype(np.int64)
    return float(reference), binary, packed


def spatial_differencing_message(template_message, values, bits, order, decimal=0, missing=None,
                                 management=0, secondary=None):
    """Sections 5, 6 and 7 of template 5.3 (5.2 for order 0) replacing those of an ecCodes
    message on the same grid. With missing value management 0 the missing
    points go through a bitmap; with 1 (and 2) they are coded inside the
    groups: 2^w - 1 (and 2^w - 2 for `secondary`) in a group of width w, the
    group reference 2^B - 1 (2^B - 2) for a group of missing points only."""
    flat = np.asarray(values, dtype=np.float64).ravel()
    primary = np.zeros(flat.size, bool) if missing is None else np.asarray(missing).ravel().copy()
    second = np.zeros(flat.size, bool) if secondary is None else np.asarray(secondary).ravel() & ~primary
    defined = ~primary & ~second
    reference, binary, x = quantise(flat[defined], bits, decimal)
    diffs = x.copy()
    if order == 1:
        diffs[1:] = x[1:] - x[:-1]
    elif order == 2:
        diffs[2:] = x[2:] - 2 * x[1:-1] + x[:-2]
    minimum = int(diffs[order:].min()) if diffs.size > order and order else 0
    diffs[order:] -= minimum
    diffs[:order] = 0
    heads = [int(x[0])] + ([int(x[1])] if order == 2 else []) if order else []
    extra = max(1, (max([abs(minimum)] + heads).bit_length() + 1 + 7) // 8) if order else 0

    if management == 0:
        entries, kinds = diffs, np.zeros(diffs.size, dtype=np.int64)
        groups = split_groups(diffs)
    else:
        entries = np.zeros(flat.size, dtype=np.int64)
        entries[defined] = diffs
        kinds = np.where(primary, 1, np.where(second, 2, 0))
        cycle, groups, a = (24, 40, 17, 60, 33), [], 0
        while a < flat.size:
            groups.append((a, min(a + cycle[len(groups) % len(cycle)], flat.size)))
            a = groups[-1][1]

    refs, widths = [], []
    for a, b in groups:
        d = entries[a:b][kinds[a:b] == 0]
        kinds_here = set(int(k) for k in kinds[a:b]) - {0}
        if d.size == 0:
            # Missing points only: one code as the reference, or two codes in 2 bits.
            refs.append(-min(kinds_here) if len(kinds_here) == 1 else 0)
            widths.append(0 if len(kinds_here) == 1 else 2)
        else:
            refs.append(int(d.min()))
            spread = int(d.max()) - refs[-1]
            widths.append(bits_for(spread) if management == 0 or (spread == 0 and not kinds_here)
                          else bits_for(spread + management))
    real_refs = [r for r in refs if r >= 0] or [0]
    ref_bits = bits_for(max(real_refs) + (2 if management else 0))
    refs = [r if r >= 0 else (1 << ref_bits) + r for r in refs]  # -1 -> 2^B - 1, -2 -> 2^B - 2
    lengths = [b - a for a, b in groups]
    width_ref, length_ref = min(widths), min(lengths[:-1] or [lengths[-1]])
    width_bits = bits_for(max(widths) - width_ref)
    length_bits = bits_for(max(lengths[:-1] or [length_ref]) - length_ref)

    out = BitWriter()
    for h in heads:
        out.put(h, 8 * extra)
    if order:
        out.out += sign_magnitude(minimum, extra)
    for r in refs:
        out.put(r, ref_bits)
    out.align()
    for w in widths:
        out.put(w - width_ref, width_bits)
    out.align()
    for length in lengths[:-1] + [length_ref]:  # the last group's true length is in section 5
        out.put(length - length_ref, length_bits)
    out.align()
    for (a, b), r, w in zip(groups, refs, widths):
        for v, kind in zip(entries[a:b], kinds[a:b]):
            out.put(int(v) - r if kind == 0 else (1 << w) - kind, w)
    packed = out.data()

    packed_points = int(defined.sum()) if management == 0 else flat.size
    sec5 = (struct.pack(">IBIH", 49 if order else 47, 5, packed_points, 3 if order else 2)
            + struct.pack(">f", reference) + sign_magnitude16(binary) + sign_magnitude16(decimal)
            + struct.pack(">BBBBIIIBBIBIB", ref_bits, 0, 1, management, 0, 0, len(groups), width_ref,
                          width_bits, length_ref, 1, lengths[-1], length_bits)
            + (struct.pack(">BB", order, extra) if order else b""))
    if missing is None or management != 0:
        sec6 = struct.pack(">IBB", 6, 6, 255)
    else:
        mask = np.packbits(defined.astype(np.uint8)).tobytes()
        sec6 = struct.pack(">IBB", 6 + len(mask), 6, 0) + mask
    sections = grib2_sections(template_message)
    sections[5], sections[6] = sec5, sec6
    sections[7] = struct.pack(">IB", 5 + len(packed), 7) + packed
    return assemble_grib2(sections)


def encode_sd(grid, values, name, bits, order, decimal=0, missing=None, step=0, management=0, secondary=None):
    base = encode(2, grid, np.zeros(grid.lat2d.shape), name, bits=8, step=step)
    message = spatial_differencing_message(base, values, bits, order, decimal, missing, management, secondary)
    every_missing = missing if secondary is None else (missing | secondary)
    _check_message(message, values, every_missing, name, spread_fraction=2.0 ** -bits,
                   rounding=10.0 ** -decimal)
    return message


def _check_message(message, values, missing, name, spread_fraction=1e-3, rounding=0.0):
    h = ec.codes_new_from_message(message)
    ec.codes_set(h, "missingValue", MISSING_IN)
    decoded = ec.codes_get_values(h)
    ec.codes_release(h)
    flat = _values_with_missing(values, missing)
    defined = flat != MISSING_IN
    if not np.array_equal(decoded == MISSING_IN, ~defined):
        raise SystemExit(f"fixture {name}: missing points changed")
    spread = float(np.ptp(flat[defined])) if defined.any() else 0.0
    allowed = spread * spread_fraction + rounding + 1e-3
    if defined.any() and np.max(np.abs(decoded[defined] - flat[defined])) > allowed:
        raise SystemExit(f"fixture {name}: ecCodes decodes other values")


# ---------------------------------------------------------------------------
# Fixture sets
# ---------------------------------------------------------------------------

def write(path, messages):
    with open(path, "wb") as f:
        for m in messages:
            f.write(m)


def grib2_trio(packing, fields, bits=12):
    """A field without bitmap, SST with a land bitmap and a constant field."""
    grid, wind_u, sst, land = fields
    out = [encode(2, grid, wind_u, "10u", packing, bits),
           encode(2, grid, sst, "sst", packing, bits + 4, missing=land)]
    if packing in ("grid_png",):
        out.append(constant_with_template(encode(2, grid, np.full(grid.lat2d.shape, 287.25), "2t", bits=0), 41))
    else:
        out.append(encode(2, grid, np.full(grid.lat2d.shape, 287.25), "2t", packing, bits))
    return out


def write_grib2(outdir, topo):
    os.makedirs(outdir, exist_ok=True)
    atlantic = Grid(70.0, -80.0, 1.0, 1.0, 51, 81)       # 4131 points
    world = Grid(88.5, 0.0, 3.0, 3.0, 60, 120)           # 7200 points
    topo_atl = topography_on(atlantic, topo)
    u_atl, v_atl = wind(atlantic)
    sst_atl, land_atl = sea_surface_temperature(atlantic, topo_atl)
    fields = (atlantic, u_atl, sst_atl, land_atl)

    write(os.path.join(outdir, "simple.grb2"), grib2_trio("grid_simple", fields) + [
        encode(2, atlantic, np.full((51, 81), 290.0), "sst", bits=0, missing=land_atl),
        scaled_constant(encode(2, atlantic, np.full((51, 81), 287.25), "2t", bits=0), 2),
        encode(2, world, mean_sea_level_pressure(world), "msl", bits=16)])
    write(os.path.join(outdir, "complex.grb2"), grib2_trio("grid_complex", fields) + [
        encode(2, world, mean_sea_level_pressure(world), "msl", "grid_complex", 14),
        encode_sd(atlantic, u_atl, "10u", 12, 0, decimal=1),
        encode_sd(atlantic, sst_atl, "sst", 16, 0, decimal=2, missing=land_atl)])
    for order in (1, 2):
        write(os.path.join(outdir, f"complex_sd{order}.grb2"), [
            encode_sd(atlantic, u_atl, "10u", 12, order, decimal=1),
            encode_sd(atlantic, sst_atl, "sst", 16, order, decimal=2, missing=land_atl),
            encode_sd(atlantic, np.full((51, 81), 287.25), "2t", 12, order),
            encode_sd(world, temperature_2m(world, block_mean(topo, 3)), "2t", 14, order),
            encode_sd(world, mean_sea_level_pressure(world), "msl", 8, order, decimal=-2)])
    # Missing points coded inside the groups (missing value management 1 and
    # 2) instead of a bitmap: land is the primary missing value, sea ice north
    # of 64 N the secondary one.
    ice = ~land_atl & (atlantic.lat2d >= 64.0)
    write(os.path.join(outdir, "complex_missing.grb2"), [
        encode_sd(atlantic, sst_atl, "sst", 12, 0, decimal=2, missing=land_atl, management=1),
        encode_sd(atlantic, sst_atl, "sst", 12, 0, decimal=2, missing=land_atl, management=2, secondary=ice),
        encode_sd(atlantic, sst_atl, "sst", 12, 1, decimal=2, missing=land_atl, management=1),
        encode_sd(atlantic, sst_atl, "sst", 12, 2, decimal=2, missing=land_atl, management=2, secondary=ice)])
    write(os.path.join(outdir, "ieee.grb2"), grib2_trio("grid_ieee", fields, bits=32))
    jpeg = grib2_trio("grid_jpeg", fields) + [
        encode(2, world, mean_sea_level_pressure(world), "msl", "grid_jpeg", 16)] + [
        encode(2, atlantic, topo_atl, "orog", "grid_jpeg", bits) for bits in (1, 4, 24)]
    write(os.path.join(outdir, "jpeg.grb2"), jpeg)
    write(os.path.join(outdir, "jpeg_40000.grb2"), [relabel_template(m, 40, 40000) for m in jpeg[:2]])
    write(os.path.join(outdir, "png.grb2"), grib2_trio("grid_png", fields) + [
        encode(2, atlantic, topo_atl, "orog", "grid_png", bits) for bits in (1, 4, 8, 24)])

    tp = precipitation(atlantic, 6)
    write(os.path.join(outdir, "log.grb2"), [
        encode(2, atlantic, tp, "tp", "grid_simple_log_preprocessing", 12),
        encode(2, atlantic, tp, "tp", "grid_simple_log_preprocessing", 16, missing=land_atl)])

    write(os.path.join(outdir, "simple_bits.grb2"),
          [encode(2, atlantic, topo_atl, "orog", bits=b) for b in (1, 8, 12, 16, 24, 32)])

    north_atlantic = Grid(70.0, -70.0, 2.0, 2.0, 23, 40)  # 920 points
    steps = []
    for step in (0, 6, 12, 18):
        u, v = wind(north_atlantic, step)
        msl = mean_sea_level_pressure(north_atlantic, step)
        steps += [encode(2, north_atlantic, u, "10u", "grid_simple", 12, step=step),
                  encode(2, north_atlantic, v, "10v", "grid_jpeg", 12, step=step),
                  encode_sd(north_atlantic, msl, "msl", 14, 2, step=step),
                  encode(2, north_atlantic, precipitation(north_atlantic, step), "tp", "grid_complex", 10,
                         step=step)]
    write(os.path.join(outdir, "steps_mixed.grb2"), steps)

    write(os.path.join(outdir, "other_grids.grb2"), [
        _sample_field(2, "regular_gg_sfc_grib2", topo, 12),
        _sample_field(2, "polar_stereographic_sfc_grib2", topo, 12)])

    v_atl = wind(atlantic)[1]
    write(os.path.join(outdir, "local_section_multi_field.grb2"), [
        with_local_section(encode(2, atlantic, u_atl, "10u", bits=12)),
        multi_field(encode(2, atlantic, u_atl, "10u", bits=12), encode(2, atlantic, v_atl, "10v", bits=12))])

    write(os.path.join(outdir, "ccsds.grb2"), [gfs_ccsds_messages()])
    write_run_length_fixture(os.path.join(outdir, "runlength.grb2"), topo)
    return atlantic, world


GFS_SAMPLE = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2"


def gfs_ccsds_messages():
    """Real GFS fields re-packed in CCSDS by ecCodes' own tools: mean sea
    level pressure, 10 m wind, ground heat flux and potential evaporation
    (land only: bitmap) and ice pellets (all zero there: a constant field),
    cut to 30 W - 40 E, 20 N - 70 N."""
    with tempfile.TemporaryDirectory() as tmp:
        chosen = []
        for name in ("prmsl", "10u", "gflux", "pevpr", "cicep"):
            path = os.path.join(tmp, name + ".grb2")
            subprocess.run(["grib_copy", "-w", "shortName=" + name, GFS_SAMPLE, path], check=True)
            chosen.append(path)
        whole = os.path.join(tmp, "chosen.grb2")
        with open(whole, "wb") as out:
            for path in chosen:
                with open(path, "rb") as f:
                    out.write(f.read())
        cut = os.path.join(tmp, "cut.grb2")
        subprocess.run(["cdo", "-s", "sellonlatbox,-30,40,20,70", whole, cut], check=True)
        packed = os.path.join(tmp, "ccsds.grb2")
        subprocess.run(["grib_set", "-r", "-s", "packingType=grid_ccsds", cut, packed], check=True)
        with open(packed, "rb") as f:
            return f.read()


def _sample_field(edition, sample, topo, bits):
    """A realistic field on one of ecCodes' sample grids (Gaussian, polar
    stereographic, rotated): the sample's own geometry, our values."""
    # The polar stereographic samples have a zero grid length: give them a
    # North Atlantic / Arctic grid of 150 km.
    keys = {"DxInMetres": 150000, "DyInMetres": 150000, "latitudeOfFirstGridPointInDegrees": 35.0,
            "longitudeOfFirstGridPointInDegrees": 300.0} if "polar" in sample else {}
    h = ec.codes_new_from_samples(sample, ec.CODES_PRODUCT_GRIB)
    for key, value in keys.items():
        ec.codes_set(h, key, value)
    lats = ec.codes_get_array(h, "latitudes")
    lons = ec.codes_get_array(h, "longitudes")
    ec.codes_release(h)
    points = Grid(0.0, 0.0, 1.0, 1.0, 1, 1)
    points.lat2d, points.lon2d = lats, lons
    rows = np.clip(np.round(89.5 - lats).astype(int), 0, 179)
    cols = np.round(np.mod(lons, 360.0) - 0.5).astype(int) % 360
    field = mean_sea_level_pressure(points) + 0.5 * topo[rows, cols]
    return encode(edition, None, field, "msl", bits=bits, sample=sample, keys=keys)


def write_grib1(outdir, topo):
    os.makedirs(outdir, exist_ok=True)
    world = Grid(88.5, 0.0, 3.0, 3.0, 60, 120)
    atlantic = Grid(70.0, -80.0, 1.0, 1.0, 51, 81)
    topo_world = block_mean(topo, 3)
    topo_atl = topography_on(atlantic, topo)
    u, _ = wind(world)
    humidity = 0.012 * np.exp(-(world.lat2d / 30.0) ** 2) + 0.0004

    write(os.path.join(outdir, "simple.grb"), [
        encode(1, world, mean_sea_level_pressure(world), "msl", bits=16),
        encode(1, world, temperature_2m(world, topo_world) - 273.15, "2t", bits=12, decimal=1),
        encode(1, world, u, "10u", bits=12, decimal=2),
        encode(1, world, humidity, "q", bits=16),
        encode(1, atlantic, topo_atl, "orog", bits=10, decimal=-1),
        encode(1, world, temperature_2m(world, topo_world) - 273.15 - 40.0, "t", bits=8)])

    sst, land = sea_surface_temperature(atlantic, topo_atl)
    write(os.path.join(outdir, "bitmap.grb"), [
        encode(1, atlantic, sst, "sst", bits=16, missing=land),
        encode(1, atlantic, sst - 273.15, "sst", bits=8, decimal=1, missing=land),
        encode(1, atlantic, np.full((51, 81), 275.5), "sst", bits=0, missing=land)])

    write(os.path.join(outdir, "constant.grb"), [
        encode(1, atlantic, np.full((51, 81), 101325.0), "msl", bits=0),
        encode(1, atlantic, np.full((51, 81), -12.5), "10u", bits=0, decimal=1)])

    write(os.path.join(outdir, "bits.grb"),
          [encode(1, atlantic, topo_atl, "orog", bits=b) for b in (1, 8, 12, 16, 24, 32)])

    north_atlantic = Grid(70.0, -70.0, 2.0, 2.0, 23, 40)
    steps = []
    for step in (0, 6, 12):
        uu, vv = wind(north_atlantic, step)
        steps += [encode(1, north_atlantic, uu, "10u", bits=12, step=step, decimal=1),
                  encode(1, north_atlantic, vv, "10v", bits=12, step=step, decimal=1)]
    write(os.path.join(outdir, "steps.grb"), steps)

    write(os.path.join(outdir, "other_grids.grb"), [
        _sample_field(1, "regular_gg_sfc_grib1", topo, 12),
        _sample_field(1, "polar_stereographic_sfc_grib1", topo, 12),
        _sample_field(1, "rotated_ll_sfc_grib1", topo, 12)])

    write_window_edges(os.path.join(outdir, "window_edges.grb"), north_atlantic)

    # Above 50000 bytes, so the reader's message buffer must grow.
    write(os.path.join(outdir, "large_topo.grb"), [
        encode(1, Grid(89.5, 0.5, 1.0, 1.0, 180, 360), topo, "orog", bits=8)])

    # Both editions in one file, junk (with stray G's) between messages.
    u2, v2 = wind(north_atlantic, 0)
    junk = [b"GGRI junk G\x00GRIG\xffG", b"\x00" * 37 + b"GRI", b"G" * 9, b"trailing GR"]
    write(os.path.join(outdir, "mixed_editions_junk.grb"), [
        junk[0],
        encode(1, north_atlantic, u2, "10u", bits=12, decimal=1),
        junk[1],
        encode(2, north_atlantic, u2, "10u", "grid_simple", 12),
        encode(1, north_atlantic, v2, "10v", bits=12, decimal=1),
        junk[2],
        encode_sd(north_atlantic, mean_sea_level_pressure(north_atlantic), "msl", 14, 1),
        encode(1, north_atlantic, mean_sea_level_pressure(north_atlantic), "msl", bits=16),
        junk[3]])


def junk(length, seed):
    """Deterministic filler with stray G's (and "GRI") that holds no "GRIB"."""
    rng = np.random.default_rng(seed)
    data = bytearray(rng.integers(0, 256, length, dtype=np.uint8).tobytes())
    for pos in range(0, length - 3, 97):
        data[pos:pos + 3] = b"GRI"
    data = bytes(data).replace(b"GRIB", b"GRIX")
    assert len(data) == length and b"GRIB" not in data
    return data


def write_window_edges(path, grid):
    """GRIB1 messages placed so that "GRIB" falls on either side of the
    5000-octet steps of a windowed search, with GRIB2 messages and junk between."""
    u, v = wind(grid)
    g1 = [encode(1, grid, u, "10u", bits=12, decimal=1), encode(1, grid, v, "10v", bits=12, decimal=1)]
    g2 = encode(2, grid, u, "10u", "grid_simple", 12)
    parts = [junk(4998, 1), g1[0], junk(5000 - len(g1[0]) - 1, 2), g1[1], junk(4999, 3), g2,
             junk(5003 - len(g2), 4), g1[0], junk(5002, 5), g1[1], junk(41, 6)]
    write(path, parts)


def write_bench(outdir, topo):
    """0.25-degree global fields (1440 x 721) for the decode benchmark."""
    os.makedirs(outdir, exist_ok=True)
    grid = Grid(90.0, 0.0, 0.25, 0.25, 721, 1440)
    heights = topography_on(grid, topo)
    u, _ = wind(grid)
    field = u + 0.004 * np.clip(heights, -500.0, 3000.0) * np.cos(np.radians(grid.lat2d))
    for packing, name in (("grid_simple", "simple"), ("grid_jpeg", "jpeg"), ("grid_png", "png")):
        write(os.path.join(outdir, f"bench_{name}.grb2"), [encode(2, grid, field, "10u", packing, 16)])
    write(os.path.join(outdir, "bench_complex_sd.grb2"), [encode_sd(grid, field, "10u", 16, 2, decimal=1)])


def main():
    repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(repo, "tests", "parse", "fixtures"))
    parser.add_argument("--bench", metavar="DIR", help="write the benchmark files into DIR instead")
    args = parser.parse_args()
    topo = global_topography()
    if args.bench:
        write_bench(args.bench, topo)
        return 0
    write_grib2(os.path.join(args.out, "grib2"), topo)
    write_grib1(os.path.join(args.out, "grib1"), topo)
    return 0


if __name__ == "__main__":
    sys.exit(main())
