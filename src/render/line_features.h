// Roads, rivers and borders: line features kept per location as bit sets of
// directions (roads, rivers) or edges (borders).
//
// Direction k of a road or river runs from the location's centre to edge
// midpoint k, and on the square grid directions 4 to 7 run to corners 1, 2,
// 3 and 0. Border bit k is the edge from corner k to corner k + 1. Bits that
// name nothing on the current grid are skipped.
#pragma once

#include <cstdint>

#include "mapdata/map_data.h"
#include "render/view_state.h"

namespace kv {

inline constexpr int kRoadColour = 6;     // Brown
inline constexpr int kRiverColour = 11;   // Bright_Cyan

// Each takes the location's `shape` as the grid lays it out and reads the
// line layers and widths of `map` and the magnification of `view`.

// Draws the location's rivers from its centre, in colour 11, offset (+1, +1),
// or (+1, +3) above magnification 3. Leaves a solid line of thickness 1 and
// the entry colour.
void drawRivers(const MapData& map, const ViewState& view, int16_t column, int16_t row, const LocationShape& shape);
inline void drawRivers(int16_t column, int16_t row, const LocationShape& shape) {
    drawRivers(map(), view(), column, row, shape);
}

// Draws the location's roads from its centre, in colour 6, offset (-1, -1).
// Leaves a solid line of thickness 1 and the entry colour.
void drawRoads(const MapData& map, const ViewState& view, int16_t column, int16_t row, const LocationShape& shape);
inline void drawRoads(int16_t column, int16_t row, const LocationShape& shape) {
    drawRoads(map(), view(), column, row, shape);
}

// Draws the location's borders, thick, in GetMaxColor. Leaves a solid line
// of thickness 1 and the colour at GetMaxColor, even when the location has
// no borders.
void drawBorders(const MapData& map, int16_t column, int16_t row, const LocationShape& shape);
void drawBorders(int16_t column, int16_t row);  // laid out in the current view

}  // namespace kv
