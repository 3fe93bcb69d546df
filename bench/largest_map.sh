#!/usr/bin/env bash
# Writes on standard output the description (kvmake's text) of the largest
# map the program can hold: 217 x 151 = 32767 locations with every layer in
# use, as many notes (1074, each 60 characters long) and links (255) as the
# capacities allow, with the demo world's key and libraries.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The largest map: the demo world's key, then a location line for each of
# the 32767 locations (every layer set, the tiles varied), then the notes
# and the links on locations of their own.
w=217 h=151 notes=1074 links=255
{
  awk '/^key ISLES/ { on = 1 } /^map / { on = 0 } on' "$root/demo/world.kvm"
  cat <<EOF
map BIG $w $h
grid 2
keyfrom ISLES
keyfile ISLES
filllib ISLES
fglib ISLES
title "The largest map"
caption "Every layer, note and link"
EOF
  awk -v w=$w -v h=$h -v notes=$notes -v links=$links 'BEGIN {
    n = split("1 2 3 5 6 7 8 9 10 11 14 15 16 17 21 22 25 31 36 45", tile, " ")
    for (y = 1; y <= h; y++)
      for (x = 1; x <= w; x++)
        printf "cell %d %d tile=%s fg=%d mod=%d road=%d river=%d border=%d\n", x, y,
               tile[1 + (7 * x + 3 * y) % n], 41 + (x + y) % 20, 1 + (x * y) % 8,
               (x * y) % 256, (x + 3 * y) % 256, (2 * x + y) % 256
    for (i = 0; i < notes; i++)  # 60 characters each
      printf "cell %d %d note=\"Note %04d: a note as long as a note may be, sixty letters...\"\n",
             1 + i % w, 1 + int(i / w), i
    for (i = 0; i < links; i++)
      printf "cell %d %d link=MAP%05d\n", 1 + i % w, 100 + int(i / w), i
  }'
}
