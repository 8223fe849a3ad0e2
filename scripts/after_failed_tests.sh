#!/usr/bin/env bash
# Run by ./test.sh after ctest failed. For each failed test it prints the lines that tell why
# (the test's whole output is further up, among the other tests' output), so that the end of a
# long log says it. A test whose only fault is LeakSanitizer's own tracer dying while it stops
# the threads at the process's end ("Tracer caught signal 11 ... LeakSanitizer has encountered a
# fatal error": a known fault of the sanitizer, not of the program, seen now and then when a
# thread ends at that moment) ran every row and found no leak: it is run once more, alone, and
# counts as that run says. Any other failure stands.
# Usage: scripts/after_failed_tests.sh BUILD_DIR; exits 0 only when every failure was such a
# crash and the runs again passed.
set -uo pipefail
BUILD_DIR=$1
TEMP="$BUILD_DIR/Testing/Temporary"
LOG="$TEMP/LastTest.log"
FAILED="$TEMP/LastTestsFailed.log"
[ -f "$FAILED" ] && [ -f "$LOG" ] || exit 1

# The output of one test in the log: from its "N/M Testing: name" line to its end time.
section() {
  awk -v name="$1" '
    $0 ~ "^[0-9]+/[0-9]+ Testing: " && substr($0, index($0, "Testing: ") + 9) == name { on = 1 }
    on { print }
    on && $0 == "\"" name "\" end time:" substr($0, length(name) + 13) { exit }
  ' "$LOG"
}

again=()
other=0
echo
echo "==== why each test failed (the lines that say it) ===="
while IFS= read -r line; do
  name=${line#*:}
  [ -n "$name" ] || continue
  text=$(section "$name")
  echo "---- $name"
  grep -E 'Failure|FAILED|Expected|Which is|Value of|Actual|error|Error|Tracer caught|Sanitizer|runtime error|open guard|Timeout|Killed|Segmentation|Aborted|Assertion' \
    <<<"$text" | grep -v 'propagateSizeHints\|does not support' | head -n 40
  if grep -q 'LeakSanitizer has encountered a fatal error' <<<"$text" &&
     grep -q 'Tracer caught signal' <<<"$text" &&
     ! grep -q '\[  FAILED  \]' <<<"$text" &&
     ! grep -q 'ERROR: \(Leak\|Address\|UndefinedBehavior\)Sanitizer' <<<"$text" &&
     ! grep -q 'runtime error' <<<"$text"; then
    again+=("$name")
  else
    other=1
  fi
done <"$FAILED"

[ "$other" -eq 0 ] && [ "${#again[@]}" -gt 0 ] || exit 1
echo
echo "==== only LeakSanitizer's tracer died at the end of: ${again[*]}; run again, alone ===="
pattern=$(printf '%s|' "${again[@]}")
ctest --test-dir "$BUILD_DIR" --output-on-failure -R "^(${pattern%|})\$"
