#!/usr/bin/python3
"""Writes forecasts cut from Debian's python-grib-doc global GFS sample the way
users get them: filtered by field (grib_copy -w, as a download of chosen
fields), one file per cut, into the folder given.

    make_cut_forecasts.py OUT_DIR

The files and the fields they keep:
"""

import os
import subprocess
import sys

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
]

__doc__ += "".join(f"    {name}: {where}\n" for name, where in CUTS)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, where in CUTS:
        target = os.path.join(out, name)
        subprocess.run(["grib_copy", "-w", where, SOURCE, target + ".part"], check=True)
        if os.path.getsize(target + ".part") == 0:
            sys.exit(f"{name}: no message of the sample matches {where}")
        os.replace(target + ".part", target)


if __name__ == "__main__":
    main()
