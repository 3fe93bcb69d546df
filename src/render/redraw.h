// Drawing the whole visible map: the tile pass, the borders and notes laid
// over it, the north arrow and the status text.
#pragma once

#include <cstdint>

#include "mapdata/map_data.h"
#include "render/map_mode.h"
#include "render/view_state.h"

namespace kv {

// Where a redraw draws: the graphics library's screen as it stands, with the
// program's pointer taken down meanwhile, or an off-screen canvas of the
// current mode, entered at the given size, that no pointer is ever on.
class Surface {
public:
    static Surface screen() { return Surface(0, 0); }
    static Surface canvas(int width, int height) { return Surface(width, height); }

    bool isCanvas() const { return width_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Surface(int width, int height) : width_(width), height_(height) {}
    int width_, height_;
};

// Asked before each location; true stops the redraw there.
using StopTest = bool (*)();

// Lays out `view` for `map` on `target` and draws everything on it, column
// by column. When `stop` (if any) says so before a location, the redraw
// stops there; the visible range is recorded only once the tile pass has
// drawn every location, and the borders, notes, north arrow and status text
// come only after a pass that was not stopped. Clears view.redrawRequested
// at the start, so that a request made meanwhile stays for the next turn.
// False when the canvas could not be entered (nothing drawn) or the redraw
// was stopped.
bool redrawMap(const MapData& map, ViewState& view, const Surface& target, StopTest stop);

// The viewer's redraw: the current map and view on the screen, stopped by a
// waiting key, which is left for the caller.
void redrawMap();

// The north arrow for `direction` 1 (up) to 8, clockwise by eighths, in the
// 16 x 16 box at the top left of the current viewport, in thin lines of the
// current colour. Other values draw nothing.
void drawNorthArrow(uint8_t direction);

}  // namespace kv
