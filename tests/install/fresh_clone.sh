#!/usr/bin/env bash
# What a newcomer does, on what is committed: clone the repository, run
# scripts/run (here headless: the menu comes up and is left), then the
# README's install step, `cmake --install build`, into a temporary prefix,
# and check what it installed. Then a planted compile error: scripts/run
# must stop on it, show it, and stay short.
#
#   fresh_clone.sh [REPOSITORY]   (default: the repository this script is in)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="${1:-$(git -C "$here" rev-parse --show-toplevel)}"
fail() { echo "fresh_clone: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$repo" "$work/korview"
cat >"$work/quit.kvs" <<'KVS'
wait 3000
expect Main Menu
key Alt-X
key y
KVS

cd "$work/korview"
scripts/run --headless --script "$work/quit.kvs" >"$work/run.out" 2>&1 || { cat "$work/run.out" >&2; fail "scripts/run failed"; }
cat "$work/run.out"
cmake --install build --prefix "$work/prefix" >/dev/null
"$here/check_installed.sh" "$work/prefix" build/demo

echo '#error planted for the test' >>src/app/main.cpp
if scripts/run --headless --script "$work/quit.kvs" >"$work/broken.out" 2>&1; then
  fail "scripts/run went on after a compile error"
fi
grep -q 'error: #error planted for the test' "$work/broken.out" || { cat "$work/broken.out" >&2; fail "scripts/run did not show the error"; }
if [ "$(wc -l <"$work/broken.out")" -gt 20 ]; then
  cat "$work/broken.out" >&2
  fail "scripts/run printed more than the progress and the first error"
fi
echo "fresh clone: scripts/run, cmake --install and a failed build as expected"
