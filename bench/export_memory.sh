#!/usr/bin/env bash
# Peak resident memory of korview --export with the largest map
# (bench/largest_map.sh) at magnification 5, against the size of the
# picture: the picture is drawn piece by piece and written as its rows are
# finished, so the memory stays near that of one piece. Prints
#   export at magnification 5, largest map: 10916 x 5321 pixels, 66.0 MB, 1.19 bytes a pixel
# KV_BUILD_DIR names the build folder (default build). Exit status 1 when
# the figure reaches the limit of 2 bytes a pixel, 2 when the run failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
kv_packages+=(time)  # /usr/bin/time -v reports the peak resident set
kv_install_deps
build="$(realpath -m "${KV_BUILD_DIR:-$root/build}")"
limit=2 mag=5

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(kv_jobs)" --target korview kvmake demo_world >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "export_memory: $*" >&2; exit 2; }

"$root/bench/largest_map.sh" >"$work/big.kvm"
mkdir "$work/drive"
cp "$build/demo/"* "$work/drive/"
"$build/tools/kvmake/kvmake" -o "$work/drive" "$work/big.kvm" >/dev/null || fail "kvmake could not write the map"

status=0
(cd "$work" && /usr/bin/time -v -o "$work/time.txt" "$build/src/app/korview" --drive "C=$work/drive" \
   --export "$work/drive/BIG.kom" --out "$work/big.png" --mag $mag -- /NOTES=1074 /LINKS=255) >"$work/korview.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the export ended with status $status: $(tail -n 3 "$work/korview.log")"

# "FILE: W x H pixels, magnification N"
read -r width height < <(sed -n 's/.*: \([0-9]*\) x \([0-9]*\) pixels.*/\1 \2/p' "$work/korview.log")
[ -n "${width:-}" ] || fail "no picture size in: $(cat "$work/korview.log")"
kb="$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$work/time.txt")"
[ -n "$kb" ] || fail "no peak resident set in the report of /usr/bin/time"
awk -v kb="$kb" -v w="$width" -v h="$height" -v mag=$mag -v limit=$limit 'BEGIN {
  perPixel = kb * 1024 / (w * h)
  printf "export at magnification %d, largest map: %d x %d pixels, %.1f MB, %.2f bytes a pixel\n", mag, w, h, kb / 1024, perPixel
  if (perPixel >= limit) { printf "  not under the limit of %d bytes a pixel\n", limit > "/dev/stderr"; exit 1 }
}'
