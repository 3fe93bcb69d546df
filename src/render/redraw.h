// Drawing the whole visible map: the tile pass, the borders and notes laid
// over it, the north arrow and the status text.
#pragma once

#include <cstdint>

#include "render/map_mode.h"

namespace kv {

// Lays out the view and draws everything on it, column by column. A key
// waiting before any location stops the redraw there and is left for the
// caller; the visible range is recorded only once the tile pass has drawn
// every location, and the borders, notes, north arrow and status text come
// only after a pass that was not stopped. Clears view.redrawRequested at
// the start, so that a request made meanwhile stays for the next turn.
void redrawMap();

// The north arrow for `direction` 1 (up) to 8, clockwise by eighths, in the
// 16 x 16 box at the top left of the current viewport, in thin lines of the
// current colour. Other values draw nothing.
void drawNorthArrow(uint8_t direction);

}  // namespace kv
