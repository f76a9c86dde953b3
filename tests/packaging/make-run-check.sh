#!/usr/bin/env bash
# `make run` as the run command uses it, seen through `make -n` (nothing is
# installed, configured or started): the program is started from an absolute
# or a relative build folder alike, and a build folder already configured is
# not configured again at every start (the build re-runs CMake by itself when
# a CMakeLists.txt changes).
# Usage: make-run-check.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
plan() { make -s -n -C "$source_dir" run "$@"; }
# (grep without -q: -q would end the pipe early, which pipefail counts as failure)

[ "$(plan BUILD="$here/abs" | tail -n1)" = "$here/abs/bin/pendix" ] ||
  fail "BUILD=$here/abs starts '$(plan BUILD="$here/abs" | tail -n1)'"
[ "$(plan BUILD=some/rel | tail -n1)" = "$source_dir/some/rel/bin/pendix" ] ||
  fail "BUILD=some/rel starts '$(plan BUILD=some/rel | tail -n1)'"

# Not configured yet: configure, build, start.
plan BUILD="$here/new" | grep '^cmake -S \. -B '"$here/new"' ' >/dev/null ||
  fail "a new build folder is not configured: $(plan BUILD="$here/new")"
# Configured: build (which is nothing when all is built) and start.
mkdir -p "$here/done"
touch "$here/done/build.ninja"
! plan BUILD="$here/done" | grep '^cmake -S' >/dev/null ||
  fail "a configured build folder is configured again: $(plan BUILD="$here/done")"
plan BUILD="$here/done" | grep "^cmake --build $here/done " >/dev/null ||
  fail "a configured build folder is not built: $(plan BUILD="$here/done")"
echo "ok: make run starts the program from any build folder, configuring it once"
