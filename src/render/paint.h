// Painting one location: its fill, its tile's symbol, its rivers and roads,
// the symbols placed on it and its grid labels; and drawing a symbol of the
// foreground library, which the whole program uses.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

// The program's names for the sixteen colours, by colour number.
extern const std::array<const char*, 16> colourNames;

// Paints location (column, row), which must lie on the map, at the current
// view. Borders and notes are not drawn here: the redraw lays them over
// every location's fill in passes of their own.
void paintLocation(int16_t column, int16_t row);

// Draws foreground symbol `number` (1..80) with the centre of its 0..54
// design grid at (x, y); design point p lands at p * scale / 6 - 9 * scale / 2
// from the anchor. With `ownColours` each primitive takes its slot's
// colour, otherwise the colour current on entry. A number outside 1..80
// beeps twice and says so on the message line. In monoMode the square of
// 10 * scale around the anchor is cleared first. Leaves the colour of the
// last primitive drawn.
void drawSymbol(int16_t number, int16_t x, int16_t y, int16_t scale, bool ownColours);

// Back to the program-start state: no symbol colour override.
void resetPaint();

}  // namespace kv
