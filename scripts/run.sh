#!/usr/bin/env bash
# Installs what is missing, builds the program and its data folder, and starts
# Skelvane with FILE, or with a real sample forecast (a global GFS file from
# Debian's python-grib-doc) when no file is given.
#   scripts/run.sh [FILE]
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
SAMPLE=/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2

bash scripts/install-deps.sh
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# The program, its data folder and its map plug-ins; the first build also makes the
# global depth mask (about a minute).
cmake --build "$BUILD_DIR" --target skelvane skelvane_data

FILE=${1:-$SAMPLE}
if [ ! -r "$FILE" ]; then
  echo "run: cannot read $FILE" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; on a machine without one use: xvfb-run -a scripts/run.sh" >&2
  exit 1
fi
exec "$BUILD_DIR/skelvane" "$FILE"
