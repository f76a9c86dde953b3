#!/usr/bin/env bash
# `make uninstall` after an install into a DESTDIR (as `make install` does it):
# a package built in between (as `make package` does it) leaves the install's
# manifest alone; uninstall then removes every installed file and the
# program's own data folders, but not a file the user put there, nor the
# shared folders; a second uninstall names the files already gone; without a
# manifest it refuses with one clear line. `make package` installs only the
# package set (seen through make -n).
# Usage: uninstall-check.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
dest="$here/dest"
manifest="$build/install_manifest.txt"

make -s -n -C "$source_dir" package BUILD="$build" >"$here/plan"
grep -q '^bash scripts/install-deps package$' "$here/plan" ||
  fail "make package does not ask for the package set: $(cat "$here/plan")"
! grep -q '^bash scripts/install-deps test' "$here/plan" || fail "make package installs the test set"

DESTDIR="$dest" cmake --install "$build" --prefix /usr/local >"$here/install.log" ||
  fail "cmake --install failed: $(cat "$here/install.log")"
cp "$manifest" "$here/manifest"
[ "$(grep -c . "$here/manifest")" -gt 10 ] || fail "the manifest lists too little: $(cat "$here/manifest")"
while read -r path || [ -n "$path" ]; do # (the manifest has no final newline)
  [ -f "$dest$path" ] || fail "the manifest names a file the install did not write: $path"
done <"$here/manifest"
(cd "$build" && cpack -G DEB -B "$here/package") >"$here/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$here/cpack.log")"
cmp -s "$manifest" "$here/manifest" ||
  fail "packaging replaced the install's manifest: $(head -n3 "$manifest")"

echo mine >"$dest/usr/local/share/pendix/data/notes.txt"
make -s -C "$source_dir" uninstall BUILD="$build" DESTDIR="$dest" >"$here/uninstall.out" 2>&1 ||
  fail "make uninstall failed: $(cat "$here/uninstall.out")"
while read -r path || [ -n "$path" ]; do # (the manifest has no final newline)
  [ ! -e "$dest$path" ] || fail "still installed: $path"
done <"$here/manifest"
left=$(cd "$dest" && find . -type f | sed 's|^\./||')
[ "$left" = usr/local/share/pendix/data/notes.txt ] || fail "files left after uninstall: $left"
[ -z "$(cd "$dest" && find usr/local/share/pendix -mindepth 2 -type d)" ] ||
  fail "emptied data folders left: $(cd "$dest" && find usr/local/share/pendix -type d)"
[ -d "$dest/usr/local/bin" ] && [ -d "$dest/usr/local/share/applications" ] ||
  fail "uninstall removed a shared folder"
rm "$dest/usr/local/share/pendix/data/notes.txt"

# Again: each file named as already gone, and the now empty folders removed.
make -s -C "$source_dir" uninstall BUILD="$build" DESTDIR="$dest" >"$here/again.out" 2>&1 ||
  fail "a second make uninstall failed: $(cat "$here/again.out")"
[ "$(grep -c 'Already gone' "$here/again.out")" = "$(grep -c . "$here/manifest")" ] ||
  fail "a second uninstall does not name each file gone: $(cat "$here/again.out")"
[ ! -e "$dest/usr/local/share/pendix" ] || fail "share/pendix stays once empty"

status=0
make -s -C "$source_dir" uninstall BUILD="$here/never-built" >"$here/none.out" 2>&1 || status=$?
# (CMake wraps its error message: read it as one line)
[ "$status" != 0 ] && tr -s ' \n' ' ' <"$here/none.out" |
  grep -q "Nothing to uninstall: .*install_manifest.txt does not exist" ||
  fail "without a manifest: status $status, $(cat "$here/none.out")"
echo "ok: $(grep -c . "$here/manifest") files installed and uninstalled; packaging kept the manifest"
