#!/usr/bin/env bash
# Checks that every include points down or sideways: a file may include the headers of its own
# floor and of the floors below it, never of a floor above. The floors, from the bottom:
#   0 platform/             our layer over the toolkit and the system
#   1 common/               the shared library
#   2 app/stored_settings/  the program-wide settings and run-time state
#   3 app/document/         the document: recording, tables, analysis, settings file
#   4 the windows:          app/frame raw settings trend workspace video results scoring
#   5 the application:      app/application/ and the files directly in app/
# Prints each include that runs up and fails when there is one. Run from anywhere; an optional
# argument names another source root.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# Every quoted include of a source file as "file:line:text", floors compared in one pass.
find platform common app -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null |
  xargs -0 grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' |
  awk -F: '
    function floor_of(path) {
      if (path ~ /^platform\//) return 0
      if (path ~ /^common\//) return 1
      if (path ~ /^app\/stored_settings\//) return 2
      if (path ~ /^app\/document\//) return 3
      if (path ~ /^app\/(frame|raw|settings|trend|workspace|video|results|scoring)\//) return 4
      if (path ~ /^app\//) return 5
      return -1
    }
    {
      file = $1
      text = $0
      sub(/^[^"]*"/, "", text)
      sub(/".*$/, "", text)
      if (text !~ /\//) next            # a file beside it: the same floor
      own = floor_of(file)
      their = floor_of(text)
      if (own < 0 || their < 0) next
      if (their > own) {
        printf "%s:%s includes %s, a floor above its own\n", file, $2, text > "/dev/stderr"
        bad = 1
      }
    }
    END {
      if (bad) {
        print "Includes that run up a floor were found (see above)." > "/dev/stderr"
        exit 1
      }
      print "Floors: every include points down or sideways."
    }'
