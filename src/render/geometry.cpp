#include "render/geometry.h"

#include <algorithm>

#include "graph/graph.h"
#include "input/pointer.h"
#include "mapdata/map_data.h"

namespace kv {

namespace {

// 16-bit results: C++ would widen sums and products to int, so each one is
// brought back to 16 bits, where it wraps as it did on the original machine.
// (Conversion to a signed type is modular in C++20.)
constexpr int16_t add16(int16_t a, int16_t b) { return static_cast<int16_t>(a + b); }
constexpr int16_t mul16(int16_t a, int16_t b) { return static_cast<int16_t>(int32_t{a} * b); }

// The midpoint of two points; each sum wraps at 16 bits before the division,
// which truncates toward zero.
constexpr ScreenPoint midpoint(ScreenPoint a, ScreenPoint b) {
    return {static_cast<int16_t>(add16(a.x, b.x) / 2), static_cast<int16_t>(add16(a.y, b.y) / 2)};
}

constexpr bool isOdd(int32_t n) { return (n & 1) != 0; }

// Hexagons in rows: kind 2 indents the even rows, kind 4 the odd ones.
// Hexagons in columns: kind 3 moves the even columns down, kind 5 the odd ones.
bool shifted(uint8_t kind, int32_t number) {
    return (kind == 2 || kind == 3) ? !isOdd(number) : isOdd(number);
}

bool hexagonRows(uint8_t kind) { return kind == 2 || kind == 4; }
bool hexagonColumns(uint8_t kind) { return kind == 3 || kind == 5; }

void laySquare(LocationShape& shape, int16_t c, int16_t m, int16_t u, int16_t v) {
    const int16_t left = add16(kGridLeft, mul16(mul16(10, c), u));
    const int16_t right = add16(kGridLeft, mul16(mul16(10, c), add16(u, 1)));
    const int16_t top = add16(kGridTop, mul16(mul16(10, m), v));
    const int16_t bottom = add16(kGridTop, mul16(mul16(10, m), add16(v, 1)));
    shape.cornerCount = 4;
    shape.corners[0] = {left, top};
    shape.corners[1] = {right, top};
    shape.corners[2] = {right, bottom};
    shape.corners[3] = {left, bottom};
    shape.centre = midpoint(shape.corners[0], shape.corners[2]);
}

void layHexagonInRow(LocationShape& shape, int16_t c, int16_t m, int16_t u, int16_t v, bool indented) {
    const int16_t s = indented ? mul16(5, c) : int16_t{0};
    const int16_t x0 = add16(add16(kGridLeft, mul16(mul16(10, c), u)), s);
    const int16_t top = add16(kGridTop, mul16(mul16(7, m), v));
    const int16_t mid = add16(x0, mul16(5, c)), right = add16(x0, mul16(10, c));
    const int16_t upper = add16(top, mul16(3, m)), lower = add16(top, mul16(7, m));
    shape.cornerCount = 6;
    shape.corners[0] = {mid, top};
    shape.corners[1] = {right, upper};
    shape.corners[2] = {right, lower};
    shape.corners[3] = {mid, add16(top, mul16(10, m))};
    shape.corners[4] = {x0, lower};
    shape.corners[5] = {x0, upper};
    shape.centre = midpoint(shape.corners[0], shape.corners[3]);
}

void layHexagonInColumn(LocationShape& shape, int16_t c, int16_t m, int16_t u, int16_t v, bool dropped) {
    const int16_t t = dropped ? mul16(5, m) : int16_t{0};
    const int16_t x0 = add16(kGridLeft, mul16(mul16(10, c), u));
    const int16_t y0 = add16(add16(kGridTop, mul16(mul16(10, m), v)), t);
    const int16_t left = add16(x0, mul16(2, c)), right = add16(x0, mul16(8, c));
    const int16_t middle = add16(y0, mul16(5, m)), bottom = add16(y0, mul16(10, m));
    shape.cornerCount = 6;
    shape.corners[0] = {left, y0};
    shape.corners[1] = {right, y0};
    shape.corners[2] = {add16(x0, mul16(12, c)), middle};
    shape.corners[3] = {right, bottom};
    shape.corners[4] = {left, bottom};
    shape.corners[5] = {add16(x0, mul16(-2, c)), middle};
    shape.centre = midpoint(shape.corners[0], shape.corners[3]);
}

// The edge midpoints and the bounding box, from the corners.
void finishShape(LocationShape& shape) {
    const int n = std::clamp<int>(shape.cornerCount, 0, 6);
    shape.topLeft = shape.bottomRight = shape.corners[0];
    for (int k = 0; k < n; ++k) {
        const ScreenPoint p = shape.corners[k];
        shape.edgeMidpoints[k] = midpoint(p, shape.corners[k + 1 < n ? k + 1 : 0]);
        shape.topLeft = {std::min(shape.topLeft.x, p.x), std::min(shape.topLeft.y, p.y)};
        shape.bottomRight = {std::max(shape.bottomRight.x, p.x), std::max(shape.bottomRight.y, p.y)};
    }
}

// Pulls an origin back while the view would show empty space past the map's
// end, never below 1: the first origin at which origin + visible <= size + 1.
uint16_t clampOrigin(uint16_t origin, int16_t visible, int32_t size) {
    if (origin <= 1 || origin + visible <= size + 1) return origin;
    return static_cast<uint16_t>(std::max<int32_t>(1, size + 1 - visible));
}

}  // namespace

int16_t mapAreaRight(const ViewState& view) { return static_cast<int16_t>(graph::GetMaxX() - view.panelWidth); }
int16_t mapAreaBottom() { return static_cast<int16_t>(graph::GetMaxY() - kMessageLineHeight); }

uint8_t effectiveGridKind(const MapData& map) {
    return (map.gridKind >= 1 && map.gridKind <= 5) ? map.gridKind : uint8_t{1};
}

GridLayout::GridLayout(const MapData& map, const ViewState& view)
    : kind_(effectiveGridKind(map)),
      c_(mul16(view.magnificationX, columnScale())),
      m_(view.magnificationY),
      originColumn_(view.originColumn),
      originRow_(view.originRow) {}

LocationShape GridLayout::shape(int16_t column, int16_t row) const {
    const int16_t u = static_cast<int16_t>(column - originColumn_);
    const int16_t v = static_cast<int16_t>(row - originRow_);
    LocationShape shape;
    if (kv::hexagonRows(kind_))
        layHexagonInRow(shape, c_, m_, u, v, shifted(kind_, row));
    else if (kv::hexagonColumns(kind_))
        layHexagonInColumn(shape, c_, m_, u, v, shifted(kind_, column));
    else
        laySquare(shape, c_, m_, u, v);
    finishShape(shape);
    return shape;
}

LocationShape locationShape(int16_t column, int16_t row) { return GridLayout(map(), view()).shape(column, row); }

MapLocation locationAt(int16_t x, int16_t y) {
    // Nothing has been fitted yet, so there is no grid to divide by.
    if (view().magnificationX < 1 || view().magnificationY < 1) return {};
    const int32_t c = int32_t{view().magnificationX} * columnScale();
    const int32_t m = view().magnificationY;
    const int32_t dx = int32_t{x} - kGridLeft, dy = int32_t{y} - kGridTop;
    const uint8_t kind = effectiveGridKind(map());
    int32_t u = 0, v = 0;
    if (hexagonRows(kind)) {
        v = dy / (7 * m);
        u = (shifted(kind, view().originRow + v) ? dx - 5 * c : dx) / (10 * c);
    } else if (hexagonColumns(kind)) {
        u = dx / (10 * c);
        v = (shifted(kind, view().originColumn + u) ? dy - 5 * m : dy) / (10 * m);
    } else {
        u = dx / (10 * c);
        v = dy / (10 * m);
    }
    const int32_t column = view().originColumn + u, row = view().originRow + v;
    MapLocation picked;
    if (column >= view().firstVisibleColumn && column <= view().lastVisibleColumn)
        picked.column = static_cast<int16_t>(column);
    if (row >= view().firstVisibleRow && row <= view().lastVisibleRow) picked.row = static_cast<int16_t>(row);
    return picked;
}

MapLocation pickLocation(PointerPolled polled) {
    if (polled == PointerPolled::No) pollPointer();
    return locationAt(pointer().x, pointer().y);
}

void layOutView(const MapData& map, ViewState& view) {
    const int32_t mapWidth = map.width, mapHeight = map.height;
    // A magnification of 0 means no map has been fitted; lay out as at 1
    // rather than divide by it.
    const int16_t mx = std::max<int16_t>(view.magnificationX, 1);
    const int16_t my = std::max<int16_t>(view.magnificationY, 1);
    view.visibleColumns = static_cast<int16_t>(mapAreaRight(view) / mul16(11, mx));
    if (columnScale() == 2) view.visibleColumns = static_cast<int16_t>(view.visibleColumns / 2);
    const int16_t rowPitch = hexagonRows(effectiveGridKind(map)) ? mul16(8, my) : mul16(11, my);
    view.visibleRows = static_cast<int16_t>(mapAreaBottom() / rowPitch);

    if (view.originColumn == 0) view.originColumn = 1;
    if (view.originRow == 0) view.originRow = 1;
    view.originColumn = clampOrigin(view.originColumn, view.visibleColumns, mapWidth);
    view.originRow = clampOrigin(view.originRow, view.visibleRows, mapHeight);

    if (view.visibleColumns > mapWidth) view.visibleColumns = static_cast<int16_t>(mapWidth);
    if (view.visibleRows > mapHeight) view.visibleRows = static_cast<int16_t>(mapHeight);
}

void recordVisibleRange(ViewState& view) {
    view.firstVisibleColumn = static_cast<int16_t>(view.originColumn);
    view.lastVisibleColumn = static_cast<int16_t>(view.originColumn + view.visibleColumns - 1);
    view.firstVisibleRow = static_cast<int16_t>(view.originRow);
    view.lastVisibleRow = static_cast<int16_t>(view.originRow + view.visibleRows - 1);
}

void fitMagnification(const MapData& map, ViewState& view) {
    const int32_t w = mapAreaRight(view), h = mapAreaBottom();
    const int32_t width = map.width, height = map.height;
    view.originColumn = view.originRow = 1;
    // A stored kind outside 1..5 opens at magnification 2 without a fit.
    if (map.gridKind < 1 || map.gridKind > 5) {
        view.magnificationX = view.magnificationY = 2;
        return;
    }
    // The fit starts at 10 and never goes below 2: a map too large for the
    // screen at 2 opens at 2 and is scrolled.
    int32_t mx = 10, my = 10;
    if (hexagonColumns(map.gridKind)) {
        while (11 * width * mx > w && mx > 2) --mx;
        while (11 * height * my + 5 * my > h && my > 2) --my;
    } else {
        while (11 * width * mx + 5 * mx > w && mx > 2) --mx;
        while (8 * height * my > h && my > 2) --my;
    }
    view.magnificationX = view.magnificationY = static_cast<int16_t>(std::min(mx, my));
}

}  // namespace kv
