#!/usr/bin/python3
"""Writes forecasts cut from Debian's python-grib-doc global GFS sample the way
users get them: filtered by field (grib_copy -w, as a download of chosen
fields) and as a regional box west of 0, one file per cut, into the folder
given; files whose sea-level pressure the reader must refuse go to its
sub-folder "refused". Run with Debian's /usr/bin/python3 (python3-eccodes).

    make_cut_forecasts.py OUT_DIR

The files and the fields they keep:
"""

import os
import subprocess
import sys

import eccodes as ec

SOURCE = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2"

# File name, then the grib_copy -w condition.
CUTS = [
    # Surface fields of a sailor's download; the first moisture field is the
    # 2 m relative humidity, total precipitation comes after it.
    ("gfs_surface_rh_tp.grb2", "shortName=prmsl/10u/10v/2t/2r/tp"),
    # The precipitation rate before the total precipitation.
    ("gfs_prate_tp.grb2", "shortName=prmsl/10u/10v/prate/tp"),
    # Wind of the upper air only: 10 hPa (about 31 km up) and the 250 hPa jet.
    ("gfs_wind_10hpa.grb2", "shortName=u/v,typeOfLevel=isobaricInhPa,level=10"),
    ("gfs_wind_250hpa.grb2", "shortName=u/v,typeOfLevel=isobaricInhPa,level=250"),
    # Air temperature of the 500 hPa surface only.
    ("gfs_temperature_500hpa.grb2", "shortName=t,typeOfLevel=isobaricInhPa,level=500"),
    # Geopotential heights of the pressure surfaces only.
    ("gfs_heights.grb2", "shortName=gh"),
    # Total cloud cover of the entire atmosphere only.
    ("gfs_cloud.grb2", "shortName=tcc,typeOfLevel=atmosphereSingleLayer"),
    # Moisture that is no precipitation amount: humidity of the 500 hPa
    # surface, precipitable water of the whole atmosphere.
    ("gfs_humidity_500hpa.grb2", "shortName=r,typeOfLevel=isobaricInhPa,level=500"),
    ("gfs_precipitable_water.grb2", "shortName=pwat"),
]

# Files of several cuts in the order given: each the grib_copy -w condition,
# then the keys grib_set gives its messages (or None).
ORDERED = [
    # The 2 m maximum temperature before the 2 m temperature.
    ("gfs_tmax_before_2t.grb2", [("shortName=tmax", None), ("shortName=2t", None)]),
    # A 2 m dew point (the 2 m minimum, valid at the step's time) before the
    # 2 m temperature.
    ("gfs_2d_before_2t.grb2", [("shortName=tmin", "productDefinitionTemplateNumber=0,parameterNumber=6,forecastTime=120"),
                               ("shortName=2t", None)]),
]

# Files whose sea-level pressure the reader must refuse, beside a 10 m wind it
# reads: the file name, then what is done to the pressure message.
REFUSED = [
    # A packing the reader does not know (template 5.51, spherical harmonics).
    ("gfs_prmsl_unknown_packing.grb2", "template 5.51"),
    # A predefined bitmap (indicator 1), which the reader does not hold.
    ("gfs_prmsl_predefined_bitmap.grb2", "bitmap indicator 1"),
    # Simple packing whose 31 bits per value need more data than section 7
    # holds: the heads read well, the values do not.
    ("gfs_prmsl_short_data.grb2", "31 bits per value"),
    # The sample's own complex packing with every data octet inverted: the
    # heads read well, the group widths and lengths no longer add up.
    ("gfs_prmsl_flipped_data.grb2", "flipped data bytes"),
]

# Whole files in a packing the reader does not read, and nothing else.
UNREAD_GRIB1_SOURCE = "/usr/share/doc/python-grib-doc/examples/regular_latlon_surface.grib1"
UNREAD = [
    # The sample's sea-level pressure alone, relabelled as template 5.51.
    ("gfs_prmsl_template_5_51.grb2", "sea-level pressure in template 5.51 alone"),
    # python-grib-doc's GRIB1 surface sample re-packed by ecCodes in GRIB1
    # second-order packing.
    ("second_order.grb1", "a GRIB1 field in second-order packing"),
]

