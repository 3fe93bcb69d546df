#!/usr/bin/env bash
# Processor use of the window while the program waits for the user: once in
# the main menu and once in the viewer with a demo map on screen. Runs the
# real program in an SDL window on a virtual X display (Xvfb), measures the
# process's processor time from /proc over a quiet stretch and prints
#   idle, main menu: 0.3 % of one core
#   idle, viewer: 0.2 % of one core
# KV_BUILD_DIR names the build folder (default build); KV_IDLE_SECONDS the
# length of each measurement (default 10). Exit status 1 when a figure is
# over the 2 % limit, 2 when the measurement could not be made.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
kv_packages+=(xvfb xdotool x11-apps)  # x11-apps: xwd, to see when the picture settles
kv_install_deps
build="${KV_BUILD_DIR:-$root/build}"
seconds="${KV_IDLE_SECONDS:-10}"
limit=2

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(kv_jobs)" --target korview demo_world >/dev/null

work="$(mktemp -d)"
xvfb_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap 'cleanup || true' EXIT
trap 'exit 2' INT TERM

fail() { echo "sdl_idle: $*" >&2; exit 2; }

# A display nobody uses: Xvfb picks the number itself and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

# Started in a folder of its own, so nothing it writes lands in the tree.
(cd "$work" && exec "$build/src/app/korview" --drive "C=$build/demo") >"$work/korview.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 100); do
  window="$(xdotool search --name '^KORView' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "korview ended: $(tail -n 3 "$work/korview.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "no korview window appeared"

# Waits until the window's picture has stayed the same for 3 s (the splash
# fades for about 16 s before the menu comes up; a map draws in a moment).
settled=""
settle() {
  local what="$1" last="" same=0 now
  for _ in $(seq 240); do
    kill -0 "$app_pid" 2>/dev/null || fail "korview ended while waiting for the $what"
    now=""
    if xwd -silent -id "$window" >"$work/picture.xwd" 2>/dev/null && [ -s "$work/picture.xwd" ]; then
      now="$(md5sum <"$work/picture.xwd")"
    fi
    if [ -n "$now" ] && [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; last="$now"; fi
    [ "$same" -ge 6 ] && { settled="$now"; return 0; }
    sleep 0.5
  done
  fail "the picture did not settle in the $what"
}

# Processor time (user + system, all threads) in clock ticks.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$app_pid/stat"; }

# Percent of one core used over the next $seconds seconds.
measure() {
  local t0 c0 t1 c1
  t0="$(date +%s%N)"; c0="$(ticks)"
  sleep "$seconds"
  t1="$(date +%s%N)"; c1="$(ticks)"
  awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v ns="$((t1 - t0))" \
    'BEGIN { printf "%.2f", c / hz * 1e9 / ns * 100 }'
}

over=0
report() {
  echo "idle, $1: $2 % of one core"
  awk -v p="$2" -v l="$limit" 'BEGIN { exit !(p >= l) }' && { echo "  over the $limit % limit" >&2; over=1; }
  return 0
}

press() {
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --delay 150 "$@"
}

settle "main menu"
menu="$settled"
report "main menu" "$(measure)"

# Alt-L opens "Load File"; the list is sorted by name (CAPES DELTA FELLS
# KESTREL MERROW VALE): MERROW is the fifth.
press alt+l
sleep 1
press Down Down Down Down Return
settle "viewer"
[ "$settled" != "$menu" ] || fail "the keys did not reach the window: still the main menu"
report "viewer" "$(measure)"

exit "$over"
