#!/usr/bin/env bash
# Keeps the machine busy as a shared build machine is, for timing the tests beside a load that can be
# given again: COPIES copies of a benchmark program of this project, each started again as it ends, and
# a build of the program from nothing (without the compiler cache) with BUILD_JOBS jobs, started again
# as it ends. With a command after `--` the load runs while the command runs, and the script ends with
# the command's status; without one it runs until it is stopped (Ctrl+C). The load runs in the
# caller's session, so that the processor is shared thread by thread between it and the command (a
# session of its own would be weighed as one, against the command's session as one).
#
#   scripts/busy_machine.sh -- ./test.sh
#   COPIES=8 BUILD_JOBS=8 BENCH=build-test/bin/bench_dsp scripts/busy_machine.sh
set -uo pipefail
# Each loop in a process group of its own, to be stopped whole.
set -m
here=$(cd "$(dirname "$0")/.." && pwd)
COPIES=${COPIES:-8}
BUILD_JOBS=${BUILD_JOBS:-$(nproc)}
BENCH=${BENCH:-}
if [ -z "$BENCH" ]; then
  for b in "$here"/build-bench/bin/bench_dsp "$here"/build-test/bin/bench_dsp "$here"/build/bin/bench_dsp; do
    if [ -x "$b" ]; then BENCH=$b; break; fi
  done
fi
if [ -z "$BENCH" ] || [ ! -x "$BENCH" ]; then
  echo "busy_machine: no benchmark program; build one (./bench.sh) or name it in BENCH" >&2
  exit 2
fi
work=$(mktemp -d /tmp/busy_machine.XXXXXX)
pids=()
stop() {
  for p in "${pids[@]}"; do kill -- -"$p" 2>/dev/null || kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap 'stop; exit 130' INT TERM

for ((i = 0; i < COPIES; i++)); do
  bash -c 'while :; do "$0" --benchmark_min_time=2 >/dev/null 2>&1 || sleep 1; done' "$BENCH" &
  pids+=($!)
done
bash -c '
  while :; do
    rm -rf "$1/build"
    CCACHE_DISABLE=1 cmake -S "$0" -B "$1/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQLM_BUILD_TESTS=OFF \
      -DQLM_BUILD_BENCH=OFF >/dev/null 2>&1 &&
      CCACHE_DISABLE=1 cmake --build "$1/build" -j "$2" --target program >/dev/null 2>&1
    sleep 1
  done' "$here" "$work" "$BUILD_JOBS" &
pids+=($!)
echo "busy_machine: $COPIES x $(basename "$BENCH") and a build of the program with $BUILD_JOBS jobs" >&2

if [ $# -gt 0 ] && [ "$1" = "--" ]; then
  shift
  "$@"
  status=$?
  stop
  exit $status
fi
wait
