#!/usr/bin/env bash
# Builds with ThreadSanitizer and runs the tests labelled "tsan".
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-tsan}
JOBS=${JOBS:-$(nproc)}

# -O1 keeps the build quick and the races visible.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DZARVO_TSAN=ON
# Only the test programs of the label (and what they need) are built.
mapfile -t targets < <(grep -v '^$' "$BUILD_DIR/targets-tsan.txt" || true)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no tests labelled tsan"
  exit 0
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]}"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" -L tsan --no-tests=ignore
