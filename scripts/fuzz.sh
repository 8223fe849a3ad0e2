#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (AddressSanitizer) in build-fuzz and
# runs each on its seed corpus for a fixed time, as many at once as there are jobs. A crash,
# a leak or a sanitizer report fails, and so does an input that runs longer than
# FUZZ_INPUT_SECONDS (a hang).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
FUZZ_INPUT_SECONDS=${FUZZ_INPUT_SECONDS:-20}
JOBS=${JOBS:-$(nproc)}
# Each target runs FUZZ_SECONDS; when it is not given, the targets share about two minutes of
# the jobs there are (at least 10 s and at most 30 s each).
if [ -z "${FUZZ_SECONDS:-}" ]; then
  targets=$(find tests/fuzz -maxdepth 1 -name 'fuzz_*.cpp' | wc -l)
  FUZZ_SECONDS=$(( 120 * JOBS / (targets > 0 ? targets : 1) ))
  [ "$FUZZ_SECONDS" -lt 10 ] && FUZZ_SECONDS=10
  [ "$FUZZ_SECONDS" -gt 30 ] && FUZZ_SECONDS=30
fi
# Optimised lightly, with line tables only: the reports stay symbolised, the build stays small.
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DQLM_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

# Targets that start the program's windows run offscreen; leaks inside the system libraries
# are not the targets' own (the same list as the tests').
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}

run_target() {
  local src=$1 name area corpus artifacts
  name=$(basename "$src" .cpp)
  area=${name#fuzz_}
  corpus="$BUILD_DIR/corpus/$area"
  artifacts="$BUILD_DIR/artifacts/$area/"
  rm -rf "$corpus"
  mkdir -p "$corpus" "$artifacts"
  if [ -x "$BUILD_DIR/bin/seed_$area" ]; then
    "$BUILD_DIR/bin/seed_$area" "$corpus"
  fi
  if ! "$BUILD_DIR/bin/$name" -max_total_time="$FUZZ_SECONDS" -timeout="$FUZZ_INPUT_SECONDS" \
      -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" > "$BUILD_DIR/$name.log" 2>&1; then
    echo "fuzz target $name failed; input and report in $artifacts and $BUILD_DIR/$name.log"
    tail -40 "$BUILD_DIR/$name.log"
    return 1
  fi
  echo "fuzzed $name for ${FUZZ_SECONDS}s: $(grep -E '^stat::number_of_executed_units' "$BUILD_DIR/$name.log" || true)"
}

status=0
running=0
for src in tests/fuzz/fuzz_*.cpp; do
  [ -e "$src" ] || continue
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_target "$src" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
