#!/usr/bin/env python3
"""Writes the maps of the peer benchmark into a folder, once for each program:

- SQUARES and HEXES, 181 x 181 locations (squares, and hexagons in rows with
  every other row indented), every location tiled with one of four terrains
  in bands, and some notes; as a kvmake description (NAME.kvm) for korview;
- the same maps for Tiled (NAME-C.tmx for cells of C pixels, 10 and 20): one
  tile layer with the same terrains and an object layer with the same notes
  as text, and the tileset image each one uses (terrain-C-square.png,
  terrain-C-hex.png), written here with the standard library alone.

The cell geometry is korview's at magnification m (C = 10 m): a square is
10 m by 10 m pixels; a hexagon is 10 m wide and 10 m high with sides of 4 m,
rows 7 m apart, the even rows (counting from 1) indented by half a cell.

    make_maps.py FOLDER
"""
import base64
import os
import struct
import sys
import zlib

SIDE = 181
CELLS = (10, 20)
NOTES = 300
# The terrains: (name, colour number of the 16-colour palette, its RGB).
TERRAINS = [
    ("Sea", 1, (0x00, 0x00, 0xAA)),
    ("Meadow", 2, (0x00, 0xAA, 0x00)),
    ("Heath", 6, (0xAA, 0x55, 0x00)),
    ("Snow", 15, (0xFF, 0xFF, 0xFF)),
]
GRID = (0x55, 0x55, 0x55)  # the outline a tile image draws for the grid


def terrain(x, y):
    """The terrain (0..3) of location x, y (from 1), in diagonal bands."""
    return ((x + 2 * y) // 9) % len(TERRAINS)


def notes():
    """(x, y, text) of each note, scattered over the map."""
    return [(1 + (i * 37) % SIDE, 1 + (i * 11) % SIDE, "Place %d" % i) for i in range(NOTES)]


def write(path, data):
    """Writes a new file whole: created beside its name, then renamed over it."""
    tmp = "%s.%d.tmp" % (path, os.getpid())
    mode = "xb" if isinstance(data, bytes) else "x"
    with open(tmp, mode) as f:
        f.write(data)
    os.replace(tmp, path)


def kvm(name, grid):
    lines = ["map %s %d %d" % (name, SIDE, SIDE), "grid %d" % grid]
    for i, (tname, colour, _) in enumerate(TERRAINS):
        lines.append('tile %d name="%s" fill=1 fillcolour=%d' % (i + 1, tname, colour))
    for y in range(1, SIDE + 1):
        x = 1
        while x <= SIDE:  # a run of one terrain as one area
            t, end = terrain(x, y), x
            while end + 1 <= SIDE and terrain(end + 1, y) == t:
                end += 1
            lines.append("area %d %d %d %d tile=%d" % (x, y, end, y, t + 1))
            x = end + 1
    for x, y, text in notes():
        lines.append('cell %d %d note="%s"' % (x, y, text))
    return "\n".join(lines) + "\n"


def png(width, height, rgba):
    """An 8-bit RGBA PNG of rows of bytes."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(row) for row in rgba)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def inside_hexagon(px, py, m):
    """Whether pixel px, py of a 10m x 10m tile lies in the hexagon with
    corners (5m,0) (10m,3m) (10m,7m) (5m,10m) (0,7m) (0,3m)."""
    cx, cy = px + 0.5, py + 0.5
    dx = abs(cx - 5 * m)
    # Above the upper slanted sides and below the lower ones is outside.
    return dx <= 5 * m and 0.6 * dx <= cy <= 10 * m - 0.6 * dx


def tileset(cell, hexes):
    """The four terrains side by side, each a cell wide and high, with the grid outline."""
    m = cell // 10
    rows = []
    for py in range(cell):
        row = []
        for t in range(len(TERRAINS)):
            for px in range(cell):
                if hexes:
                    inside = inside_hexagon(px, py, m)
                    edge = inside and not all(inside_hexagon(px + ox, py + oy, m)
                                              for ox, oy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                else:
                    inside, edge = True, px == 0 or py == 0 or px == cell - 1 or py == cell - 1
                rgb = GRID if edge else TERRAINS[t][2]
                row += list(rgb) + [255 if inside else 0]
        rows.append(row)
    return png(cell * len(TERRAINS), cell, rows)


def tmx(cell, hexes, image):
    m = cell // 10
    gids = b"".join(struct.pack("<I", terrain(x, y) + 1) for y in range(1, SIDE + 1) for x in range(1, SIDE + 1))
    data = base64.b64encode(zlib.compress(gids, 6)).decode()
    shape = ('orientation="hexagonal" hexsidelength="%d" staggeraxis="y" staggerindex="odd"' % (4 * m)
             if hexes else 'orientation="orthogonal"')
    rowStep = 7 * m if hexes else 10 * m
    objects = []
    for i, (x, y, text) in enumerate(notes()):
        left = (x - 1) * 10 * m + (5 * m if hexes and y % 2 == 0 else 0)
        objects.append('  <object id="%d" x="%d" y="%d" width="%d" height="%d"><text pixelsize="%d">%s</text></object>'
                       % (i + 1, left, (y - 1) * rowStep, 10 * m * 6, 10 * m, 8 * m, text))
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<map version="1.8" tiledversion="1.8.2" %s renderorder="right-down" width="%d" height="%d" '
        'tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="3" nextobjectid="%d">'
        % (shape, SIDE, SIDE, cell, cell, NOTES + 1),
        ' <tileset firstgid="1" name="terrain" tilewidth="%d" tileheight="%d" tilecount="%d" columns="%d">'
        % (cell, cell, len(TERRAINS), len(TERRAINS)),
        '  <image source="%s" width="%d" height="%d"/>' % (image, cell * len(TERRAINS), cell),
        ' </tileset>',
        ' <layer id="1" name="terrain" width="%d" height="%d">' % (SIDE, SIDE),
        '  <data encoding="base64" compression="zlib">%s</data>' % data,
        ' </layer>',
        ' <objectgroup id="2" name="notes">',
    ] + objects + [' </objectgroup>', '</map>', ''])


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_maps.py FOLDER")
    folder = sys.argv[1]
    for name, grid, hexes in (("SQUARES", 1, False), ("HEXES", 2, True)):
        write(os.path.join(folder, name + ".kvm"), kvm(name, grid))
        for cell in CELLS:
            image = "terrain-%d-%s.png" % (cell, "hex" if hexes else "square")
            if not os.path.exists(os.path.join(folder, image)):
                write(os.path.join(folder, image), tileset(cell, hexes))
            write(os.path.join(folder, "%s-%d.tmx" % (name, cell)), tmx(cell, hexes, image))


if __name__ == "__main__":
    main()