__doc__ += "".join(f"    {name}: {where}\n" for name, where in CUTS)
__doc__ += "".join(f"    {name}: {', then '.join(where for where, _ in parts)}\n" for name, parts in ORDERED)
__doc__ += "".join(f"    refused/{name}: 10 m wind, sea-level pressure with {damage}\n" for name, damage in REFUSED)
__doc__ += "".join(f"    unread/{name}: {what}\n" for name, what in UNREAD)

# A regional box as the local service cuts it: 30 W to 10 E, 60 N to 30 N,
# its first longitude written from 0 to 360 (330) as GRIB2 keeps them.
BOX = ("gfs_box_30w_10e.grb2", 330.0, 10.0, 60.0, 30.0)
BOX_FIELDS = {("prmsl", "meanSea", 0), ("10u", "heightAboveGround", 10), ("10v", "heightAboveGround", 10),
              ("2t", "heightAboveGround", 2), ("tp", "surface", 0)}
__doc__ += f"    {BOX[0]}: sea-level pressure, 10 m wind, 2 m temperature and total precipitation of a box\n"


def sections(message):
    """(number, offset) of each section of a GRIB2 message after section 0."""
    at = 16
    while message[at:at + 4] != b"7777":
        yield message[at + 4], at
        at += int.from_bytes(message[at:at + 4], "big")


def damaged(message, damage):
    message = bytearray(message)
    five = next(at for number, at in sections(message) if number == 5)
    six = next(at for number, at in sections(message) if number == 6)
    if damage == "template 5.51":
        message[five + 9:five + 11] = (51).to_bytes(2, "big")
    elif damage == "bitmap indicator 1":
        message[six + 5] = 1
    elif damage == "31 bits per value":
        message[five + 19] = 31
    elif damage == "flipped data bytes":
        seven = next(at for number, at in sections(message) if number == 7)
        end = seven + int.from_bytes(message[seven:seven + 4], "big")
        message[seven + 5:end] = bytes(b ^ 0xFF for b in message[seven + 5:end])
    else:
        raise ValueError(damage)
    return bytes(message)


# Marine fields of the sample (its surface temperature, its sea-ice cover and
# its 1000 hPa wind written as ocean currents at the sea surface) cut by cdo
# as users get them: longitudes -180 to 177.5 (the first one written 180), and
# a box from 20 W to 20 E whose first longitude is written 340.
MARINE_FIELDS = "shortName=t/ci,typeOfLevel=surface"
MARINE_CURRENTS = ("shortName=u/v,typeOfLevel=isobaricInhPa,level=1000",
                   "discipline=10,parameterCategory=1,typeOfFirstFixedSurface=160,"
                   "scaleFactorOfFirstFixedSurface=0,scaledValueOfFirstFixedSurface=0")
MARINE = [
    ("gfs_marine_180w_180e.grb2", "sellonlatbox,-180,180,-90,90"),
    ("gfs_marine_20w_20e.grb2", "sellonlatbox,-20,20,30,70"),
]
__doc__ += "".join(f"    {name}: surface temperature, sea-ice cover and ocean currents, cdo {box}\n" for name, box in MARINE)


def write_marine(out):
    fields = os.path.join(out, "marine.part")
    write_ordered(out, "marine.part", [(MARINE_FIELDS, None), MARINE_CURRENTS])
    for name, box in MARINE:
        target = os.path.join(out, name)
        subprocess.run(["cdo", "-s", box, fields, target + ".part"], check=True)
        os.replace(target + ".part", target)
    os.remove(fields)


def box_of(gid, west, east, north, south):
    """The message's values in the box, rows from the north, as a new message."""
    ni = ec.codes_get(gid, "Ni")
    step = ec.codes_get(gid, "iDirectionIncrementInDegrees")
    first_latitude = ec.codes_get(gid, "latitudeOfFirstGridPointInDegrees")
    values = ec.codes_get_values(gid)
    columns = [round(((west + k * step) % 360) / step) for k in range(round(((east - west) % 360) / step) + 1)]
    rows = [round((first_latitude - (north - k * step)) / step) for k in range(round((north - south) / step) + 1)]
    box = ec.codes_clone(gid)
    ec.codes_set(box, "Ni", len(columns))
    ec.codes_set(box, "Nj", len(rows))
    ec.codes_set(box, "longitudeOfFirstGridPointInDegrees", west)
    ec.codes_set(box, "longitudeOfLastGridPointInDegrees", east)
    ec.codes_set(box, "latitudeOfFirstGridPointInDegrees", north)
    ec.codes_set(box, "latitudeOfLastGridPointInDegrees", south)
    ec.codes_set_values(box, [values[row * ni + column] for row in rows for column in columns])
    message = ec.codes_get_message(box)
    ec.codes_release(box)
    return message


