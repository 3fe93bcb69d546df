// Painting one location: its fill, its tile's symbol, its rivers and roads,
// the symbols placed on it and its grid labels; and drawing a symbol of the
// foreground library, which the whole program uses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/view_state.h"

namespace kv {

// The program's names for the sixteen colours, by colour number.
extern const std::array<const char*, 16> colourNames;

// Paints location (column, row), which must lie on the map, at the current
// view. Borders and notes are not drawn here: the redraw lays them over
// every location's fill in passes of their own.
void paintLocation(const MapData& map, const ViewState& view, const GridLayout& layout, int16_t column, int16_t row);
void paintLocation(int16_t column, int16_t row);  // the current map and view

// Draws foreground symbol `number` (1..80) with the centre of its 0..54
// design grid at (x, y), from `symbols`; design point p lands at p * scale / 6 - 9 * scale / 2
// from the anchor. With `ownColours` each primitive takes its slot's
// colour, otherwise the colour current on entry. A number outside 1..80
// beeps twice and says so on the message line. In monoMode the square of
// 10 * scale around the anchor is cleared first. With `colour` every
// primitive takes that colour instead. Leaves the colour of the last
// primitive drawn.
void drawSymbol(const ViewState& view, const ForegroundTable& symbols, int16_t number, int16_t x, int16_t y,
                int16_t scale, bool ownColours, std::optional<uint16_t> colour = std::nullopt);
void drawSymbol(int16_t number, int16_t x, int16_t y, int16_t scale, bool ownColours);  // the current view

}  // namespace kv
