#!/usr/bin/env bash
# The random user for longer than ./test.sh runs it, with any seed: each seed's run in English
# and Japanese, under openbox and on the bare X server (Xvfb). A failing run prints its events
# reduced to those needed. Each run also starts the program's slow outputs at planned counts of
# events (Multi-screening, a film; every 900 events) and prints how many events it gave during
# each work that let events through. A run lasts until it has given EVENTS events (about 20 a
# second on 2 cores). The sanitizer build (build-test) is used unless BUILD_DIR says other.
# Usage: scripts/random_user.sh [SEED [EVENTS [SEEDS]]]  (SEEDS runs SEED, SEED+1, ...)
#   LANGS=en,ja  MANAGER=both|wm|bare  REDUCE_SECONDS=900  OUT=folder for the logs
set -u
cd "$(dirname "$0")/.."
seed=${1:-1}
events=${2:-6000}
count=${3:-1}
build=${BUILD_DIR:-build-test}
program="$build/bin/test_random_user"
[ -x "$program" ] || program=$(find "$build" -name test_random_user -type f -perm -u+x | head -n 1)
if [ -z "$program" ] || [ ! -x "$program" ]; then
  echo "random_user.sh: build test_random_user first (cmake --build $build --target test_random_user)" >&2
  exit 1
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QLM_TEST_DATA=${QLM_TEST_DATA:-$PWD/tests/data}
export QLM_BIN_DIR=${QLM_BIN_DIR:-$PWD/$build/bin}
export QLM_RANDOM_USER_EVENTS=$events
export QLM_RANDOM_USER_LANGS=${LANGS:-en,ja}
export QLM_RANDOM_USER_REDUCE_SECONDS=${REDUCE_SECONDS:-900}
failed=0
for ((i = 0; i < count; i++)); do
  s=$((seed + i))
  for manager in wm bare; do
    case "${MANAGER:-both}" in both) ;; "$manager") ;; *) continue ;; esac
    flag=()
    [ "$manager" = bare ] && flag=(--no-window-manager)
    out=${OUT:-/tmp/qlm-random-user}/seed$s-$manager
    mkdir -p "$out"
    echo "== seed $s, $events events a language, $([ "$manager" = bare ] && echo 'no window manager' || echo openbox)"
    QLM_RANDOM_USER_SEED=$s QLM_RANDOM_USER_OUT=$out \
      tests/desktop_windows/under_window_manager.sh "${flag[@]}" "$program" --gtest_brief=1 \
      --gtest_filter=RandomUser.* || failed=1
  done
done
exit $failed
