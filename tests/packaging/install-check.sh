#!/usr/bin/env bash
# Installs the build into a DESTDIR below the build folder (prefix /usr) and
# checks what landed there: exactly the expected files, a valid desktop entry
# and AppStream file, a manual page that renders without warnings, icons of
# the right sizes; then starts the installed program from / under its own
# Xvfb with --skip-dialog, waits for its frame rate and ends it with Esc.
# Usage: install-check.sh BUILD_DIR EXPECTED_FILES
source "$(dirname "$0")/../app/e2e-common.sh"
build=$1
expected=$2
dest="$build/install-test"
rm -rf "$dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$E2E_TMP/install.log" ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"

(cd "$dest" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$E2E_TMP/files"
LC_ALL=C sort "$expected" | diff -u - "$E2E_TMP/files" >&2 || fail "installed files differ (- expected, + installed)"

share="$dest/usr/share"
desktop-file-validate "$share/applications/org.pendix.Pendix.desktop" >&2 ||
  fail "desktop-file-validate refused the desktop entry"
# Pendix has no web page, so the file names none: AppStream 1.0 (Debian 13)
# warns about that and then calls the file failed. That warning is accepted;
# any error and any other warning is not.
appstream_status=0
appstreamcli validate --no-net "$share/metainfo/org.pendix.Pendix.metainfo.xml" \
  >"$E2E_TMP/appstream.txt" 2>&1 || appstream_status=$?
cat "$E2E_TMP/appstream.txt" >&2
if [ "$appstream_status" -ne 0 ]; then
  refused=$(grep -E '^[EW]: ' "$E2E_TMP/appstream.txt" | grep -v ':~: url-homepage-missing$' || true)
  if [ -n "$refused" ] || ! grep -q '^W: .*url-homepage-missing$' "$E2E_TMP/appstream.txt"; then
    fail "appstreamcli refused the AppStream file"
  fi
fi

MANWIDTH=80 man --warnings -l "$share/man/man6/pendix.6" >"$E2E_TMP/man.txt" 2>"$E2E_TMP/man.err" ||
  fail "man -l failed: $(cat "$E2E_TMP/man.err")"
[ ! -s "$E2E_TMP/man.err" ] || fail "the manual page renders with warnings: $(cat "$E2E_TMP/man.err")"
for word in NAME SYNOPSIS OPTIONS MOUSE KEYS FILES --skip-dialog --windowed --no-shadows \
  --no-reflections --no-glsl --no-sound --demo --version "PHYSICS PANEL" pendix.conf; do
  grep -q -- "$word" "$E2E_TMP/man.txt" || fail "the manual page has no '$word'"
done

# PNG: the signature, then width and height as big-endian words in the header.
for size in 48 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/org.pendix.Pendix.png"
  signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x$h, expected ${size}x$size"
done

start_xvfb
cd /
start_app "$dest/usr/bin/pendix" --skip-dialog
main=$(wait_main_window 60)
xdotool windowfocus "$main"
xdotool key Escape
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "the installed program exited with $EXIT_STATUS after Esc"
echo "ok: $(wc -l <"$E2E_TMP/files") files, entries valid, installed program ran from / and ended with 0"
