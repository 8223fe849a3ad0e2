#!/usr/bin/env bash
# Checks that every include points down or sideways: a file may include the headers of its own
# floor and of the floors below it, never of a floor above. The floors, from the bottom:
#   0 platform/             our layer over the toolkit and the system
#   1 common/               the shared library
#   2 app/stored_settings/  the program-wide settings and run-time state
#   3 app/document/         the document: recording, tables, analysis, settings file
#   4 app/widgets/          the controls and panels that the windows share
#   5 the windows:          app/frame raw settings trend workspace video results scoring
#   6 the application:      app/application/ and the files directly in app/
# Every include form is read: quoted with or without a folder ("x.h", "app/frame/x.h"),
# relative ("../frame/x.h") and angle-bracketed (<app/frame/x.h>). Each is resolved as the
# compiler does (a quoted name beside the including file first, then from the source root) to
# a file of the tree; names that are no file of the tree (the system's, the toolkit's) are left
# alone. Prints each include that runs up and fails when there is one. Run from anywhere; an
# optional argument names another source root.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

files=$(mktemp)
trap 'rm -f "$files"' EXIT
find platform common app -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inc' \) 2>/dev/null |
  sed 's|^\./||' | sort >"$files"
if [ ! -s "$files" ]; then
  echo "No sources under $root." >&2
  exit 1
fi

# Every include of a source file as "file:line:text"; the tree's files are read first.
# (grep finds none in a tree without includes: not a fault.)
tr '\n' '\0' <"$files" |
  { xargs -0 grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' || true; } |
  awk -F: -v list="$files" '
    BEGIN { while ((getline f < list) > 0) exists[f] = 1 }
    function floor_of(path) {
      if (path ~ /^platform\//) return 0
      if (path ~ /^common\//) return 1
      if (path ~ /^app\/stored_settings\//) return 2
      if (path ~ /^app\/document\//) return 3
      if (path ~ /^app\/widgets\//) return 4
      if (path ~ /^app\/(frame|raw|settings|trend|workspace|video|results|scoring)\//) return 5
      if (path ~ /^app\//) return 6
      return -1
    }
    # The path with "." and ".." taken out; "" when it runs above the root.
    function normal(path,   n, parts, out, depth, i, result) {
      n = split(path, parts, "/")
      depth = 0
      for (i = 1; i <= n; ++i) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") {
          if (depth == 0) return ""
          --depth
          continue
        }
        out[++depth] = parts[i]
      }
      result = ""
      for (i = 1; i <= depth; ++i) result = result (i > 1 ? "/" : "") out[i]
      return result
    }
    {
      file = $1
      line = $2
      text = $0
      sub(/^[^:]*:[^:]*:/, "", text)
      sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", text)
      quoted = substr(text, 1, 1) == "\""
      name = substr(text, 2)
      if (quoted) sub(/".*$/, "", name)
      else sub(/>.*$/, "", name)
      dir = file
      sub(/\/[^\/]*$/, "", dir)
      target = ""
      if (quoted) {
        c = normal(dir "/" name)
        if (c != "" && (c in exists)) target = c
      }
      if (target == "") {
        c = normal(name)
        if (c != "" && (c in exists)) target = c
      }
      if (target == "") next            # not a file of the tree
      own = floor_of(file)
      their = floor_of(target)
      if (own < 0 || their < 0) next
      if (their > own) {
        printf "%s:%s includes %s (%s), a floor above its own\n", file, line, name, target > "/dev/stderr"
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
