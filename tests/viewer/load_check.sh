#!/usr/bin/env bash
# Runs one scripted viewer case once for each processor load given, with
# that many busy loops beside it, and fails unless every run gives the same
# exit status, output and files, byte for byte, as the first. A headless run
# must not depend on how fast the host is.
#
#   load_check.sh KORVIEW KVMAKE FIXTURE.kvm SCRIPT.kvs WORK LOAD...
set -euo pipefail
if [ "$#" -lt 6 ]; then
  echo "usage: load_check.sh KORVIEW KVMAKE FIXTURE SCRIPT WORK LOAD..." >&2
  exit 2
fi
korview="$1" kvmake="$2" fixture="$3" script="$4" work="$5"
shift 5

loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null || true; done
  loops=()
}
trap stop_loops EXIT

rm -rf "$work"
mkdir -p "$work"
first=""
for load in "$@"; do
  dir="$work/load$load"
  mkdir "$dir"
  "$kvmake" -o "$dir" "$fixture" >/dev/null
  cp "$script" "$dir/"
  for ((i = 0; i < load; ++i)); do
    sh -c 'while :; do :; done' &
    loops+=("$!")
  done
  status=0
  (cd "$dir" && "$korview" --headless --script "$(basename "$script")" >stdout.txt 2>stderr.txt) || status=$?
  stop_loops
  echo "$status" >"$dir/status.txt"
  echo "load $load: status $status, $(find "$dir" -type f | wc -l) files"
  if [ "$status" -ne 0 ]; then
    cat "$dir/stderr.txt" >&2
    echo "load_check: the run beside $load busy loops ended with status $status" >&2
    exit 1
  fi
  if [ -z "$first" ]; then
    first="$dir"
  elif ! diff -r "$first" "$dir" >/dev/null; then
    diff -r "$first" "$dir" >&2 || true
    echo "load_check: the run beside $load busy loops differs from the first" >&2
    exit 1
  fi
done
