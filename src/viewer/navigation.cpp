#include "viewer/navigation.h"

#include <algorithm>
#include <array>

#include "dos/heap.h"
#include "graph/graph.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "render/message_line.h"
#include "render/redraw.h"
#include "render/view_state.h"
#include "viewer/links.h"
#include "viewer/readout.h"

namespace kv {

namespace {

namespace g = kv::graph;

constexpr int16_t kMinMagnification = 1, kMaxMagnification = 10;
constexpr uint8_t kSpace = 32;

// Enter and Space stand for the left button where a drag or a box is taken.
bool isAcceptKey(uint8_t k) { return k == key::Enter || k == kSpace; }

// The mouse is held to the limits by its driver; a pointer steered by the
// arrow keys is not, so it is brought back inside them here.
void keepKeyboardPointerInLimits() {
    if (pointer().mousePresent) return;
    pointer().x = std::clamp(pointer().x, std::min(pointer().limitX1, pointer().limitX2),
                           std::max(pointer().limitX1, pointer().limitX2));
    pointer().y = std::clamp(pointer().y, std::min(pointer().limitY1, pointer().limitY2),
                           std::max(pointer().limitY1, pointer().limitY2));
}

// One key if waiting (the key hook has steered the pointer by then).
uint8_t readSteeringKey() {
    const uint8_t k = readKeyIfWaiting();
    keepKeyboardPointerInLimits();
    return k;
}

// The press that started or ended a command must not reach the viewer loop
// as a click on whatever lies under the pointer afterwards (a right click
// there follows a location's link), nor end the command's own wait at once.
void waitForButtonsReleased() {
    pollPointer();
    while (pointer().buttons != 0) pollPointer();
}

void setMagnifications(int16_t m) {
    view().magnificationX = m;
    view().magnificationY = m;
}

// 32-bit products and quotients, brought back to the 16 bits of a screen
// coordinate.
int16_t to16(int32_t v) { return static_cast<int16_t>(v); }

// --- the rubber band -------------------------------------------------------

struct RubberBand {
    ScreenPoint fixed;
    ScreenPoint corner;
    bool shown = false;

    void drawTo(ScreenPoint to) {
        hidePointer();
        if (shown) {
            // Painted over in the background colour: the redraw the zoom
            // asks for repaints whatever lay under it.
            g::SetColor(0);
            outline();
            g::SetColor(g::GetMaxColor());
        }
        corner = to;
        outline();
        shown = true;
        showPointer();
    }

private:
    void outline() const {
        g::SetLineStyle(g::DottedLn, 0, g::NormWidth);
        g::Rectangle(fixed.x, fixed.y, corner.x, corner.y);
        g::SetLineStyle(g::SolidLn, 0, g::NormWidth);
    }
};

bool insideVisibleRange(MapLocation at) {
    return at.column >= view().firstVisibleColumn && at.column <= view().lastVisibleColumn &&
           at.row >= view().firstVisibleRow && at.row <= view().lastVisibleRow;
}

void cancelledRegion(int16_t& startColumn, int16_t& startRow, int16_t& endColumn, int16_t& endRow) {
    startColumn = startRow = endColumn = endRow = 0;
    waitForButtonsReleased();
}

// --- the overview ------------------------------------------------------------

// Half-pixel position of the start of location `index` (1-based) on an axis.
int32_t sketchOffset(const OverviewLayout& l, int32_t index) {
    return ((index - 1) * l.scaleNum) / (2 * l.scaleDen);
}

// The frame and every location with a tile, outlined in the current colour.
void drawSketch(const OverviewLayout& l) {
    const MapData& map = kv::map();
    g::Rectangle(l.x0, l.y0, l.x1, l.y1);
    if (map.tile == nullptr) return;
    for (int32_t j = 1; j <= map.height; ++j)
        for (int32_t i = 1; i <= map.width; ++i) {
            if (map.tile[locationIndex(map, i, j)] == 0) continue;  // no tile: left blank
            g::Rectangle(to16(l.x0 + sketchOffset(l, i)), to16(l.y0 + sketchOffset(l, j)),
                         to16(l.x0 + sketchOffset(l, i + 1)), to16(l.y0 + sketchOffset(l, j + 1)));
        }
}

// The viewing box is moved by saving and putting back only the four
// one-pixel strips its outline covers, so the sketch under it is never
// redrawn. On a two- or four-colour screen the outline is XORed onto the
// sketch, whose lines would otherwise hide it. Without room for the strips
// the box is drawn and taken away again in XOR mode, which needs no memory.
class ViewingBox {
public:
    ViewingBox(int16_t bx, int16_t by, int16_t bw, int16_t bh)
        : bx_(bx), by_(by), right_(to16(bx + bw - 1)), bottom_(to16(by + bh - 1)) {
        strips_ = {Strip{bx, by, right_, by}, Strip{bx, by, bx, bottom_}, Strip{bx, bottom_, right_, bottom_},
                   Strip{right_, by, right_, bottom_}};
        saved_ = true;
        for (Strip& s : strips_) saved_ = s.save() && saved_;
        if (!saved_) release();
        outline(!saved_ || g::GetMaxColor() <= g::LightGray);
    }
    ViewingBox(const ViewingBox&) = delete;
    ViewingBox& operator=(const ViewingBox&) = delete;

