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

#include "mapdata/map_data.h"
#include "render/view_state.h"

namespace kv {

// Screen layout. The map area is (0, 0) to (mapAreaRight(), mapAreaBottom());
// the panel takes the right of the screen and the message line the bottom
// kMessageLineHeight rows. The grid starts inside the map area at
// (kGridLeft, kGridTop), leaving margins for the row and column labels.
inline constexpr int16_t kGridLeft = 20;
inline constexpr int16_t kGridTop = 10;
inline constexpr int16_t kMessageLineHeight = 20;
int16_t mapAreaRight(const ViewState& view);  // GetMaxX - panelWidth
int16_t mapAreaBottom();                      // GetMaxY - 20
inline int16_t mapAreaRight() { return mapAreaRight(view()); }

// The grid kind every layout, pick and fit uses: the map's, except that a
// stored kind outside 1..5 (the reader keeps the map's byte unchecked) is
// laid out, picked and fitted as the square grid (kind 1).
uint8_t effectiveGridKind(const MapData& map);
inline uint8_t effectiveGridKind() { return effectiveGridKind(map()); }

// How one grid kind lies on the screen at one magnification and origin:
// every location's shape, and the measures a picture of the whole map needs.
class GridLayout {
public:
    GridLayout(const MapData& map, const ViewState& view);

    uint8_t kind() const { return kind_; }
    bool squares() const { return kind_ == 1; }
    bool hexagonRows() const { return kind_ == 2 || kind_ == 4; }
    bool hexagonColumns() const { return kind_ == 3 || kind_ == 5; }

    // The location's shape at this layout. Any column and row is accepted;
    // locations off the screen get coordinates off the grid.
    LocationShape shape(int16_t column, int16_t row) const;

    // Pixels from one column (row) to the next as drawn, and what the view's
    // layout divides the map area by per column (row).
    int columnPitch() const { return 10 * c_; }
    int rowPitch() const { return hexagonRows() ? 7 * m_ : 10 * m_; }
    int columnLayoutPitch() const { return 11 * c_; }
    int rowLayoutPitch() const { return hexagonRows() ? 8 * m_ : 11 * m_; }
    // How far the last column reaches past columns * pitch in a map of
    // `rows` rows, and the last row past rows * pitch in a map of `columns`
    // columns: the half cell of the rows indented (columns moved down),
    // where there are any, and the hexagons' points.
    int columnReach(int rows) const {
        return hexagonRows() ? (someShifted(rows) ? 5 * c_ : 0) : hexagonColumns() ? 2 * c_ : 0;
    }
    int rowReach(int columns) const {
        return hexagonRows() ? 3 * m_ : hexagonColumns() ? (someShifted(columns) ? 5 * m_ : 0) : 0;
    }

    // The picture of a map of `columns` x `rows` locations from origin
    // (1, 1): the grid with the screen's margins (kGridLeft, kGridTop)
    // before it and the same after.
    int64_t pictureWidth(int columns, int rows) const {
        return 2 * int64_t{kGridLeft} + int64_t{columnPitch()} * columns + columnReach(rows) + 1;
    }
    int64_t pictureHeight(int columns, int rows) const {
        return 2 * int64_t{kGridTop} + int64_t{rowPitch()} * rows + rowReach(columns) + 1;
    }

private:
    // Whether any of `count` rows (hexagons in rows) or columns (hexagons in
    // columns) is shifted by half a cell: kinds 2 and 3 shift the even ones,
    // kinds 4 and 5 the odd ones.
    bool someShifted(int count) const { return count >= 2 || (count == 1 && (kind_ == 4 || kind_ == 5)); }

    uint8_t kind_;
    int16_t c_, m_;  // column and row units: the magnifications, CGA's columns doubled
    uint16_t originColumn_, originRow_;
};

// The shape of location (column, row) in the current view.
LocationShape locationShape(int16_t column, int16_t row);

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
void layOutView(const MapData& map, ViewState& view);
inline void layOutView() { layOutView(map(), view()); }

// Writes the visible range fields from the origin and the visible counts;
// the redraw calls it once its tile pass has drawn every location.
void recordVisibleRange(ViewState& view);
inline void recordVisibleRange() { recordVisibleRange(view()); }

// Chooses the magnification (2..10, the same on both axes) at which a newly
// loaded map fits the map area, and puts the origin at (1, 1).
void fitMagnification(const MapData& map, ViewState& view);
inline void fitMagnification() { fitMagnification(map(), view()); }

}  // namespace kv
