#!/usr/bin/env bash
# The window on virtual X displays (Xvfb) with and without a window manager
# (openbox): the title bar follows the program, a map dropped on the window
# (a real XDND drop) opens from the main menu or after the viewer, a file that
# is no map is refused in the title bar, the default size on 1366 x 768 and
# 1920 x 1080 screens, and F11 keeps the picture on the screen.
# Installs Xvfb, xdotool, openbox and python3-xlib when missing; says so and
# exits 0 without testing when it cannot. KV_BUILD_DIR names the build folder
# (default build). Exit status 1 when a check fails.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${KV_BUILD_DIR:-$root/build}" 2>/dev/null && pwd)" || { echo "window_test: skipped: no build folder"; exit 0; }
korview="$build/src/app/korview"

need=()
for tool in Xvfb:xvfb xdotool:xdotool openbox:openbox xwininfo:x11-utils; do
  command -v "${tool%%:*}" >/dev/null 2>&1 || need+=("${tool#*:}")
done
/usr/bin/python3 -c "import Xlib" 2>/dev/null || need+=(python3-xlib)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo -n"
  if ! { $sudo apt-get install -y -q --no-install-recommends "${need[@]}" >/dev/null 2>&1; }; then
    echo "window_test: skipped: cannot install ${need[*]}"
    exit 0
  fi
fi
[ -x "$korview" ] || { echo "window_test: skipped: no $korview (build first)"; exit 0; }

work="$(mktemp -d)"
pids=()
cleanup() {
  local p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p="${pids[i]}"
    kill "$p" 2>/dev/null
    # A process that does not end within 5 s is stopped for good.
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  pids=()
}
trap 'cleanup; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# A display of the given size, optionally with openbox; sets DISPLAY.
start_display() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$work/display")"
  if [ "$2" = wm ]; then
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
  fi
}

# korview with the given options in a folder of its own; sets window.
start_korview() {
  (cd "$work/c" && exec "$korview" --drive "C=$work/c" "$@") >"$work/korview.log" 2>&1 &
  pids+=($!)
  window=""
  for _ in $(seq 100); do
    window="$(xdotool search --name '^KORView' 2>/dev/null | head -n 1)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { fail "no window ($(tail -n 2 "$work/korview.log"))"; return 1; }
  sleep 0.5  # the window manager frames and places it
  xdotool mousemove --window "$window" 50 50 2>/dev/null
  xdotool windowfocus "$window" 2>/dev/null
  sleep 0.2
}

# Waits up to 10 s for the title to match a pattern.
expect_title() {
  local title=""
  for _ in $(seq 100); do
    title="$(xdotool getwindowname "$window" 2>/dev/null)"
    [[ "$title" == $1 ]] && { pass "title \"$title\""; return 0; }
    sleep 0.1
  done
  fail "title \"$title\", wanted \"$1\""
}

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}'; }

drop() { /usr/bin/python3 "$root/tests/window/xdnd_drop.py" "$window" "$1" || fail "drop of $1"; }

mkdir -p "$work/c" "$work/far"
cp "$build/demo/"*.kom "$build/demo/"*.kon "$work/far/" 2>/dev/null
cp "$build/demo/"ISLES.* "$work/c/" 2>/dev/null
echo "not a map" >"$work/c/notes.txt"

echo "== 1366 x 768, openbox: title, drops"
start_display 1366x768 wm
if start_korview; then
  expect_title "KORView - main menu"
  read -r x y w h <<<"$(geometry)"
  extents="$(xprop -id "$window" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ' ')"
  IFS=, read -r fl fr ft fb <<<"$extents"
  if [ "$w" -gt 640 ] && [ $((w * 3)) -eq $((h * 4)) ] && [ $((x - fl)) -ge 0 ] && [ $((y - ft)) -ge 0 ] &&
     [ $((x + w + fr)) -le 1366 ] && [ $((y + h + fb)) -le 768 ]; then
    pass "window ${w} x ${h} with its frame ($extents) inside 1366 x 768"
  else
    fail "window ${w} x ${h} at $x,$y, frame $extents, on 1366 x 768"
  fi
  drop "$work/far/VALE.kom"
  expect_title "KORView - VALE - viewer"
  drop "$work/far/FELLS.kom"
  expect_title "KORView - VALE - viewer - FELLS.kom opens at the main menu"
  xdotool key alt+x
  expect_title "KORView - FELLS - viewer"
  drop "$work/c/notes.txt"
  expect_title "KORView - FELLS - viewer - notes.txt: not a map file (.KOM)"
  expect_title "KORView - FELLS - viewer"
  xdotool key F11
  sleep 1
  [ "$(geometry)" = "0 0 1366 768" ] && pass "F11: the whole screen" || fail "F11: $(geometry)"
  xdotool key F11
  sleep 1
  read -r x2 y2 w2 h2 <<<"$(geometry)"
  [ "$w2 $h2" = "$w $h" ] && pass "F11 again: back to $w x $h" || fail "F11 again: $w2 x $h2"
fi
cleanup

echo "== 1920 x 1080, openbox: a whole multiple; --scale clamped"
start_display 1920x1080 wm
if start_korview; then
  read -r x y w h <<<"$(geometry)"
  [ "$w $h" = "1280 960" ] && pass "window 1280 x 960" || fail "window $w x $h on 1920 x 1080"
fi
cleanup
start_display 1920x1080 wm
if start_korview --scale 3; then
  read -r x y w h <<<"$(geometry)"
  [ "$w $h" = "1280 960" ] && pass "--scale 3: 1280 x 960" || fail "--scale 3: $w x $h"
  for _ in $(seq 50); do grep -q "^korview: --scale 3 is larger than the desktop" "$work/korview.log" && break; sleep 0.1; done
  grep -q "^korview: --scale 3 is larger than the desktop" "$work/korview.log" && pass "--scale 3: a note" ||
    fail "--scale 3: no note: $(head -c 300 "$work/korview.log")"
fi
cleanup

echo "== 1366 x 768, no window manager: F11"
start_display 1366x768 none
if start_korview; then
  expect_title "KORView - main menu"
  xdotool key F11
  sleep 1
  [ "$(geometry)" = "0 0 1366 768" ] && pass "F11: the whole screen" || fail "F11: $(geometry)"
  xdotool key F11
  sleep 1
  read -r x y w h <<<"$(geometry)"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1366 ] && [ $((y + h)) -le 768 ] && [ "$w" -lt 1366 ] &&
    pass "F11 again: a window on the screen ($w x $h at $x,$y)" || fail "F11 again: $(geometry)"
fi
cleanup

[ "$failures" -eq 0 ] && echo "window_test: all passed" || echo "window_test: $failures failed"
[ "$failures" -eq 0 ]