    void erase() {
        if (!saved_) return outline(true);
        for (Strip& s : strips_) s.put();
        release();
    }

private:
    struct Strip {
        int16_t x1, y1, x2, y2;
        void* image = nullptr;
        bool save() {
            const uint16_t size = g::ImageSize(x1, y1, x2, y2);
            if (size == 0) return false;
            image = dos::heap().getMem(size);
            if (image == nullptr) return false;
            g::GetImage(x1, y1, x2, y2, image);
            return true;
        }
        void put() const { g::PutImage(x1, y1, image, g::CopyPut); }
    };

    void outline(bool exclusiveOr) const {
        if (exclusiveOr) g::SetWriteMode(g::XORPut);
        g::Rectangle(bx_, by_, right_, bottom_);
        if (exclusiveOr) g::SetWriteMode(g::CopyPut);
    }

    void release() {
        for (Strip& s : strips_)
            if (s.image != nullptr) {
                dos::heap().freeMem(s.image);
                s.image = nullptr;
            }
    }

    int16_t bx_, by_, right_, bottom_;
    std::array<Strip, 4> strips_;
    bool saved_ = false;
};

}  // namespace

// --- scrolling ---------------------------------------------------------------

int16_t verticalScrollStep() {
    const int16_t m = std::max(view().magnificationY, kMinMagnification);
    const int16_t step = to16(((g::GetMaxY() - 30) / (8 * m)) / 2);
    return std::max<int16_t>(step, 1);
}

int16_t horizontalScrollStep() {
    const int16_t m = std::max(view().magnificationX, kMinMagnification);
    const int16_t step = to16(((g::GetMaxX() - view().panelWidth - 20) / (10 * m)) / 2);
    return std::max<int16_t>(step, 1);
}

bool atMapEdge(ScrollDirection direction) {
    // int16_t against uint16_t compares as int: a negative shown value is
    // below any map size, so it counts as inside.
    switch (direction) {
    case ScrollDirection::Up: return view().originRow <= 1;
    case ScrollDirection::Down: return view().lastVisibleRow >= map().height;
    case ScrollDirection::Left: return view().originColumn <= 1;
    case ScrollDirection::Right: return view().lastVisibleColumn >= map().width;
    }
    return false;
}

void scrollUp() {
    if (atMapEdge(ScrollDirection::Up)) return offerEdgeLink(link_direction::Up);
    const int32_t row = int32_t{view().originRow} - verticalScrollStep();
    view().originRow = static_cast<uint16_t>(row > 0 ? row : 1);
    redrawMap();
}

void scrollDown() {
    if (atMapEdge(ScrollDirection::Down)) return offerEdgeLink(link_direction::Down);
    view().originRow = static_cast<uint16_t>(view().originRow + verticalScrollStep());
    // The moved range stands until the redraw records its own, so that the
    // next scroll tests the new position even when this redraw is cut short.
    view().firstVisibleRow = static_cast<int16_t>(view().originRow);
    view().lastVisibleRow = to16(view().originRow + view().visibleRows - 1);
    redrawMap();
}

void scrollLeft() {
    if (atMapEdge(ScrollDirection::Left)) return offerEdgeLink(link_direction::Left);
    const int32_t column = int32_t{view().originColumn} - horizontalScrollStep();
    view().originColumn = static_cast<uint16_t>(column > 0 ? column : 1);
    redrawMap();
}

void scrollRight() {
    if (atMapEdge(ScrollDirection::Right)) return offerEdgeLink(link_direction::Right);
    view().originColumn = static_cast<uint16_t>(view().originColumn + horizontalScrollStep());
    view().firstVisibleColumn = static_cast<int16_t>(view().originColumn);
    view().lastVisibleColumn = to16(view().originColumn + view().visibleColumns - 1);
    redrawMap();
}

// --- magnification -----------------------------------------------------------

void magnifyUp() {
    if (view().magnificationX >= kMaxMagnification) return;
    setMagnifications(static_cast<int16_t>(view().magnificationX + 1));
    redrawMap();
}

void magnifyDown() {
    if (view().magnificationX <= kMinMagnification) return;
    setMagnifications(static_cast<int16_t>(view().magnificationX - 1));
    redrawMap();
}

void magnifyAtPointer(int16_t notches) {
    const int16_t m = std::clamp<int16_t>(to16(view().magnificationX + notches), kMinMagnification, kMaxMagnification);
    if (m == view().magnificationX) return;
    const MapLocation at = pickLocation(PointerPolled::Yes);
    setMagnifications(m);
    if (at.column != 0 && at.row != 0) {
        // The origin that puts the location's cell where the pointer is;
        // the redraw pulls it back inside the map.
        const GridLayout layout(map(), view());
        const int columns = (pointer().x - kGridLeft) / layout.columnPitch();
        const int rows = (pointer().y - kGridTop) / layout.rowPitch();
        view().originColumn = static_cast<uint16_t>(std::max(1, at.column - columns));
        view().originRow = static_cast<uint16_t>(std::max(1, at.row - rows));
    }
    redrawMap();
}

void setMagnification(int16_t m) {
    if (m == 0) m = kMaxMagnification;
    setMagnifications(std::clamp(m, kMinMagnification, kMaxMagnification));
    redrawMap();
}

// --- region zoom -------------------------------------------------------------

int16_t regionMagnification(int16_t x1, int16_t x2) {
    const int16_t w = to16(g::GetMaxX() - view().panelWidth - 10 * view().magnificationX);
    const int16_t d = to16(x2 - x1);
    if (d == 0) return kMinMagnification;
    return std::clamp<int16_t>(to16((w / d) / 10), kMinMagnification, kMaxMagnification);
}

void selectRegion(int16_t& startColumn, int16_t& startRow, int16_t& endColumn, int16_t& endRow) {
    const int16_t right = mapAreaRight(), bottom = to16(g::GetMaxY() - 30);
    setPointerLimits(10, 10, right, bottom);
    keepKeyboardPointerInLimits();
    machine().delay(500);
    // However long the click on "Zoom" was held, the block starts with a
    // fresh press.
    waitForButtonsReleased();
    showMessage("Place mouse at top left, click & hold. Right button cancels");

    bool startedByButton = false;
    for (;;) {
        updateCoordinateReadout();
        const uint8_t k = readSteeringKey();
        if (pointer().buttons == 2 || k == key::Esc)
            return cancelledRegion(startColumn, startRow, endColumn, endRow);
        if (pointer().buttons == 1 || isAcceptKey(k)) {
            startedByButton = !isAcceptKey(k);
            break;
        }
    }

    MapLocation start = pickLocation();
    if (start.column == 0 || start.row == 0) start = {};
    startColumn = start.column;
    startRow = start.row;

    const ScreenPoint startCentre = locationShape(start.column, start.row).centre;
    RubberBand band;
    band.fixed = {to16(startCentre.x - 2), to16(startCentre.y - 2)};
    band.corner = band.fixed;
    // The pointer cannot go above or left of the start.
    setPointerLimits(band.fixed.x, band.fixed.y, right, bottom);
    keepKeyboardPointerInLimits();
    showMessage("Move to bottom right of block and release button");

    // The button state is read only over a location, so a release off the
    // map does not end the drag. Enter or Space ends it the same way; a drag
    // begun with a key ends only with a key, since no button is held. The
    // arrow keys can take the pointer past the drawn locations, so a key
    // there ends the block at the last location the band reached.
    MapLocation reached;
    bool endedOffMap = false;
    for (bool released = false; !released;) {
        updateCoordinateReadout();
        const uint8_t k = readSteeringKey();
        if (k == key::Esc) return cancelledRegion(startColumn, startRow, endColumn, endRow);
        const MapLocation at = pickLocation();
        if (!insideVisibleRange(at)) {
            endedOffMap = isAcceptKey(k) && reached.column != 0;
            if (endedOffMap) break;
            continue;
        }
        reached = at;
        const ScreenPoint centre = locationShape(at.column, at.row).centre;
        const ScreenPoint to{to16(centre.x + 2), to16(centre.y + 2)};
        released = isAcceptKey(k) || (startedByButton && pointer().buttons == 0);
        if (!(to == band.corner)) band.drawTo(to);
    }

    const MapLocation end = endedOffMap ? reached : pickLocation();
    endColumn = end.column;
    endRow = end.row;
    setPointerLimits(0, 0, g::GetMaxX(), to16(g::GetMaxY() - 20));
    waitForButtonsReleased();
}

void regionZoom() {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    selectRegion(x1, y1, x2, y2);
    setPointerLimits(0, 0, g::GetMaxX(), g::GetMaxY());
    if (x2 == 0 || y2 == 0) {
        view().redrawRequested = true;
        return;
    }
    if (x1 == 0 || y1 == 0 || x2 == x1) return;  // the band stays until the next redraw
    setMagnifications(regionMagnification(x1, x2));
    view().originColumn = static_cast<uint16_t>(x1);
    view().originRow = static_cast<uint16_t>(y1);
    view().redrawRequested = true;
}

// --- overview zoom -----------------------------------------------------------

OverviewLayout overviewLayout() {
    OverviewLayout l;
    const int32_t a = mapAreaRight() - 20;
    const int32_t b = g::GetMaxY() - 70;
    const int32_t w = map().width, h = map().height;

    // The largest whole number of half pixels a location at which the map
    // stays inside twice the area.
    int32_t s = 1;
    while (w * s < 2 * a && h * s < 2 * b) ++s;
    --s;
    if (s >= 1) {
        l.scaleNum = s;
        l.scaleDen = 1;
    } else {
        // Too large even for one half pixel: the smallest divisor that fits.
        int32_t d = 2;
        while (!(w < 2 * a * d && h < 2 * b * d)) ++d;
        l.scaleNum = 1;
        l.scaleDen = d;
    }

    const int32_t sketchW = (w * l.scaleNum) / l.scaleDen, sketchH = (h * l.scaleNum) / l.scaleDen;
    l.x0 = to16(a / 2 - sketchW / 4);
    l.x1 = to16(a / 2 + sketchW / 4);
    l.y0 = to16(b / 2 - sketchH / 4);
    l.y1 = to16(b / 2 + sketchH / 4);

    l.boxWidth = to16(std::max<int32_t>(1, (int32_t{view().visibleColumns} * l.scaleNum) / (2 * l.scaleDen)));
    l.boxHeight = to16(std::max<int32_t>(1, (int32_t{view().visibleRows} * l.scaleNum) / (2 * l.scaleDen)));

    // The box may sit on the frame's top left corner, which is column 1 and
    // row 1, and go as far as the first corner whose origin shows the map's
    // last column and row (rounded up, so that no pixel of the sketch falls
    // short of them).
    const auto farthest = [&](int32_t size, int16_t visible) {
        const int32_t rest = std::max<int32_t>(0, size - visible);
        const int32_t halfPixels = 2 * l.scaleDen;
        return (rest * l.scaleNum + halfPixels - 1) / halfPixels;
    };
    l.boxLeftMin = l.x0;
    l.boxTopMin = l.y0;
    l.boxLeftMax = to16(l.x0 + farthest(w, view().visibleColumns));
    l.boxTopMax = to16(l.y0 + farthest(h, view().visibleRows));
    return l;
}

MapLocation overviewOrigin(const OverviewLayout& l, int16_t bx, int16_t by) {
    const int32_t column = ((int32_t{bx} - l.x0) * 2 * l.scaleDen) / l.scaleNum + 1;
    const int32_t row = ((int32_t{by} - l.y0) * 2 * l.scaleDen) / l.scaleNum + 1;
    return {to16(std::clamp<int32_t>(column, 1, std::max<int32_t>(map().width, 1))),
            to16(std::clamp<int32_t>(row, 1, std::max<int32_t>(map().height, 1)))};
}

void overviewZoom() {
    const int16_t maxX = g::GetMaxX(), maxY = g::GetMaxY();
    const OverviewLayout l = overviewLayout();
    hidePointer();
    g::SetViewPort(0, 0, to16(mapAreaRight() - 5), to16(maxY - 20), g::ClipOn);
    g::ClearViewPort();
    g::SetViewPort(0, 0, maxX, maxY, g::ClipOn);
    drawSketch(l);
    showPointer();

    // The pointer's hot spot is one pixel above and left of the box.
    setPointerLimits(to16(l.boxLeftMin - 1), to16(l.boxTopMin - 1), to16(l.boxLeftMax - 1),
                     to16(l.boxTopMax - 1));
    keepKeyboardPointerInLimits();
    g::SetColor(g::GetMaxColor());
    showMessage("Click with left to set viewing area. Right button cancels");
    hidePointer();  // the box takes the pointer's place
    // The right click on "Zoom" that opened the overview would otherwise
    // cancel it at once.
    waitForButtonsReleased();

    int16_t bx = 0, by = 0;
    uint8_t k = 0;
    do {
        bx = to16(pointer().x + 1);
        by = to16(pointer().y + 1);
        ViewingBox box(bx, by, l.boxWidth, l.boxHeight);
        // Input is read while the box is up, so that the screen anyone sees
        // at a poll shows it.
        pollPointer();
        k = readSteeringKey();
        machine().delay(20);
        box.erase();
    } while (pointer().buttons == 0 && !isAcceptKey(k) && k != key::Esc);

    const bool taken = pointer().buttons == 1 || isAcceptKey(k);
    setPointerLimits(0, 0, maxX, maxY);
    showPointer();
    waitForButtonsReleased();

    if (taken) {
        const MapLocation origin = overviewOrigin(l, bx, by);
        view().originColumn = static_cast<uint16_t>(origin.column);
        view().originRow = static_cast<uint16_t>(origin.row);
    }
    view().redrawRequested = true;
    showMessage("");
}

}  // namespace kv
