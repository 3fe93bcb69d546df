// Notes on the map and the column and row labels.
//
// A normal note shows on the map when its first character is a marker:
// '#' plain, '@' boxed, '*' bold, '+' bold and boxed; the marker itself is
// not written. A big note (reference 32000 and above) shows as "*BIG*" when
// view.bigNotesOn is set.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The note reference at which big notes start.
inline constexpr uint16_t kBigNoteBase = 32000;

// Draws the note of location (column, row) if it has one that is shown,
// shrinking it to fit the room its neighbours leave, or drawing a small box
// in its place when it cannot fit. Sets the colour to GetMaxColor; a note
// that is drawn leaves the text settings at their defaults (bitmap font,
// horizontal, size 1, left and top), a skipped one leaves them alone.
void drawNote(int16_t column, int16_t row);

// The label of column or row n: n + offset in decimal (cut to 5 characters),
// or with view.alphaLabels the letters A..Z, then AB..AZ, BA.. (the offset is
// not used).
std::string gridLabel(int16_t n, int16_t offset);

// Draws the column label when (column, row) is on the top screen row and the
// row label when it is in the left screen column, if view.labelsOn is set and
// view.magnificationX is above 1. Called last when a location is painted;
// leaves the small font selected.
void drawGridLabels(int16_t column, int16_t row);

}  // namespace kv
