#!/usr/bin/env bash
# `cmake --install` of a build: before korview and the demo world are built
# it stops with nothing installed; after, it installs everything in order.
#
#   install_tree.sh SOURCE BUILD WORK   (BUILD: a build with korview and demo_world built)
set -euo pipefail
source_dir="$1" build="$2" work="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work" && mkdir -p "$work"

# Nothing built, then korview alone (a stand-in): either way the install
# stops before copying anything and names what is missing.
unbuilt="$work/unbuilt"
cmake -S "$source_dir" -B "$unbuilt" -DKV_TESTS=OFF -DKV_BENCH=OFF >/dev/null
for missing in "src/app/korview" "demo/kormap.scr"; do
  if cmake --install "$unbuilt" --prefix "$work/nothing" >"$work/unbuilt.log" 2>&1; then
    echo "install_tree: installing without $missing succeeded" >&2
    exit 1
  fi
  if ! tr -s " \n" "  " <"$work/unbuilt.log" | grep -q "$unbuilt/$missing is not built; first: cmake --build"; then
    cat "$work/unbuilt.log" >&2
    exit 1
  fi
  if [ -e "$work/nothing" ]; then
    echo "install_tree: the install without $missing left files behind:" >&2
    find "$work/nothing" >&2
    exit 1
  fi
  : >"$unbuilt/src/app/korview"
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null
"$here/check_installed.sh" "$work/prefix" "$build/demo"
