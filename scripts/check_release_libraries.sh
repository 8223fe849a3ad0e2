#!/usr/bin/env bash
# Checks that the program users run holds no test code. Every file of the build's bin/ and lib/
# folders (the program, every library and plug-in beside it, the tools that ./run.sh builds and
# the static libraries they are made of) except what only developers run and the test libraries
# themselves must
#   - name no symbol (defined, exported or called) that holds "ForTesting", "Scripted" or
#     "testhooks": a test switch, a scripted answer or a testing hook;
#   - carry none of the texts that only the test code prints.
# A test makes a failure or an answer through a seam of the program that it installs; the
# program keeps no switch for it. Every build compiles the program alike (the hooks and the
# stops are libraries of their own that only the tests, the benchmarks and the picture tool
# link), so the test build's binaries stand for the release program's.
#   scripts/check_release_libraries.sh BIN_DIR [LIB_DIR]
# BIN_DIR: the build's bin folder; LIB_DIR: its folder of static libraries (default BIN_DIR/../lib).
set -euo pipefail
bin=${1:?usage: check_release_libraries.sh BIN_DIR [LIB_DIR]}
lib=${2:-$bin/../lib}

# What a symbol of test code holds in its name.
test_symbol_pattern='ForTesting|Scripted|testhooks'

# Texts that only the test code prints. Each must be found in the test libraries (else this
# list has gone stale) and in no file of the program.
test_only_texts=(
  "window rule broken"
  "windows shown through the window routine"
  "is not declared"
  "A recogniser reported a position that is not a recorded one"
  "qlm2-test-"
)

# What only developers run, and the test libraries themselves.
developer_only() {
  case "$(basename "$1")" in
    test_* | bench_* | fuzz_* | seed_* | raw_screenshots | qlm_test_pch | dsp_reference_dump | \
      libqlmtesthooks.* | libqlmteststops.* | *test_plugin* | *rxqd_imp_test*) return 0 ;;
  esac
  return 1
}

is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }
is_archive() { [ "$(head -c 8 "$1")" = '!<arch>' ]; }

product=()
for dir in "$bin" "$lib"; do
  [ -d "$dir" ] || continue
  while IFS= read -r -d '' f; do
    developer_only "$f" && continue
    product+=("$f")
  done < <(find "$dir" -type f -print0 | sort -z)
done

if [ ! -x "$bin/QLM2_Analyzer" ] || [ ${#product[@]} -eq 0 ]; then
  echo "No program in $bin to check." >&2
  exit 1
fi

# The test libraries (shared in the test builds, static otherwise) must hold every listed text.
testlibs=()
for f in "$bin"/libqlmtesthooks.so "$lib"/libqlmtesthooks.a "$lib"/libqlmteststops.a; do
  [ -f "$f" ] && testlibs+=("$f")
done
bad=0
texts_of_tests=$(mktemp)
trap 'rm -f "$texts_of_tests"' EXIT
if [ ${#testlibs[@]} -gt 0 ]; then
  for t in "${testlibs[@]}"; do strings -a "$t" >>"$texts_of_tests"; done
  for text in "${test_only_texts[@]}"; do
    if ! grep -qF -- "$text" "$texts_of_tests"; then
      echo "The test-only text \"$text\" is in no test library: the list in $0 is stale." >&2
      bad=1
    fi
  done
fi

binaries=0
for f in "${product[@]}"; do
  if is_elf "$f" || is_archive "$f"; then
    binaries=$((binaries + 1))
    # Dynamic symbols, and the full symbol table where the file has one (an archive's members).
    symbols=$( { nm -DC "$f" 2>/dev/null || true; nm -C "$f" 2>/dev/null || true; } |
                 grep -E -- "$test_symbol_pattern" | sed 's/^[0-9a-f]* *//' | sort -u | head -5 || true)
    if [ -n "$symbols" ]; then
      echo "$f names symbols of test code:" >&2
      echo "$symbols" | sed 's/^/    /' >&2
      bad=1
    fi
  fi
  texts=$(strings -a "$f" | grep -F "${test_only_texts[@]/#/-e}" | sort -u | head -3 || true)
  if [ -n "$texts" ]; then
    echo "$f carries texts of the test code:" >&2
    echo "$texts" | sed 's/^/    /' >&2
    bad=1
  fi
done

if [ $bad -ne 0 ]; then
  echo "The program users run holds test code (see above)." >&2
  exit 1
fi
echo "Release libraries: ${#product[@]} files of the program ($binaries binaries) hold no test switch," \
  "scripted answer, testing hook or text of the test code."