def write_box(out):
    name, west, east, north, south = BOX
    target = os.path.join(out, name)
    # The sample keeps its 10 m wind components together in one message.
    ec.codes_grib_multi_support_on()
    with open(SOURCE, "rb") as source, open(target + ".part", "wb") as part:
        while (gid := ec.codes_grib_new_from_file(source)) is not None:
            key = (ec.codes_get(gid, "shortName"), ec.codes_get(gid, "typeOfLevel"), ec.codes_get(gid, "level"))
            if key in BOX_FIELDS:
                part.write(box_of(gid, west, east, north, south))
            ec.codes_release(gid)
    ec.codes_grib_multi_support_off()
    os.replace(target + ".part", target)


def cut(where, target):
    subprocess.run(["grib_copy", "-w", where, SOURCE, target], check=True)
    if os.path.getsize(target) == 0:
        sys.exit(f"{os.path.basename(target)}: no message of the sample matches {where}")


def write_ordered(out, name, parts):
    target = os.path.join(out, name)
    with open(target + ".part", "wb") as whole:
        for where, keys in parts:
            cut(where, target + ".cut")
            if keys:
                subprocess.run(["grib_set", "-s", keys, target + ".cut", target + ".set"], check=True)
                os.replace(target + ".set", target + ".cut")
            with open(target + ".cut", "rb") as piece:
                whole.write(piece.read())
    os.remove(target + ".cut")
    os.replace(target + ".part", target)


def write_refused(out, name, damage):
    target = os.path.join(out, name)
    cut("shortName=prmsl", target + ".prmsl")
    # The damage to the data keeps the sample's packing; the others are to a simple packing.
    packing = "grid_complex_spatial_differencing" if damage == "flipped data bytes" else "grid_simple"
    subprocess.run(["grib_set", "-r", "-s", "packingType=" + packing, target + ".prmsl", target + ".simple"],
                   check=True)
    cut("shortName=10u/10v", target + ".part")
    with open(target + ".simple", "rb") as pressure, open(target + ".part", "ab") as part:
        part.write(damaged(pressure.read(), damage))
    os.remove(target + ".prmsl")
    os.remove(target + ".simple")
    os.replace(target + ".part", target)


def write_unread(out):
    folder = os.path.join(out, "unread")
    os.makedirs(folder, exist_ok=True)
    pressure = os.path.join(folder, UNREAD[0][0])
    cut("shortName=prmsl", pressure + ".prmsl")
    subprocess.run(["grib_set", "-r", "-s", "packingType=grid_simple", pressure + ".prmsl", pressure + ".simple"],
                   check=True)
    with open(pressure + ".simple", "rb") as simple, open(pressure + ".part", "wb") as part:
        part.write(damaged(simple.read(), "template 5.51"))
    os.remove(pressure + ".prmsl")
    os.remove(pressure + ".simple")
    os.replace(pressure + ".part", pressure)
    second_order = os.path.join(folder, UNREAD[1][0])
    subprocess.run(["grib_set", "-r", "-s", "packingType=grid_second_order", UNREAD_GRIB1_SOURCE,
                    second_order + ".part"], check=True)
    os.replace(second_order + ".part", second_order)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, where in CUTS:
        target = os.path.join(out, name)
        cut(where, target + ".part")
        os.replace(target + ".part", target)
    for name, parts in ORDERED:
        write_ordered(out, name, parts)
    os.makedirs(os.path.join(out, "refused"), exist_ok=True)
    for name, damage in REFUSED:
        write_refused(out, os.path.join("refused", name), damage)
    write_unread(out)
    write_box(out)
    write_marine(out)


if __name__ == "__main__":
    main()
