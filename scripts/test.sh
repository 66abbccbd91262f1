#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
# Tests that need a display run under Xvfb with Mesa's llvmpipe.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}

bash scripts/install-deps.sh
# Line tables only (-g1): stack traces keep their files and lines, the build
# is a fifth quicker than with full debug information.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" ${CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j "$JOBS"
# -noreset: an X server resets when its last client leaves, and refuses the
# connections that come meanwhile: a program a test starts just after another
# ended could not open the display (the program tests start many).
bash scripts/with-x-screen.sh -screen 0 1920x1080x24 -noreset -- \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" ${CTEST_ARGS:-}
# The suites that read outside text once more under a comma-decimal locale,
# which their programs take from the environment as the desktop program does.
LC_ALL=de_DE.UTF-8 ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" -L locale
