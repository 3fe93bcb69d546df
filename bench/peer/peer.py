#!/usr/bin/env python3
"""korview --export against Tiled's tmxrasterizer: the same 181 x 181 maps
(make_maps.py), squares and hexagons, at cells of 10 and 20 pixels, each
program run as a whole process into a PNG, in alternating pairs. Prints the
median of each and the ratio; exit status 1 when a ratio is over the limit,
2 when a run failed.

    peer.py KORVIEW KVMAKE [PAIRS]

tmxrasterizer runs headless (QT_QPA_PLATFORM=offscreen).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LIMIT = 0.25  # korview's time as a share of tmxrasterizer's
HERE = os.path.dirname(os.path.abspath(__file__))


def timed(command, cwd, env):
    start = time.perf_counter()
    done = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.stderr.write("peer: %s failed (status %d): %s\n" % (command[0], done.returncode,
                                                                  done.stderr.decode(errors="replace").strip()))
        sys.exit(2)
    return elapsed


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: peer.py KORVIEW KVMAKE [PAIRS]")
    korview, kvmake = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    pairs = int(sys.argv[3]) if len(sys.argv) == 4 else 11
    tmxrasterizer = shutil.which("tmxrasterizer")
    if not tmxrasterizer:
        print("peer benchmark: not measured (tmxrasterizer is not installed: apt-get install tiled)")
        return 0
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env.setdefault("XDG_RUNTIME_DIR", tempfile.gettempdir())
    with tempfile.TemporaryDirectory(prefix="kv_peer_") as work:
        subprocess.run([sys.executable, os.path.join(HERE, "make_maps.py"), work], check=True)
        subprocess.run([kvmake, "-o", work, os.path.join(work, "SQUARES.kvm"), os.path.join(work, "HEXES.kvm")],
                       check=True, stdout=subprocess.DEVNULL)
        rows = []
        over = False
        for name, kind in (("SQUARES", "squares"), ("HEXES", "hexagons in rows")):
            for cell in (10, 20):
                ours = [korview, "--export", name + ".kom", "--out", "korview.png", "--mag", str(cell // 10)]
                theirs = [tmxrasterizer, "%s-%d.tmx" % (name, cell), "tiled.png"]
                # One of each first, unmeasured, so both start from warm caches.
                timed(ours, work, env)
                timed(theirs, work, env)
                a, b = [], []
                for i in range(pairs):
                    # Each goes first in every other pair, so neither always
                    # runs on what the other left in the caches.
                    if i % 2 == 0:
                        a.append(timed(ours, work, env))
                        b.append(timed(theirs, work, env))
                    else:
                        b.append(timed(theirs, work, env))
                        a.append(timed(ours, work, env))
                ma, mb = statistics.median(a), statistics.median(b)
                ratio = ma / mb
                over = over or ratio > LIMIT
                rows.append(("%s, %d px cells" % (kind, cell), "%.1f ms" % (ma * 1e3), "%.1f ms" % (mb * 1e3),
                             "%.2f" % ratio))
    print("peer benchmark: 181 x 181 maps to PNG, whole processes, median of %d alternating pairs" % pairs)
    header = ("map", "korview --export", "tmxrasterizer", "ratio")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(4)]
    for r in [header] + rows:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    if over:
        print("peer benchmark: a ratio is over %.2f" % LIMIT)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
