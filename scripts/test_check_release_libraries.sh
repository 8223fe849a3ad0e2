#!/usr/bin/env bash
# Shows that the release check fails where it must: a copy of the build's program folder with
# the testing hooks' library standing in as one of the program's libraries, and one with a
# product library that carries a text of the test stops, must each fail it; the folder as built
# must pass.
#   scripts/test_check_release_libraries.sh BIN_DIR [LIB_DIR]
set -uo pipefail
bin=${1:?usage: test_check_release_libraries.sh BIN_DIR [LIB_DIR]}
lib=${2:-$bin/../lib}
check="$(cd "$(dirname "$0")" && pwd)/check_release_libraries.sh"
hooks="$bin/libqlmtesthooks.so"
[ -f "$hooks" ] || hooks="$lib/libqlmtesthooks.a"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
expect() {  # expect pass|fail DIR what
  if "$check" "$2" "$lib" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$1" ]; then
    echo "FAIL: $3: the check said $got" >&2
    sed 's/^/    /' "$work/out" >&2
    failed=1
  fi
}

# Each folder holds the program and the testing hooks' own library (which the check reads for
# the stops' texts and leaves out of the program).
for d in program hooks texts; do
  mkdir -p "$work/$d"
  cp "$bin/QLM2_Analyzer" "$work/$d/"
  [ -f "$bin/libqlmtesthooks.so" ] && cp "$bin/libqlmtesthooks.so" "$work/$d/"
done
expect pass "$work/program" "the program alone"

cp "$hooks" "$work/hooks/libqlmextra.so"
expect fail "$work/hooks" "the testing hooks as a library of the program"

# An ELF file that carries a stop's text and no hook symbol.
{ head -c 64 "$bin/QLM2_Analyzer"; printf '\0window rule broken: x\0'; } >"$work/texts/libqlmtexts.so"
expect fail "$work/texts" "a text of the test stops in a library of the program"

[ $failed -eq 0 ] && echo "Release check: passes the program, fails on hooks and on a stop's text."
exit $failed
