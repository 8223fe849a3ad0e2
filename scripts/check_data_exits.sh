#!/usr/bin/env bash
# Text of the document's data reaches the clipboard only through the gate of
# app/document/data_leaving.cpp (DataToClipboard), as a file's text reaches its file only
# through the text sink: a new output cannot put on the clipboard what an open window holds
# unconfirmed. Prints each call of the platform's clipboard writer elsewhere in the program
# (comments aside) and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
calls=$(grep -rnE '\bSetClipboardText[[:space:]]*\(' app --include='*.cpp' --include='*.h' |
  grep -v '^app/document/data_leaving\.cpp:' | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true)
if [ -n "$calls" ]; then
  sed 's/^/clipboard written past the gate: /' <<<"$calls" >&2
  exit 1
fi
