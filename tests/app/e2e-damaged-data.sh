#!/usr/bin/env bash
# The program's own data, damaged or missing, on a copy of the program and its
# data: a truncated model and a missing data folder each end the run with a
# message (on stderr, and in a message box) that names the full path and
# says the installation looks damaged; a missing
# logo texture costs one line and the scene runs on.
# Usage: e2e-damaged-data.sh PENDIX
source "$(dirname "$0")/e2e-common.sh"
start_xvfb

install_copy() { # FOLDER: the program with its data beside it, as the build has them
  mkdir -p "$1"
  cp "$PENDIX" "$1/pendix"
  cp -r "$(dirname "$PENDIX")/data" "$1/data"
}
PENDIX=$1

# expect_refusal WHAT TEXT...: the program, started in the background, writes
# a line holding every TEXT and "the installation looks damaged" on stderr.
expect_refusal() {
  local what=$1
  shift
  for _ in $(seq 600); do
    grep -q 'the installation looks damaged' "$E2E_TMP/app.err" 2>/dev/null && break
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  for text in "$@" "the installation looks damaged"; do
    grep -qF -- "$text" "$E2E_TMP/app.err" || fail "$what: no '$text' on stderr"
  done
  # SDL's message box cannot be found by xdotool here: the line on stderr
  # is what is checked, and the program is ended.
  pkill -KILL -P "$APP_PID" 2>/dev/null || true
  kill -KILL "$APP_PID" 2>/dev/null || true
  wait_exit 30
}

# A truncated frame model.
install_copy "$E2E_TMP/truncated"
chassis="$E2E_TMP/truncated/data/3ds/chassis.3ds"
head -c $(($(stat -c %s "$chassis") / 2)) "$chassis" >"$chassis.half"
mv "$chassis.half" "$chassis"
(cd / && exec "$E2E_TMP/truncated/pendix" --skip-dialog --windowed --no-sound) \
  >"$E2E_TMP/app.out" 2>"$E2E_TMP/app.err" &
APP_PID=$!
expect_refusal "truncated chassis.3ds" "$chassis: "

# No data folder anywhere the program looks.
mkdir -p "$E2E_TMP/nodata/bin" "$E2E_TMP/elsewhere"
cp "$PENDIX" "$E2E_TMP/nodata/bin/pendix"
(cd "$E2E_TMP/elsewhere" && exec "$E2E_TMP/nodata/bin/pendix" --no-sound) \
  >"$E2E_TMP/app.out" 2>"$E2E_TMP/app.err" &
APP_PID=$!
expect_refusal "no data folder" "$E2E_TMP/nodata/bin/data" "$E2E_TMP/nodata/share/pendix/data" \
  "$E2E_TMP/elsewhere/data"
[ -z "$(windows_named '^Pendix - Configuration$')" ] || fail "the dialog opened without data"

# No logo texture: one line, and the toy runs.
install_copy "$E2E_TMP/nologo"
rm "$E2E_TMP/nologo/data/textures/newtonstrip.tga"
start_app "$E2E_TMP/nologo/pendix" --skip-dialog --windowed --no-sound
main=$(wait_main_window 60)
[ "$(grep -c 'logo' "$E2E_TMP/app.err")" = 1 ] || fail "not one line about the logo"
grep -qF "$E2E_TMP/nologo/data/textures/newtonstrip.tga is missing; the installation looks damaged" \
  "$E2E_TMP/app.err" || fail "the logo line does not name the file"
xdotool windowfocus "$main"
xdotool key Escape
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "status $EXIT_STATUS after Esc without a logo"
echo "ok: damaged and missing data named with full paths"
