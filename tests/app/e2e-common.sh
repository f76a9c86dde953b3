# Shared by the end-to-end scripts: a private Xvfb for this test alone (so
# keys and windows of tests running in parallel never mix) and small waits.
set -euo pipefail

E2E_TMP=$(mktemp -d)
# The program remembers its dialog's switches: each test starts from its own
# empty settings folder, never the user's.
export XDG_CONFIG_HOME="$E2E_TMP/config"
XVFB_PID=""
APP_PID=""

e2e_cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$E2E_TMP/app.err" ] && { echo "--- program stderr:" >&2; cat "$E2E_TMP/app.err" >&2; }
  [ -s "$E2E_TMP/xvfb.log" ] && { echo "--- Xvfb on ${DISPLAY:-}:" >&2; cat "$E2E_TMP/xvfb.log" >&2; }
  exit 1
}

# Xvfb picks a free display itself (-displayfd), but two servers starting at
# the same moment can break each other's socket, so starts are taken one at a
# time (a lock shared by these scripts) and the server is checked.
start_xvfb() {
  exec 4>"${TMPDIR:-/tmp}/pendix-e2e-xvfb.lock"
  flock 4
  for _ in 1 2 3 4 5; do
    rm -f "$E2E_TMP/display"
    # -noreset: without it the server resets whenever its last client leaves
    # (the check below), and a client connecting during the reset fails.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp -noreset \
      3>"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 200); do
      [ -s "$E2E_TMP/display" ] && break
      sleep 0.1
    done
    if [ -s "$E2E_TMP/display" ]; then
      export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
      if xdotool getdisplaygeometry >/dev/null 2>&1; then
        export SDL_VIDEODRIVER=x11
        flock -u 4
        return 0
      fi
    fi
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    sleep 0.5
  done
  fail "Xvfb did not start"
}

# start_app BINARY [OPTION...]: runs the program in the background, stdout/stderr kept.
start_app() {
  "$@" >"$E2E_TMP/app.out" 2>"$E2E_TMP/app.err" &
  APP_PID=$!
}

# windows_named PATTERN: ids of the program's windows whose name matches,
# shown or not (--all: both conditions, not either, which is xdotool's default).
windows_named() {
  xdotool search --all --pid "$APP_PID" --name "$1" 2>/dev/null || true
}

# wait_window PATTERN SECONDS: prints the first matching window id once that
# window is shown (keys and focus need a mapped window).
wait_window() {
  local id=""
  for _ in $(seq $(($2 * 10))); do
    id=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$APP_PID" 2>/dev/null || fail "program ended while waiting for '$1'"
    sleep 0.1
  done
  fail "no window named '$1' within $2 s"
}

# wait_main_window SECONDS: prints the main window's id once its caption shows the
# frame rate (it ends in " FPS]"), shown or not.
wait_main_window() {
  local main=""
  for _ in $(seq $(($1 * 10))); do
    for id in $(windows_named '^Pendix - '); do
      case "$(xdotool getwindowname "$id")" in
        *" FPS]") main=$id ;;
      esac
    done
    [ -n "$main" ] && { echo "$main"; return 0; }
    kill -0 "$APP_PID" 2>/dev/null || fail "program ended before showing the frame rate"
    sleep 0.1
  done
  fail "caption never showed ' FPS]' within $1 s"
}

# wait_exit SECONDS: waits for the program; its exit status lands in
# EXIT_STATUS (not printed: `wait` must run in this shell, not a subshell).
EXIT_STATUS=""
wait_exit() {
  for _ in $(seq $(($1 * 10))); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
      EXIT_STATUS=0
      wait "$APP_PID" || EXIT_STATUS=$?
      APP_PID=""
      return 0
    fi
    sleep 0.1
  done
  fail "program still running after $1 s"
}
