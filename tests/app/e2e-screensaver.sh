#!/usr/bin/env bash
# The program as an X11 screensaver, with a test-only client standing in for
# the daemon (nothing is installed): on the root window of a fresh server;
# into a GLX window given by --window-id, also when it grows to 320 x 240;
# given by XSCREENSAVER_WINDOW with -root; ended by SIGTERM,
# SIGINT, by destroying the host and by the display going away, each with
# status 0 (the time each took
# is printed; allowed here: 5 s, for a loaded machine). Pendix makes no window
# of its own. A window id that names no window ends it with status 1 and one
# line on stderr, no dialog. A host visual without stencil or depth bits gets
# the view drawn off-screen, with shadows, and a word of it on stderr. A host
# unmapped when adopted is drawn once it is mapped, and again after an unmap
# and a map.
# Usage: e2e-screensaver.sh PENDIX GLX_HOST_WINDOW ARTIFACTS
source "$(dirname "$0")/e2e-common.sh"
pendix=$1
client=$2
artifacts=$3
mkdir -p "$artifacts"
start_xvfb
# Seen from the server, not from SDL: the windows below the root.
children() { xwininfo -root -children | grep -c '^ *0x' || true; }

# poll_capture FILTER SECONDS CMD...: runs CMD (which prints "filled=F
# colours=N size=WxH quadrant=Q common=C") until FILTER (an awk condition on
# f, c, s, q and m, the share of the most common colour) holds; prints the line.
poll_capture() {
  local condition=$1 seconds=$2 line=""
  shift 2
  for _ in $(seq $((seconds * 4))); do
    line=$("$@" || true)
    if echo "$line" | awk -F'[= ]' "{ f = \$2; c = \$4; s = \$6; q = \$8; m = \$10 } END { exit !($condition) }"; then
      echo "$line"
      return 0
    fi
    [ -z "$APP_PID" ] || kill -0 "$APP_PID" 2>/dev/null || fail "pendix ended early; last capture: $line"
    sleep 0.25
  done
  fail "no capture with $condition within $seconds s; last: $line"
}

# stop_and_time HOW SECONDS: HOW is a signal name or "destroy"; the
# milliseconds until pendix was gone land in STOP_MS, its status in
# EXIT_STATUS (not printed: `wait` must run in this shell).
stop_and_time() {
  local start end
  start=$(date +%s%N)
  case "$1" in
  destroy) host_say destroy >/dev/null ;;
  *) kill -s "$1" "$APP_PID" ;;
  esac
  while kill -0 "$APP_PID" 2>/dev/null; do
    [ $((($(date +%s%N) - start) / 1000000)) -lt $(($2 * 1000)) ] || fail "still running $2 s after $1"
    sleep 0.01
  done
  end=$(date +%s%N)
  EXIT_STATUS=0
  wait "$APP_PID" || EXIT_STATUS=$?
  APP_PID=""
  STOP_MS=$(((end - start) / 1000000))
}

HOST_PID=""
start_host() {
  coproc HOST { exec "$client" "$@" 2>"$E2E_TMP/host.err"; }
  HOST_PID=$HOST_PID
  read -r -t 20 -u "${HOST[0]}" HOST_ID || fail "the host client gave no window id: $(cat "$E2E_TMP/host.err")"
}
host_say() {
  local reply=""
  echo "$*" >&"${HOST[1]}"
  read -r -t 20 -u "${HOST[0]}" reply || fail "the host client did not answer '$*'"
  echo "$reply"
}
stop_host() {
  exec {HOST[1]}>&-
  wait "$HOST_PID" 2>/dev/null || true
}
check_stderr() {
  ! grep -v '^pendix: effects: ' "$E2E_TMP/app.err" | grep -q . ||
    fail "$1: stderr has more than the effects line: $(cat "$E2E_TMP/app.err")"
}

# 1. --root on a fresh server.
before=$(children)
start_app "$pendix" --root
root_line=$(poll_capture "f > 0.99 && c > 200" 60 "$client" --root "$artifacts/root.png")
[ "$(children)" = "$before" ] || fail "--root: pendix made a window of its own"
stop_and_time TERM 5
root_ms=$STOP_MS
[ "$EXIT_STATUS" = 0 ] || fail "--root: status $EXIT_STATUS after SIGTERM"
check_stderr "--root"

# 2. --window-id: the cradle in the host's capture; the host destroyed under it.
start_host 640 480
before=$(children)
start_app "$pendix" --window-id "$HOST_ID"
capture_line=$(poll_capture "f > 0.99 && c > 200 && m < 0.05" 60 host_say capture "$artifacts/host-640x480.png")
[ "$(children)" = "$before" ] || fail "--window-id: pendix made a window of its own"
stop_and_time destroy 5
destroy_ms=$STOP_MS
[ "$EXIT_STATUS" = 0 ] || fail "status $EXIT_STATUS after the host was destroyed"
check_stderr "host destroyed"
stop_host

