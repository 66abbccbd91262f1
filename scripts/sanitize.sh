#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# tests labelled "asan": the parsers of outside data and their malformed inputs.
set -euo pipefail
cd "$(dirname "$0")/.."

export BUILD_DIR=${BUILD_DIR:-build-asan}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
# Line tables only: the reports keep their files and lines. -O1, as the
# sanitizers' own documentation advises for a reasonable speed: the
# sail-routing engine's searches are slow unoptimised.
exec bash scripts/run-labelled-tests.sh asan -DCMAKE_BUILD_TYPE=Debug -DZARVO_SANITIZE=ON \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
