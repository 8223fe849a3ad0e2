#!/usr/bin/env bash
# Text of the document's data reaches the clipboard only through the gate of
# app/document/data_leaving.cpp (DataToClipboard), as a file's text reaches its file only
# through the text sink: a new output cannot put on the clipboard what an open window holds
# unconfirmed. Prints each call of the platform's clipboard writer elsewhere in the program and
# fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
found=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  code=${rest#*:}
  [[ $code =~ ^[[:space:]]*// ]] && continue
  [[ $file == app/document/data_leaving.cpp ]] && continue
  echo "clipboard written past the gate: $hit" >&2
  found=1
done < <(grep -rnE '\bSetClipboardText[[:space:]]*\(' app --include='*.cpp' --include='*.h' || true)
exit $found
