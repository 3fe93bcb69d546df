#include "render/redraw.h"

#include "graph/graph.h"
#include "input/pointer.h"
#include "machine/machine.h"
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
// the top. Before each location `stop` may end the pass: false then.
template <typename Draw>
bool eachVisibleLocation(const ViewState& view, StopTest stop, Draw draw) {
    for (int16_t i = 1; i <= view.visibleColumns; ++i) {
        const auto column = static_cast<int16_t>(view.originColumn + i - 1);
        for (int16_t j = 1; j <= view.visibleRows; ++j) {
            if (stop && stop()) return false;
            draw(column, static_cast<int16_t>(view.originRow + j - 1));
        }
    }
    return true;
}

// The program's pointer is taken down while the screen is drawn on.
void pointerDown(const Surface& target) {
    if (!target.isCanvas()) hidePointer();
}
void pointerUp(const Surface& target) {
    if (!target.isCanvas()) showPointer();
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

bool redrawMap(const MapData& map, ViewState& view, const Surface& target, StopTest stop) {
    if (target.isCanvas() && !g::SetCanvasSize(target.width(), target.height())) return false;
    // Its stop tests only look for a reason to stop: the program is at work
    // until the redraw ends, however long a pass goes without drawing.
    const PollScope working(PollKind::Peek);
    view.redrawRequested = false;
    pointerDown(target);

    const int16_t right = mapAreaRight(view), bottom = mapAreaBottom();
    g::SetViewPort(0, 0, static_cast<int16_t>(right - 1), bottom, g::ClipOn);
    g::ClearViewPort();
    fullScreenViewport();

    if (map.mapName.empty()) {
        g::OutTextXY(1, 1, "No map currently loaded");
        pointerUp(target);
        return true;
    }

    refreshPanelSample();
    layOutView(map, view);
    g::SetViewPort(0, 0, right, bottom, g::ClipOn);

    const GridLayout layout(map, view);
    const auto paint = [&](int16_t column, int16_t row) { paintLocation(map, view, layout, column, row); };
    const auto borders = [&](int16_t column, int16_t row) {
        // Laid out only when there is something to draw: most locations have none.
        if (map.borders[locationIndex(map, column, row)] == 0)
            g::SetColor(g::GetMaxColor());
        else
            drawBorders(map, column, row, layout.shape(column, row));
    };
    const auto note = [&](int16_t column, int16_t row) { drawNote(map, view, layout, column, row); };
    // A stopped redraw leaves what it drew so far and the old message.
    const auto stopped = [&] {
        fullScreenViewport();
        pointerUp(target);
        return false;
    };
    if (!eachVisibleLocation(view, stop, paint)) return stopped();
    recordVisibleRange(view);
    if (!eachVisibleLocation(view, stop, borders)) return stopped();
    if (view.notesOn && !eachVisibleLocation(view, stop, note)) return stopped();
    drawNorthArrow(map.northDirection);

    fullScreenViewport();
    showMessage("");
    pointerUp(target);
    g::SetColor(g::GetMaxColor());
    return true;
}

void redrawMap() { redrawMap(map(), view(), Surface::screen(), keyWaiting); }

}  // namespace kv
