/*
 * Draws one location's rivers, roads and borders from the bit sets in the map's layers, using that
 * location's laid-out shape. Rivers and roads walk bits 0 to 7, let a shared helper turn each set
 * bit into an end point, and draw to it from the centre; borders join neighbouring corners
 * instead. The shape must have been laid out for the same map, since its grid kind decides how the
 * bits are read. Colour and line style are global drawing state, so each routine sets them before
 * its lines.
 */
#include "render/line_features.h"

#include "graph/graph.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"

namespace kv {

namespace {

// The sum is formed as int and cut back to 16 bits, so 32767 + 1 gives -32768.
constexpr int16_t add16(int16_t a, int16_t b) { return static_cast<int16_t>(a + b); }

ScreenPoint offset(ScreenPoint p, int16_t dx, int16_t dy) { return {add16(p.x, dx), add16(p.y, dy)}; }

// The point road or river direction k runs to in `shape`, or false when
// direction k names nothing on this grid.
bool directionTarget(bool squareGrid, const LocationShape& shape, int k, ScreenPoint& target) {
    if (squareGrid) {
        // Directions 4..7 are the diagonals to corners 1, 2, 3 and 0.
        if (k < 4)
            target = shape.edgeMidpoints[k];
        else
            target = shape.corners[(k - 3) % 4];
        return true;
    }
    // A hexagon has six edges and no diagonals, so bits 6 and 7 are skipped; `target` is then left
    // unset and must not be read.
    if (k >= 6) return false;
    target = shape.edgeMidpoints[k];
    return true;
}

void setThickness(uint16_t thickness) { graph::SetLineStyle(graph::SolidLn, 0, thickness); }

}  // namespace

void drawRivers(const MapData& map, const ViewState& view, int16_t column, int16_t row, const LocationShape& shape) {
    const uint8_t bits = map.rivers[locationIndex(map, column, row)];
    if (bits == 0) return;
    uint16_t thickness = graph::NormWidth;
    if (map.riverWidth == 3) {
        thickness = graph::ThickWidth;
        setThickness(thickness);
    }
    const uint16_t entryColour = graph::GetColor();
    graph::SetColor(kRiverColour);
    int16_t dx = 1, dy = 1;
    if (view.magnificationX > 3) {
        thickness = graph::ThickWidth;
        setThickness(thickness);
        dy = 3;
    }
    const bool squares = effectiveGridKind(map) == 1;
    // Rivers and roads are shifted opposite ways: with the centre at (100, 100) a river starts at
    // (101, 101), or (101, 103) above magnification 3, and a road at (99, 99).
    const ScreenPoint from = offset(shape.centre, dx, dy);
    for (int k = 0; k < 8; ++k) {
        ScreenPoint target;
        if ((bits & (1u << k)) == 0 || !directionTarget(squares, shape, k, target)) continue;
        setThickness(thickness);
        const ScreenPoint to = offset(target, dx, dy);
        graph::MoveTo(from.x, from.y);
        graph::Line(from.x, from.y, to.x, to.y);
    }
    setThickness(graph::NormWidth);
    graph::SetColor(entryColour);
}

void drawRoads(const MapData& map, const ViewState& view, int16_t column, int16_t row, const LocationShape& shape) {
    const uint8_t bits = map.roads[locationIndex(map, column, row)];
    if (bits == 0) return;
    // Set even when thin: roads are solid whatever style was left behind.
    const bool thick = map.roadWidth == 3 || view.magnificationX > 3;
    setThickness(thick ? graph::ThickWidth : graph::NormWidth);
    const uint16_t entryColour = graph::GetColor();
    graph::SetColor(kRoadColour);
    const bool squares = effectiveGridKind(map) == 1;
    const ScreenPoint anchor = shape.centre;
    const ScreenPoint from = offset(anchor, -1, -1);
    for (int k = 0; k < 8; ++k) {
        ScreenPoint target;
        if ((bits & (1u << k)) == 0 || !directionTarget(squares, shape, k, target)) continue;
        const ScreenPoint to = offset(target, -1, -1);
        graph::MoveTo(anchor.x, anchor.y);
        graph::Line(from.x, from.y, to.x, to.y);
    }
    setThickness(graph::NormWidth);
    graph::SetColor(entryColour);
}

void drawBorders(const MapData& map, int16_t column, int16_t row, const LocationShape& shape) {
    graph::SetColor(graph::GetMaxColor());
    const uint8_t bits = map.borders[locationIndex(map, column, row)];
    if (bits == 0) return;
    setThickness(graph::ThickWidth);
    const int edges = effectiveGridKind(map) == 1 ? 4 : 6;
    for (int k = 0; k < edges; ++k) {
        if ((bits & (1u << k)) == 0) continue;
        // The modulus closes the outline: the last edge runs from corner 3 to corner 0 on squares,
        // from corner 5 to corner 0 on hexagons.
        const ScreenPoint a = shape.corners[k], b = shape.corners[(k + 1) % edges];
        graph::Line(a.x, a.y, b.x, b.y);
    }
    setThickness(graph::NormWidth);
}

void drawBorders(int16_t column, int16_t row) {
    // Laid out only when there is something to draw: most locations have no borders.
    if (map().borders[locationIndex(column, row)] == 0) {
        // The full version sets this colour too, so the shortcut leaves the same colour behind.
        graph::SetColor(graph::GetMaxColor());
        return;
    }
    drawBorders(map(), column, row, locationShape(column, row));
}

}  // namespace kv
