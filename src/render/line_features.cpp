#include "render/line_features.h"

#include "graph/graph.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"

namespace kv {

namespace {

constexpr int16_t add16(int16_t a, int16_t b) { return static_cast<int16_t>(a + b); }

ScreenPoint offset(ScreenPoint p, int16_t dx, int16_t dy) { return {add16(p.x, dx), add16(p.y, dy)}; }

bool squareGrid() { return effectiveGridKind() == 1; }

// The point road or river direction k runs to in the shape laid out last
// (edge midpoints computed), or false when direction k names nothing here.
bool directionTarget(int k, ScreenPoint& target) {
    if (squareGrid()) {
        // Directions 4..7 are the diagonals to corners 1, 2, 3 and 0.
        if (k < 4)
            target = shape.edgeMidpoints[k];
        else
            target = shape.corners[(k - 3) % 4];
        return true;
    }
    if (k >= 6) return false;
    target = shape.edgeMidpoints[k];
    return true;
}

void setThickness(uint16_t thickness) { graph::SetLineStyle(graph::SolidLn, 0, thickness); }

}  // namespace

void drawRivers(int16_t column, int16_t row, ScreenPoint anchor) {
    const uint8_t bits = map.rivers[locationIndex(column, row)];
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
    computeEdgeMidpoints();
    const ScreenPoint from = offset(anchor, dx, dy);
    for (int k = 0; k < 8; ++k) {
        ScreenPoint target;
        if ((bits & (1u << k)) == 0 || !directionTarget(k, target)) continue;
        setThickness(thickness);
        const ScreenPoint to = offset(target, dx, dy);
        graph::MoveTo(from.x, from.y);
        graph::Line(from.x, from.y, to.x, to.y);
    }
    setThickness(graph::NormWidth);
    graph::SetColor(entryColour);
}

void drawRoads(int16_t column, int16_t row, ScreenPoint anchor) {
    const uint8_t bits = map.roads[locationIndex(column, row)];
    if (bits == 0) return;
    // Set even when thin: roads are solid whatever style was left behind.
    const bool thick = map.roadWidth == 3 || view.magnificationX > 3;
    setThickness(thick ? graph::ThickWidth : graph::NormWidth);
    const uint16_t entryColour = graph::GetColor();
    graph::SetColor(kRoadColour);
    computeLocationShape(column, row);
    computeEdgeMidpoints();
    const ScreenPoint from = offset(anchor, -1, -1);
    for (int k = 0; k < 8; ++k) {
        ScreenPoint target;
        if ((bits & (1u << k)) == 0 || !directionTarget(k, target)) continue;
        const ScreenPoint to = offset(target, -1, -1);
        graph::MoveTo(anchor.x, anchor.y);
        graph::Line(from.x, from.y, to.x, to.y);
    }
    setThickness(graph::NormWidth);
    graph::SetColor(entryColour);
}

void drawBorders(int16_t column, int16_t row) {
    graph::SetColor(graph::GetMaxColor());
    const uint8_t bits = map.borders[locationIndex(column, row)];
    if (bits == 0) return;
    computeLocationShape(column, row);
    setThickness(graph::ThickWidth);
    const int edges = squareGrid() ? 4 : 6;
    for (int k = 0; k < edges; ++k) {
        if ((bits & (1u << k)) == 0) continue;
        const ScreenPoint a = shape.corners[k], b = shape.corners[(k + 1) % edges];
        graph::Line(a.x, a.y, b.x, b.y);
    }
    setThickness(graph::NormWidth);
}

}  // namespace kv
