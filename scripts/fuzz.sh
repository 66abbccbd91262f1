#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
SECONDS_PER_TARGET=${FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=OFF -DZARVO_FUZZ=ON -DZARVO_BUILD_APP=OFF
cmake --build "$BUILD_DIR" -j "$JOBS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
ran=0
while IFS='|' read -r binary corpus; do
  [ -n "$binary" ] || continue
  name=$(basename "$binary")
  work="$BUILD_DIR/fuzz-work/$name"
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
  if [ -n "$corpus" ] && [ -d "$corpus" ]; then
    find "$corpus" -maxdepth 1 -type f -size -1024k -exec cp {} "$work/corpus/" \;
  fi
  echo "fuzz: $name for ${SECONDS_PER_TARGET}s"
  if ! "$binary" -max_total_time="$SECONDS_PER_TARGET" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" \
      >"$work/log.txt" 2>&1; then
    echo "fuzz: $name FAILED"; tail -n 60 "$work/log.txt"; status=1
  else
    grep -E '^stat::number_of_executed_units' "$work/log.txt" || true
  fi
  ran=$((ran + 1))
done < "$BUILD_DIR/fuzzers.txt"
echo "fuzz: $ran targets run"
exit $status
