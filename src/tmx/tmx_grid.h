// How a grid kind is told to Tiled: the orientation and the tile measures
// that make Tiled's grid the viewer's location shapes, pixel for pixel.
//
// Squares are 10c x 10m (c the column unit: the magnification, twice it on
// the CGA; m the magnification). Hexagons in rows are 10c wide and 10m high
// with vertical sides of 4m, rows 7m apart and every other row indented by
// 5c; Tiled's staggered rows with a side length of 4m lay them alike.
// Hexagons in columns reach 2c past their column on both sides: 14c wide,
// 10m high, flat sides of 6c, columns 10c apart and every other column 5m
// down, which is Tiled's staggered columns with a side length of 6c.
#pragma once

#include <cstdint>

namespace kv::tmx {

struct TmxGrid {
    bool hexagonal = false;
    int tileWidth = 0, tileHeight = 0;
    int hexSideLength = 0;    // hexagonal only
    char staggerAxis = 0;     // 'x' (columns) or 'y' (rows); hexagonal only
    bool staggerOdd = false;  // Tiled's odd (0-based) rows or columns are shifted
    // Where Tiled's map pixel (0, 0) lies in the picture of the whole map
    // (the grid starts 20 pixels in and 10 down; hexagons in columns reach
    // 2c further left).
    int originX = 0, originY = 0;
    // Pixels from one column (row) to the next, and how far a shifted one moves.
    int columnPitch = 0, rowPitch = 0;
    int shiftX = 0, shiftY = 0;

    const char* orientation() const { return hexagonal ? "hexagonal" : "orthogonal"; }
    const char* staggerIndex() const { return staggerOdd ? "odd" : "even"; }
};

// `kind` outside 1..5 is laid out as squares, as the viewer does.
constexpr TmxGrid tmxGrid(uint8_t kind, int c, int m) {
    TmxGrid g;
    g.originX = 20;
    g.originY = 10;
    g.columnPitch = 10 * c;
    g.rowPitch = 10 * m;
    g.tileWidth = 10 * c;
    g.tileHeight = 10 * m;
    if (kind == 2 || kind == 4) {
        // Kind 2 indents the even rows counted from 1: Tiled's odd ones.
        g.hexagonal = true;
        g.staggerAxis = 'y';
        g.staggerOdd = kind == 2;
        g.hexSideLength = 4 * m;
        g.rowPitch = 7 * m;
        g.shiftX = 5 * c;
    } else if (kind == 3 || kind == 5) {
        g.hexagonal = true;
        g.staggerAxis = 'x';
        g.staggerOdd = kind == 3;
        g.tileWidth = 14 * c;
        g.hexSideLength = 6 * c;
        g.originX = 20 - 2 * c;
        g.shiftY = 5 * m;
    }
    return g;
}

}  // namespace kv::tmx
