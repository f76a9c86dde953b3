#!/usr/bin/env bash
# The README's screensaver steps with Debian's own daemon (xscreensaver) on a
# private Xvfb: a throwaway account (the daemon refuses to run as root) gets
# the README's ~/.xscreensaver, with the built program first on its PATH; the
# daemon is activated and the cradle must be drawn on the screen, with
# shadows (the daemon's window has no stencil buffer unless xscreensaver-gl
# is installed); deactivated, no pendix process may be left.
# Needs root to make the account: without it the check is skipped (77).
# Usage: xscreensaver-check.sh PENDIX GLX_HOST_WINDOW README
source "$(dirname "$0")/../app/e2e-common.sh"
pendix=$1
client=$2
readme=$3
bindir=$(cd "$(dirname "$pendix")" && pwd)
[ "$(basename "$pendix")" = pendix ] || fail "the program must be called pendix: $pendix"
command -v xscreensaver >/dev/null && command -v xscreensaver-command >/dev/null ||
  fail "no xscreensaver (it is in the test set: bash scripts/install-deps test)"
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: making the daemon's account needs root (the daemon does not run as root)"
  exit 77
fi

user="pendix-xss-$$"
home=$(mktemp -d)
DAEMON_PID=""
saver_cleanup() {
  if [ -n "$DAEMON_PID" ]; then
    as_user xscreensaver-command -exit >/dev/null 2>&1 || true
    kill "$DAEMON_PID" 2>/dev/null || true
    wait "$DAEMON_PID" 2>/dev/null || true
  fi
  # userdel refuses while the account still has processes (the daemon's
  # helpers end a moment after it).
  for _ in $(seq 50); do
    pgrep -u "$user" >/dev/null 2>&1 || break
    sleep 0.1
  done
  userdel "$user" 2>/dev/null || echo "warning: the account $user could not be removed" >&2
  rm -rf "$home"
  e2e_cleanup
}
trap saver_cleanup EXIT
useradd --system --no-create-home --home-dir "$home" --shell /usr/sbin/nologin "$user" ||
  fail "useradd $user failed"
chown "$user" "$home"
chmod 755 "$home"
as_user() {
  runuser -u "$user" -- env -i HOME="$home" DISPLAY="$DISPLAY" PATH="$bindir:/usr/bin:/bin" "$@"
}

# The README's file: the indented block from "mode:" to the program line,
# without the block's indent.
awk '!on && /^ +mode:/ { on = 1; indent = match($0, /[^ ]/) }
     on { print substr($0, indent) }
     on && /pendix -root/ { exit }' "$readme" >"$home/.xscreensaver"
grep -q '^mode:' "$home/.xscreensaver" && grep -q 'pendix -root' "$home/.xscreensaver" ||
  fail "no ~/.xscreensaver block in the README: $(cat "$home/.xscreensaver")"
echo "fade: False" >>"$home/.xscreensaver" # no three-second fade before the program starts
chown "$user" "$home/.xscreensaver"

start_xvfb
if ! as_user test -x "$pendix"; then
  echo "SKIP: $user cannot run $pendix (a folder on its path is closed to other users)"
  exit 77
fi
as_user xscreensaver -no-splash -verbose >"$E2E_TMP/daemon.log" 2>&1 &
DAEMON_PID=$!
for _ in $(seq 100); do
  as_user xscreensaver-command -version >/dev/null 2>&1 && break
  kill -0 "$DAEMON_PID" 2>/dev/null || fail "the daemon ended: $(cat "$E2E_TMP/daemon.log")"
  sleep 0.2
done
as_user xscreensaver-command -activate >/dev/null 2>&1 || fail "xscreensaver-command -activate failed"

# The cradle on the screen: hardly any black left, many colours, no one colour dominating.
# (a capture of the whole screen takes CPU from the program: first its effects line, then 2 a second)
for _ in $(seq 200); do
  grep -q '^pendix: effects:' "$E2E_TMP/daemon.log" && break
  sleep 0.2
done
line=""
for _ in $(seq 60); do
  line=$("$client" --root "$E2E_TMP/screen.png" || true)
  echo "$line" | awk -F'[= ]' '{ exit !($2 > 0.99 && $4 > 200 && $10 < 0.05) }' && break
  sleep 0.5
done
echo "$line" | awk -F'[= ]' '{ exit !($2 > 0.99 && $4 > 200 && $10 < 0.05) }' ||
  fail "no cradle on the screen within 30 s of its start (last: $line); daemon log: $(tail -n 20 "$E2E_TMP/daemon.log")"
pgrep -u "$user" -x pendix >/dev/null || fail "the screen is drawn, but not by pendix"
effects=$(grep -m1 '^pendix: effects:' "$E2E_TMP/daemon.log" || true)
[[ "$effects" == "pendix: effects: shadows on,"* ]] ||
  fail "shadows are not on in the daemon's window: ${effects:-no effects line}"

as_user xscreensaver-command -deactivate >/dev/null 2>&1 || fail "xscreensaver-command -deactivate failed"
for _ in $(seq 50); do
  pgrep -u "$user" -x pendix >/dev/null || break
  sleep 0.2
done
! pgrep -u "$user" -x pendix >/dev/null || fail "a pendix process is left 10 s after deactivation"
echo "ok: the daemon ran pendix ($line); $effects; nothing left after deactivation"
