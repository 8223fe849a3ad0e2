#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
# Dialog code reads no number from text by itself.
./scripts/check_number_reads.sh
# The document's text reaches the clipboard only through the gate on what is in force.
./scripts/check_data_exits.sh

# No file includes a header of a floor above its own (docs/architecture.md), whatever the form
# of the include (the script's own test first).
./scripts/test_check_floors.sh
./scripts/check_floors.sh

BUILD_DIR=${BUILD_DIR:-build-test}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DQLM_SANITIZE=ON -DQLM_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"
# (Among them release_libraries: the program and every library beside it hold no test code.)
if ! ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"; then
  # Why each failed, told again at the end; a test that only lost the leak checker's own tracer
  # runs once more (the script says when and why).
  ./scripts/after_failed_tests.sh "$BUILD_DIR"
fi

# Fuzz targets (clang's libFuzzer) run for a fixed time each on their seed corpora.
if [ -x scripts/fuzz.sh ]; then
  ./scripts/fuzz.sh
fi
