#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# tests labelled "asan": the parsers of outside data and their malformed inputs.
set -euo pipefail
cd "$(dirname "$0")/.."

export BUILD_DIR=${BUILD_DIR:-build-asan}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
# The depth mask is the same whatever the build: take the optimised build's
# when scripts/test.sh has made it (a minute of GMT on two cores).
mask=build/data/bathymetry.global.masked.data
mask_from=
if [ -f "$mask" ]; then
  mask_from=$(realpath "$mask")
fi
# Line tables only: the reports keep their files and lines. -O1, as the
# sanitizers' own documentation advises for a reasonable speed: the
# sail-routing engine's searches are slow unoptimised.
exec bash scripts/run-labelled-tests.sh asan -DZARVO_DEPTH_MASK_FROM="$mask_from" -DCMAKE_BUILD_TYPE=Debug -DZARVO_SANITIZE=ON \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
