#!/usr/bin/env bash
# Dialog code reads no number from text by itself: the lenient C readers (strtod, atof, atoi,
# strtol, sscanf, std::stod ...) take "5000abc" as 5000 and "abc" as 0. Numbers typed into
# dialogs are checked by the platform's declared field checks and read with NumberOf /
# WholeNumberOf (app/document/typed_numbers.h). Only the files listed below, which parse
# file formats or the command line, may keep such a reader.
set -euo pipefail
cd "$(dirname "$0")/.."

allowed=(
  app/frame/command_line.cpp       # the program's switches, read as the command line gives them
  app/frame/file_version_info.cpp  # the version resource's language and code page pairs
)

pattern='\b(strtod|strtof|strtold|atof|atoi|atol|atoll|strtol|strtoul|strtoll|strtoull|sscanf|std::sto(d|f|i|l|ul|ll|ull|ld))[[:space:]]*\('
found=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  code=${rest#*:}
  # Comments that name a reader are not reads.
  [[ $code =~ ^[[:space:]]*// ]] && continue
  keep=0
  for a in "${allowed[@]}"; do [[ $file == "$a" ]] && keep=1; done
  if [[ $keep == 0 ]]; then
    echo "loose number read: $hit" >&2
    found=1
  fi
done < <(grep -rnE "$pattern" app --include='*.cpp' --include='*.h' || true)

if [[ $found != 0 ]]; then
  echo "Read numbers with NumberOf / WholeNumberOf (app/document/typed_numbers.h) and declare the field." >&2
  exit 1
fi
echo "no loose number reads in app/"