# 3. The host grown from 200 x 150 to 320 x 240 (a view that kept the old size
# would leave the top and right cleared, or the host's fill), then SIGTERM.
start_host 200 150
start_app "$pendix" --window-id "$(printf '%d' "$HOST_ID")" # decimal this time
poll_capture "f > 0.99 && m < 0.05" 60 host_say capture "$artifacts/host-200x150.png" >/dev/null
host_say resize 320 240 >/dev/null
resize_line=$(poll_capture "s == \"320x240\" && f > 0.99 && q > 100 && m < 0.05" 10 host_say capture "$artifacts/host-320x240.png")
stop_and_time TERM 5
term_ms=$STOP_MS
[ "$EXIT_STATUS" = 0 ] || fail "--window-id: status $EXIT_STATUS after SIGTERM"
[ "$(host_say size)" = "320 240" ] || fail "pendix changed the host's size"
check_stderr "--window-id"
stop_host

# 4. XSCREENSAVER_WINDOW with the daemon's spelling -root, ended by SIGINT.
start_host 400 300
XSCREENSAVER_WINDOW=$HOST_ID start_app "$pendix" -root -fps
poll_capture "f > 0.99" 60 host_say capture "$artifacts/host-environment.png" >/dev/null
stop_and_time INT 5
int_ms=$STOP_MS
[ "$EXIT_STATUS" = 0 ] || fail "status $EXIT_STATUS after SIGINT"
stop_host

# 5. A host visual without stencil bits, or without depth and stencil bits,
# is drawn off-screen, with the target's own buffers, and copied: shadows on.
# Each says so on stderr. (host_shadows_gl_tests compares the pictures.)
# host_visual_case KIND WHAT-IT-LACKS
host_visual_case() {
  start_host 400 300 "$1"
  start_app "$pendix" --window-id "$HOST_ID"
  poll_capture "f > 0.99 && m < 0.05" 60 host_say capture "$artifacts/host-$1.png" >/dev/null
  stop_and_time TERM 5
  [ "$EXIT_STATUS" = 0 ] || fail "$1: status $EXIT_STATUS after SIGTERM"
  grep -q "^pendix: the window to draw into has $2: the view is drawn off-screen" "$E2E_TMP/app.err" ||
    fail "$1: stderr does not say so: $(cat "$E2E_TMP/app.err")"
  grep -q "^pendix: effects: shadows on," "$E2E_TMP/app.err" ||
    fail "$1: shadows are not on: $(cat "$E2E_TMP/app.err")"
  stop_host
}
host_visual_case no-stencil 'no stencil buffer'
host_visual_case no-depth 'no depth or stencil buffer'

# 5b. A host unmapped when pendix adopts it: drawn once mapped; unmapped and
# mapped again (the server then fills it with its background), drawn again.
start_host 320 240 '' unmapped
start_app "$pendix" --window-id "$HOST_ID"
sleep 2 # adopted and running, with nothing to draw into
kill -0 "$APP_PID" 2>/dev/null || fail "pendix ended on an unmapped host"
host_say map >/dev/null
poll_capture "f > 0.99 && c > 200 && m < 0.05" 30 host_say capture "$artifacts/host-mapped.png" >/dev/null
host_say unmap >/dev/null
host_say map >/dev/null
poll_capture "f > 0.99 && c > 200 && m < 0.05" 30 host_say capture "$artifacts/host-mapped-again.png" >/dev/null
stop_and_time TERM 5
[ "$EXIT_STATUS" = 0 ] || fail "unmapped host: status $EXIT_STATUS after SIGTERM"
stop_host

# 6. An id that names no window: status 1, one line (no X error line before it), no dialog.
status=0
timeout 20 "$pendix" --window-id 0x1ffffff0 >"$E2E_TMP/bad.out" 2>"$E2E_TMP/bad.err" || status=$?
[ "$status" = 1 ] || fail "status $status for a window that does not exist"
grep -q "0x1ffffff0" "$E2E_TMP/bad.err" || fail "the error does not name the id: $(cat "$E2E_TMP/bad.err")"
[ "$(cat "$E2E_TMP/bad.err")" = "pendix: Cannot draw into the window 0x1ffffff0: it does not exist" ] ||
  fail "not the one line: $(cat "$E2E_TMP/bad.err")"

# 7. The display goes away under it (last: the server is gone afterwards).
start_app "$pendix" -root
poll_capture "f > 0.99" 60 "$client" --root "$artifacts/root-before-display-gone.png" >/dev/null
start=$(date +%s%N)
kill "$XVFB_PID"
XVFB_PID=""
while kill -0 "$APP_PID" 2>/dev/null; do
  [ $((($(date +%s%N) - start) / 1000000)) -lt 5000 ] || fail "still running 5 s after the display went"
  sleep 0.01
done
gone_ms=$((($(date +%s%N) - start) / 1000000))
EXIT_STATUS=0
wait "$APP_PID" || EXIT_STATUS=$?
APP_PID=""
[ "$EXIT_STATUS" = 0 ] || fail "status $EXIT_STATUS when the display went away"

echo "root: $root_line; exit after SIGTERM ${root_ms} ms"
echo "host capture: $capture_line"
echo "host resized: $resize_line; exit after SIGTERM ${term_ms} ms"
echo "host destroyed: exit after ${destroy_ms} ms"
echo "XSCREENSAVER_WINDOW with -root: exit after SIGINT ${int_ms} ms"
echo "display gone: exit after ${gone_ms} ms"
echo "ok: all cases ended with status 0; pictures in $artifacts"
