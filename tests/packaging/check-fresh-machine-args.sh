#!/usr/bin/env bash
# scripts/check-fresh-machine refuses a --cache without a folder before it does
# anything: status 2, one line, no folder made, no root made, nothing mounted.
# (The run itself needs root and minutes; the README shows its figures.)
# Usage: check-fresh-machine-args.sh SOURCE_DIR
set -euo pipefail
script="$(cd "$1" && pwd)/scripts/check-fresh-machine"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
here=$(mktemp -d)
fakes=$(mktemp -d)
trap 'rm -rf "$here" "$fakes"' EXIT
cd "$here"
# Should the check ever come too late, the script stops at its root check
# instead of building a root: `id` says this is not root.
printf '#!/bin/sh\necho 1000\n' >"$fakes/id"
chmod +x "$fakes/id"
before=$(ls /var/tmp | grep -c '^pendix-fresh' || true)
for args in "--cache" "--run --cache" "--cache --run" "--cache --keep" "--cache -x"; do
  status=0
  # shellcheck disable=SC2086
  err=$(PATH="$fakes:$PATH" bash "$script" $args 2>&1 >/dev/null) || status=$?
  [ "$status" = 2 ] || fail "'$args': status $status, expected 2 ($err)"
  [ "$err" = "check-fresh-machine: --cache needs a folder" ] || fail "'$args': said '$err'"
  [ -z "$(ls -A "$here")" ] || fail "'$args' made $(ls -A "$here")"
done
after=$(ls /var/tmp | grep -c '^pendix-fresh' || true)
[ "$before" = "$after" ] || fail "a root or work folder was made under /var/tmp"
echo "ok: --cache without a folder is refused before anything runs"
