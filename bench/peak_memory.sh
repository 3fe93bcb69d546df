#!/usr/bin/env bash
# Peak resident memory of the program with the largest map it can hold:
# 217 x 151 = 32767 locations with every layer in use, as many notes (1074,
# each 60 characters long) and links (255) as the capacities allow, drawn
# with the demo world's key and libraries. The map is written by kvmake into
# a temporary folder; the real program loads it through "Load File" in a
# headless run, draws it at several magnifications, shows the overview,
# scrolls and leaves. Prints
#   peak resident memory, largest map: 13.1 MB
# (MB of 1024 x 1024 bytes). KV_BUILD_DIR names the build folder (default
# build). Exit status 1 when the figure is over the 40 MB limit, 2 when the
# run failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
kv_packages+=(time)  # /usr/bin/time -v reports the peak resident set
kv_install_deps
build="${KV_BUILD_DIR:-$root/build}"
limit_mb=40

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(kv_jobs)" --target korview kvmake demo_world >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "peak_memory: $*" >&2; exit 2; }

"$root/bench/largest_map.sh" >"$work/big.kvm"
w=217 h=151 notes=1074 links=255

mkdir "$work/drive"
cp "$build/demo/"* "$work/drive/"
"$build/tools/kvmake/kvmake" -o "$work/drive" "$work/big.kvm" >/dev/null || fail "kvmake could not write the map"

# BIG sorts first in the "Load File" list. The waits give each redraw time
# (the clock moves 1 ms a poll, and a redraw polls once a location).
cat >"$work/largest.kvs" <<EOF
key Alt-L
key Enter
wait 3000
key 1
wait 20000
key Alt-Z
wait 20000
key Esc
wait 5000
key 4
wait 5000
key PgDn
wait 5000
key Up
wait 5000
key Left
wait 5000
key Alt-X
expect Current Locations $((w * h)) | Note entries $notes | Link entries $links
EOF

status=0
(cd "$work" && /usr/bin/time -v -o "$work/time.txt" "$build/src/app/korview" --headless \
   --script "$work/largest.kvs" --drive "C=$work/drive" -- /NOTES=$notes /LINKS=$links) \
   >"$work/korview.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the run ended with status $status: $(tail -n 3 "$work/korview.log")"

kb="$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$work/time.txt")"
[ -n "$kb" ] || fail "no peak resident set in the report of /usr/bin/time"
mb="$(awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }')"
echo "peak resident memory, largest map: $mb MB"
if [ "$kb" -ge $((limit_mb * 1024)) ]; then
  echo "  over the $limit_mb MB limit" >&2
  exit 1
fi
