#!/usr/bin/env bash
# Shows that the release check fails where it must. Each case is a copy of the build's program
# with the test libraries (which the check reads for the test code's texts and leaves out of the
# program) in a bin/ and lib/ of its own; the program alone must pass, and each of these put back
# must fail it:
#   - the testing hooks' library standing in as one of the program's libraries;
#   - a test switch: a library beside the program that defines a ...ForTesting setter;
#   - a scripted answer: a static library of the program (lib/) that defines a Scripted entry;
#   - a product library that carries a text only the test code prints.
#   scripts/test_check_release_libraries.sh BIN_DIR [LIB_DIR]
# The small libraries are compiled with $CXX (default c++).
set -uo pipefail
bin=${1:?usage: test_check_release_libraries.sh BIN_DIR [LIB_DIR]}
lib=${2:-$bin/../lib}
cxx=${CXX:-c++}
check="$(cd "$(dirname "$0")" && pwd)/check_release_libraries.sh"
hooks="$bin/libqlmtesthooks.so"
[ -f "$hooks" ] || hooks="$lib/libqlmtesthooks.a"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
expect() {  # expect pass|fail CASE what [text the check must print]
  if "$check" "$work/$2/bin" "$work/$2/lib" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$1" ] || { [ -n "${4:-}" ] && ! grep -qF -- "$4" "$work/out"; }; then
    echo "FAIL: $3: the check said $got" >&2
    sed 's/^/    /' "$work/out" >&2
    failed=1
  fi
}

for d in program hooks switch scripted texts; do
  mkdir -p "$work/$d/bin" "$work/$d/lib"
  cp "$bin/QLM2_Analyzer" "$work/$d/bin/"
  [ -f "$bin/libqlmtesthooks.so" ] && cp "$bin/libqlmtesthooks.so" "$work/$d/bin/"
  for a in libqlmtesthooks.a libqlmteststops.a; do
    [ -f "$lib/$a" ] && cp "$lib/$a" "$work/$d/lib/"
  done
done
expect pass program "the program alone"

cp "$hooks" "$work/hooks/bin/libqlmextra.so"
expect fail hooks "the testing hooks as a library of the program" "testhooks::"

# A test switch put back: a setter named for the tests, exported by a library of the program.
cat >"$work/switch.cpp" <<'EOF'
namespace sys {
enum class VirtualKey : int { Shift = 0x10, Control = 0x11, Menu = 0x12 };
void SetKeyStateForTesting(VirtualKey key, bool down);
void SetKeyStateForTesting(VirtualKey, bool) {}
}  // namespace sys
EOF
if "$cxx" -shared -fPIC -o "$work/switch/bin/libplatformkeys.so" "$work/switch.cpp"; then
  expect fail switch "a ForTesting setter in a library of the program" "sys::SetKeyStateForTesting"
else
  echo "FAIL: $cxx cannot build the library of the test switch" >&2
  failed=1
fi

# A scripted answer put back: an entry that arms scripted answers, in a static library of lib/.
cat >"$work/scripted.cpp" <<'EOF'
namespace ui {
void SetScriptedAnswers(bool on);
void SetScriptedAnswers(bool) {}
}  // namespace ui
EOF
if "$cxx" -c -fPIC -o "$work/scripted.o" "$work/scripted.cpp" &&
  ar rcs "$work/scripted/lib/libplatformdialogs.a" "$work/scripted.o"; then
  expect fail scripted "a Scripted entry in a static library of the program" "ui::SetScriptedAnswers"
else
  echo "FAIL: $cxx cannot build the library of the scripted answer" >&2
  failed=1
fi

# A test-only text put back: an ELF file that carries it and no symbol of test code.
{ head -c 64 "$bin/QLM2_Analyzer"; printf '\0window rule broken: x\0'; } >"$work/texts/bin/libqlmtexts.so"
expect fail texts "a text of the test code in a library of the program" "window rule broken"

[ $failed -eq 0 ] &&
  echo "Release check: passes the program, fails on the hooks, a test switch, a scripted answer and a test-only text."
exit $failed
