#!/usr/bin/env bash
# Builds with ThreadSanitizer and runs the tests labelled "tsan".
set -euo pipefail
cd "$(dirname "$0")/.."

export BUILD_DIR=${BUILD_DIR:-build-tsan}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp}
# -O1 keeps the build quick and the races visible; line tables keep the
# reports' files and lines.
exec bash scripts/run-labelled-tests.sh tsan -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DZARVO_TSAN=ON
