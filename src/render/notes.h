// Notes on the map and the column and row labels.
//
// A normal note shows on the map when its first character is a marker:
// '#' plain, '@' boxed, '*' bold, '+' bold and boxed; the marker itself is
// not written. A big note (reference 32000 and above) shows as "*BIG*" when
// view.bigNotesOn is set.
#pragma once

#include <cstdint>
#include <string>

#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/view_state.h"

namespace kv {

// The note reference at which big notes start.
inline constexpr uint16_t kBigNoteBase = 32000;

// Draws the note of location (column, row) if it has one that is shown,
// shrinking it to fit the room its neighbours leave, or drawing a small box
// in its place when it cannot fit. Sets the colour to GetMaxColor; a note
// that is drawn leaves the text settings at their defaults (bitmap font,
// horizontal, size 1, left and top), a skipped one leaves them alone.
void drawNote(const MapData& map, const ViewState& view, const GridLayout& layout, int16_t column, int16_t row);
void drawNote(int16_t column, int16_t row);  // the current map and view

// The label of column or row n: n + offset in decimal (cut to 5 characters),
// or with view.alphaLabels the letters A..Z, then AB..AZ, BA.. (the offset is
// not used).
std::string gridLabel(const ViewState& view, int16_t n, int16_t offset);
inline std::string gridLabel(int16_t n, int16_t offset) { return gridLabel(view(), n, offset); }

// Draws the column label when (column, row) is on the top screen row and the
// row label when it is in the left screen column, if view.labelsOn is set and
// view.magnificationX is above 1. Called last when a location is painted;
// leaves the small font selected.
void drawGridLabels(const MapData& map, const ViewState& view, const GridLayout& layout, int16_t column, int16_t row);
void drawGridLabels(int16_t column, int16_t row);  // the current map and view

// How far from a location's own band its drawing may reach into its
// neighbours', in pixels across and down: the widest and tallest note text
// or grid label at any size it may be drawn at (a note hangs below a symbol
// by 3 units of magnification), plus four locations for symbols, thick
// lines and the overlap of hexagons. For drawing a map in pieces that join.
struct DrawingReach {
    int x = 0, y = 0;
};
DrawingReach drawingReach(const MapData& map, const ViewState& view, const GridLayout& layout);

}  // namespace kv
