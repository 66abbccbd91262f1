#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# as many at once as there are cores. FUZZ_SECONDS sets the time per target
# (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
SECONDS_PER_TARGET=${FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DBUILD_TESTING=OFF -DZARVO_FUZZ=ON

mapfile -t entries < <(grep -v '^$' "$BUILD_DIR/fuzzers.txt" || true)
targets=()
for entry in "${entries[@]}"; do
  targets+=("$(basename "${entry%%|*}")")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Runs one target; its log and any crashing input stay under fuzz-work/<name>.
run_target() {
  local binary=$1 corpus=$2
  local name work
  name=$(basename "$binary")
  work="$BUILD_DIR/fuzz-work/$name"
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
  if [ -n "$corpus" ] && [ -d "$corpus" ]; then
    find "$corpus" -maxdepth 1 -type f -size -1024k -exec cp {} "$work/corpus/" \;
  fi
  if "$binary" -max_total_time="$SECONDS_PER_TARGET" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" \
      >"$work/log.txt" 2>&1; then
    echo "fuzz: $name passed ($(grep -E '^stat::number_of_executed_units' "$work/log.txt" | awk '{print $2}') runs in ${SECONDS_PER_TARGET}s)"
  else
    echo "fuzz: $name FAILED"; tail -n 60 "$work/log.txt"
    return 1
  fi
}

pids=()
names=()
for entry in "${entries[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do sleep 1; done
  run_target "${entry%%|*}" "${entry#*|}" &
  pids+=($!)
  names+=("$(basename "${entry%%|*}")")
done

passed=0
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
