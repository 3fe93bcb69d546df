#!/usr/bin/env bash
# Checks an installed KORView: exactly the files it should have, in order
# (man pages, links, desktop entries), and the installed commands running
# headless on the installed demo world, from wherever the prefix is.
#
#   check_installed.sh PREFIX DEMO   (DEMO: the demo world the build wrote)
set -euo pipefail
prefix="$(cd "$1" && pwd)"
demo="$2"
fail() { echo "check_installed: $*" >&2; exit 1; }

expected="bin/korview
bin/korview-demo
share/applications/korview-demo.desktop
share/applications/korview-open.desktop
share/applications/korview.desktop
share/doc/korview/changelog.Debian.gz
share/doc/korview/copyright
share/icons/hicolor/scalable/apps/korview.svg
share/lintian/overrides/korview
share/man/man1/korview-demo.1.gz
share/man/man1/korview.1.gz
share/mime/packages/korview.xml"
actual=$(cd "$prefix" && find . ! -type d ! -path './share/korview/demo/*' | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  fail "the installed files differ from the expected ones (< expected, > installed)"
fi
diff -r "$demo" "$prefix/share/korview/demo" >&2 || fail "the installed demo world differs from $demo"

man="$prefix/share/man/man1"
gzip -t "$man/korview.1.gz" "$prefix/share/doc/korview/changelog.Debian.gz" || fail "a compressed file is damaged"
zcat "$man/korview.1.gz" | head -n 1 | grep -q '^\.TH KORVIEW 1 ' || fail "korview.1.gz is no section 1 page"
if zcat "$man/korview.1.gz" | grep -q '@[A-Z_]*@'; then fail "korview.1.gz has an unfilled @VARIABLE@"; fi
[ "$(readlink "$man/korview-demo.1.gz")" = korview.1.gz ] || fail "korview-demo.1.gz is not a link to korview.1.gz"
[ -x "$prefix/bin/korview-demo" ] || fail "korview-demo is not executable"
for entry in "$prefix"/share/applications/*.desktop; do
  command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$prefix/bin/$command" ] || fail "$(basename "$entry") runs $command, which is not installed"
done

# The commands themselves, in an empty folder and with an empty home: the
# wrapper finds the demo world beside it, as C: or, with --home, as D:.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/run"
cat >"$work/run/demo.kvs" <<'KVS'
wait 3000
expect Main Menu
key Alt-L
expect VALE.KOM
key Esc
key Alt-X
key y
KVS
cat >"$work/run/home.kvs" <<'KVS'
wait 3000
expect Main Menu
key Alt-L
expect No files
type D:\VALE.KOM
key Enter
wait 3000
key Alt-X
expect Current Locations 100 | Note entries 7 | Link entries 1
key Alt-X
key y
KVS
(cd "$work/run" && "$prefix/bin/korview-demo" --headless --script demo.kvs) || fail "korview-demo did not show the demo world"
(cd "$work/run" && HOME="$work/home" "$prefix/bin/korview-demo" --home --headless --script home.kvs) ||
  fail "korview-demo --home did not open the demo world's map on D:"
"$prefix/bin/korview" --version | head -n 1 | grep -q '^KORView ' || fail "korview --version"
echo "installed in $prefix as expected"
