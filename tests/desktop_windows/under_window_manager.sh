#!/usr/bin/env bash
# Runs a test program on an X server of its own (Xvfb on a display number that is free now)
# with openbox as the window manager, on the toolkit's X11 platform; with --no-window-manager
# first, on the bare server.
# Usage: under_window_manager.sh [--no-window-manager] PROGRAM [ARGUMENTS...]
set -u
manager=1
if [ "${1:-}" = "--no-window-manager" ]; then
  manager=0
  shift
fi
for tool in Xvfb openbox xprop xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "desktop window tests: '$tool' is not installed; scripts/deps.sh installs it (xvfb, openbox, x11-utils, xdotool)" >&2
    exit 1
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/qlm-desktop.XXXXXX")
xpid=
wmpid=
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

# The server chooses a free display itself and writes its number when it takes connections.
# The server and the window manager are waited for until they answer; the minute is only the
# bound of one that never does (a busy machine starts them in a few seconds).
# A server of another test that is just ending can take the new one's socket with it, so a
# server that no client can reach is started again, up to three times.
start_server() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 1 2400); do
    [ -s "$work/display" ] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.025
  done
  if [ ! -s "$work/display" ]; then
    echo "desktop window tests: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$work/display")"
  [ "$manager" = 0 ] && { xprop -root >/dev/null 2>&1; return $?; }
  HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wmpid=$!
  for _ in $(seq 1 2400); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wmpid" 2>/dev/null || break
    sleep 0.025
  done
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "desktop window tests: openbox did not start on $DISPLAY:" >&2
    cat "$work/openbox.log" >&2
    return 1
  fi
}
started=0
for attempt in 1 2 3; do
  if start_server; then started=1; break; fi
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  wmpid=
  xpid=
  [ "$attempt" -lt 3 ] && echo "desktop window tests: starting the X server again" >&2
done
[ "$started" = 1 ] || exit 1

# The test program alone runs under the open guard, when the test gives one (QLM_OPEN_GUARD).
if [ -n "${QLM_OPEN_GUARD:-}" ]; then
  LD_PRELOAD="$QLM_OPEN_GUARD" QT_QPA_PLATFORM=xcb "$@"
else
  QT_QPA_PLATFORM=xcb "$@"
fi
