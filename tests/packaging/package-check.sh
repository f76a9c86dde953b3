#!/usr/bin/env bash
# Builds the Debian package with CPack into a folder below the build folder and
# checks it: the files that an install below /usr puts in place, library
# dependencies (found by dpkg-shlibdeps) on SDL2, GLU, JPEG and Bullet, and
# what SDL opens at run time: libGL.so.1 (libgl1) and Mesa's GL driver.
# Usage: package-check.sh BUILD_DIR EXPECTED_FILES
set -euo pipefail
build=$1
expected=$2
out="$build/package-test"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out") >"$out.log" 2>&1 || fail "cpack failed: $(cat "$out.log")"
debs=("$out"/pendix_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "expected one pendix_*.deb in $out"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | LC_ALL=C sort >"$out/files"
LC_ALL=C sort "$expected" | diff -u - "$out/files" >&2 || fail "package files differ (- expected, + packaged)"

[ "$(dpkg-deb -f "$deb" Package)" = pendix ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 'libgl1([ ,]|$)' 'libgl1-mesa-dri' 'libglu1' libjpeg62-turbo 'libbullet'; do
  echo "$depends" | grep -Eq "(^|, )($library)" || fail "no dependency on $library in: $depends"
done
echo "ok: $(basename "$deb"): $(wc -l <"$out/files") files; Depends: $depends"
