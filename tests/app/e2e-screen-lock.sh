#!/usr/bin/env bash
# The desktop's screen saver (and so the screen lock) while Pendix runs: the X
# server is set to start its saver after 2 s without input; with Pendix
# running and no option, it starts; with --keep-screen-on it does not. What SDL
# itself reports is read through the program's state file (PENDIX_STATE_FILE):
# "screensaver=allowed" or "screensaver=blocked". The panel's box, remembered
# in the settings file as keep-screen-on=true, keeps the screen on as the
# option does.
# Usage: e2e-screen-lock.sh PENDIX GLX_HOST_WINDOW
source "$(dirname "$0")/e2e-common.sh"
pendix=$1
client=$2
export PENDIX_STATE_FILE="$E2E_TMP/state"
start_xvfb
"$client" --saver-timeout 2

# saver_after_idle: the server's saver state 4 s after the last input.
saver_after_idle() {
  xdotool mousemove 5 5 mousemove 10 10
  sleep 4
  "$client" --saver | sed -n 's/^saver=\([a-z]*\).*/\1/p'
}
# state KEY: the value the program last reported.
state() {
  for _ in $(seq 50); do
    [ -s "$PENDIX_STATE_FILE" ] && grep -q "^$1=" "$PENDIX_STATE_FILE" && break
    sleep 0.1
  done
  sed -n "s/^$1=//p" "$PENDIX_STATE_FILE"
}

conf="$XDG_CONFIG_HOME/pendix/pendix.conf"
results=""
for option in "" --keep-screen-on remembered; do
  rm -f "$PENDIX_STATE_FILE"
  if [ "$option" = remembered ]; then
    mkdir -p "$(dirname "$conf")"
    printf 'fullscreen=false\nshadows=true\nreflections=true\nglsl=true\nkeep-screen-on=true\n' >"$conf"
    start_app "$pendix" --skip-dialog --no-sound
  else
    # shellcheck disable=SC2086 # no option is no word
    start_app "$pendix" --skip-dialog --windowed --no-sound $option
  fi
  wait_main_window 60 >/dev/null
  reported=$(state screensaver)
  saver=$(saver_after_idle)
  case "$option" in
  "") want_reported=allowed want_saver=on ;;
  *) want_reported=blocked want_saver=off ;;
  esac
  [ "$reported" = "$want_reported" ] || fail "${option:-no option}: SDL reports '$reported', expected $want_reported"
  [ "$saver" = "$want_saver" ] || fail "${option:-no option}: the server's saver is '$saver', expected $want_saver"
  results="$results ${option:-(no option)}: SDL $reported, X saver $saver;"
  kill -TERM "$APP_PID"
  wait_exit 30
done
echo "ok:$results"
