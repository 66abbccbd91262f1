#!/usr/bin/env bash
# Configures BUILD_DIR with the given CMake arguments, builds only the test
# programs of one label (and what they need) and runs the tests of that label,
# under Xvfb for those that draw. Serves sanitize.sh and tsan.sh.
# Usage: run-labelled-tests.sh LABEL [CMAKE_ARGUMENT...]; reads BUILD_DIR and JOBS.
set -euo pipefail
cd "$(dirname "$0")/.."

label=$1
shift
: "${BUILD_DIR:?BUILD_DIR must name the build folder}"
JOBS=${JOBS:-$(nproc)}

cmake -S . -B "$BUILD_DIR" -G Ninja -DBUILD_TESTING=ON "$@"
mapfile -t targets < <(grep -v '^$' "$BUILD_DIR/targets-$label.txt" || true)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no tests labelled $label"
  exit 0
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]}"
bash scripts/with-x-screen.sh -screen 0 1920x1080x24 -noreset -- \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" -L "$label" --no-tests=ignore
