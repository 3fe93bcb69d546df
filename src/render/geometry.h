// The grid geometry: a map location (column, row) becomes a shape on the
// screen, a pointer position becomes a location again, and the view is laid
// out and fitted to the screen.
//
// Everything works in the 16-bit arithmetic the program was designed around:
// coordinates are int16_t, divisions truncate toward zero, and sums and
// products of a location's layout wrap around at 16 bits. Picking and the fit
// use 32-bit intermediates.
#pragma once

#include <cstdint>

#include "render/view_state.h"

namespace kv {

// Screen layout. The map area is (0, 0) to (mapAreaRight(), mapAreaBottom());
// the panel takes the right of the screen and the message line the bottom
// kMessageLineHeight rows. The grid starts inside the map area at
// (kGridLeft, kGridTop), leaving margins for the row and column labels.
inline constexpr int16_t kGridLeft = 20;
inline constexpr int16_t kGridTop = 10;
inline constexpr int16_t kMessageLineHeight = 20;
int16_t mapAreaRight();   // GetMaxX - panelWidth
int16_t mapAreaBottom();  // GetMaxY - 20

// The grid kind every layout, pick and fit uses: map.gridKind, except that a
// stored kind outside 1..5 (the loader copies the map's byte unchecked) is
// laid out, picked and fitted as the square grid (kind 1).
uint8_t effectiveGridKind();

// Lays out the location at the current origin, magnification and grid kind
// into `shape` (corners, cornerCount, centre). Any column and row is
// accepted; locations off the screen get coordinates off the grid.
void computeLocationShape(int16_t column, int16_t row);

// Fills shape.edgeMidpoints from shape.corners: midpoint k lies between
// corner k and corner k + 1 (the last corner pairs with corner 0).
void computeEdgeMidpoints();

// A map location; 0 on an axis means none.
struct MapLocation {
    int16_t column = 0, row = 0;
    friend bool operator==(const MapLocation&, const MapLocation&) = default;
};

// The location drawn at screen point (x, y), by the bands of the grid (the
// slanted edges of a hexagon are not tested). Each axis is 0 when it falls
// outside the range the last completed redraw drew; both are 0 before any
// map has been fitted (magnification 0).
MapLocation locationAt(int16_t x, int16_t y);

enum class PointerPolled : uint8_t { No, Yes };

// The location under the pointer (pointer.x, pointer.y). Polls the pointer
// first unless the caller says the loop has just done so.
MapLocation pickLocation(PointerPolled polled = PointerPolled::No);

// Works out visibleColumns and visibleRows for the screen and magnification
// and clamps the origin: an origin of 0 becomes 1, and the view is pulled back
// so that no empty space shows right of or below the map unless the whole map
// fits. The visible counts are then cut to the map's size.
void layOutView();

// Writes the visible range fields from the origin and the visible counts;
// the redraw calls it once its tile pass has drawn every location.
void recordVisibleRange();

// Chooses the magnification (2..10, the same on both axes) at which a newly
// loaded map fits the map area, and puts the origin at (1, 1).
void fitMagnification();

}  // namespace kv
