#include "render/redraw.h"

#include "graph/graph.h"
#include "input/pointer.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/line_features.h"
#include "render/message_line.h"
#include "render/notes.h"
#include "render/paint.h"
#include "render/view_state.h"

namespace kv {

namespace {

namespace g = graph;

void fullScreenViewport() { g::SetViewPort(0, 0, g::GetMaxX(), g::GetMaxY(), g::ClipOn); }

// Runs `draw` on every visible location, column by column, each column from
// the top. Before each location a waiting key (tested, not read) stops the
// pass: false then, and the key is still there for the caller.
template <typename Draw>
bool eachVisibleLocation(Draw draw) {
    for (int16_t i = 1; i <= view.visibleColumns; ++i) {
        const auto column = static_cast<int16_t>(view.originColumn + i - 1);
        for (int16_t j = 1; j <= view.visibleRows; ++j) {
            if (keyWaiting()) return false;
            draw(column, static_cast<int16_t>(view.originRow + j - 1));
        }
    }
    return true;
}

// A stopped redraw leaves what it drew so far and the old message.
void stopRedraw() {
    fullScreenViewport();
    showPointer();
}

struct ArrowLine {
    int16_t x1, y1, x2, y2;
};

// By direction 1..8; the straight arrows carry a cross-bar at the tail.
constexpr ArrowLine kArrows[8][4] = {
    {{10, 0, 10, 15}, {7, 3, 10, 0}, {13, 3, 10, 0}, {9, 12, 11, 12}},   // up
    {{15, 1, 1, 15}, {12, 1, 15, 1}, {15, 4, 15, 1}, {}},                // up and right
    {{0, 8, 15, 8}, {11, 5, 15, 8}, {11, 11, 15, 8}, {3, 5, 3, 11}},     // right
    {{1, 1, 15, 15}, {12, 15, 15, 15}, {15, 12, 15, 15}, {}},            // down and right
    {{10, 0, 10, 15}, {7, 12, 10, 15}, {13, 12, 10, 15}, {9, 3, 11, 3}}, // down
    {{15, 1, 1, 15}, {3, 15, 1, 15}, {1, 12, 1, 15}, {}},                // down and left
    {{0, 8, 15, 8}, {4, 5, 0, 8}, {4, 11, 0, 8}, {12, 5, 12, 11}},       // left
    {{1, 1, 15, 15}, {3, 1, 1, 1}, {1, 3, 1, 1}, {}},                    // up and left
};
constexpr int kArrowLines[8] = {4, 3, 4, 3, 4, 3, 4, 3};

}  // namespace

void drawNorthArrow(uint8_t direction) {
    if (direction < 1 || direction > 8) return;
    g::SetLineStyle(g::SolidLn, 0, g::NormWidth);
    const int n = direction - 1;
    for (int k = 0; k < kArrowLines[n]; ++k) {
        const ArrowLine& l = kArrows[n][k];
        g::Line(l.x1, l.y1, l.x2, l.y2);
    }
}

void redrawMap() {
    view.redrawRequested = false;
    hidePointer();

    const int16_t right = mapAreaRight(), bottom = mapAreaBottom();
    g::SetViewPort(0, 0, static_cast<int16_t>(right - 1), bottom, g::ClipOn);
    g::ClearViewPort();
    fullScreenViewport();

    if (map.mapName.empty()) {
        g::OutTextXY(1, 1, "No map currently loaded");
        showPointer();
        return;
    }

    refreshPanelSample();
    layOutView();
    g::SetViewPort(0, 0, right, bottom, g::ClipOn);

    if (!eachVisibleLocation(paintLocation)) return stopRedraw();
    recordVisibleRange();
    if (!eachVisibleLocation(drawBorders)) return stopRedraw();
    if (view.notesOn && !eachVisibleLocation(drawNote)) return stopRedraw();
    drawNorthArrow(map.northDirection);

    fullScreenViewport();
    showMessage("");
    showPointer();
    g::SetColor(g::GetMaxColor());
}

}  // namespace kv
