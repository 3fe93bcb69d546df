// The viewer commands that choose which part of the map is on screen and how
// large it is drawn: scrolling by half a screen, magnification, the region
// zoom (drag a block and the view fits it) and the overview zoom (place a
// box the size of the view on a sketch of the whole map). They change only
// the view's origin and magnifications and then redraw or ask for a redraw;
// the redraw lays the view out and clamps the origin.
//
// Every command can be finished without a mouse: in the region selection
// and the overview the arrow keys steer the pointer (the key hook), Enter or
// Space stands for the left button and Esc cancels. A pointer steered by
// keys is kept inside the limits the command set, as the mouse is.
#pragma once

#include <cstdint>

#include "render/geometry.h"

namespace kv {

// Rows and columns one scroll moves: about half the map area.
int16_t verticalScrollStep();
int16_t horizontalScrollStep();

enum class ScrollDirection : uint8_t { Up, Down, Left, Right };

// True when a scroll that way would leave the map: up and left test the
// origin, down and right the last row or column the last redraw showed
// (a negative shown value counts as inside).
bool atMapEdge(ScrollDirection direction);

// Half a screen that way and a redraw; at the map's edge the link to the
// map beyond that edge is offered instead.
void scrollUp();
void scrollDown();
void scrollLeft();
void scrollRight();

// One step up or down within 1..10, with a redraw; nothing at the bounds.
void magnifyUp();
void magnifyDown();
// `notches` steps up (positive) or down within 1..10 and a redraw, the
// location under the pointer kept under it as far as the origin's clamping
// allows; nothing when the bound is reached already.
void magnifyAtPointer(int16_t notches);
// Both magnifications to m and a redraw: 0 (the key "0") means 10, other
// values outside 1..10 are brought to the nearer bound.
void setMagnification(int16_t m);

// The magnification the region zoom gives a block from column x1 to column
// x2 at the current magnification (only the width counts; a block dragged
// leftwards gives 1).
int16_t regionMagnification(int16_t x1, int16_t x2);

// Lets the user drag a block of locations: the top left location is
// pressed, the bottom right one released. All four are 0 when cancelled
// (right button or Esc at the first prompt, Esc while dragging); the end is
// 0 on an axis when the pointer was off the map at the release.
void selectRegion(int16_t& startColumn, int16_t& startRow, int16_t& endColumn, int16_t& endRow);

// Drag a block; the view starts at its top left and is magnified to fit its
// width. A cancelled drag or one released off the map asks for a redraw; a
// block one column wide or started off the map changes nothing.
void regionZoom();

// How the overview sketch is laid out: a location is `scaleNum / scaleDen`
// half pixels on each axis, the frame is (x0, y0)-(x1, y1) and the viewing
// box is boxWidth x boxHeight pixels. Maps too large for one half pixel a
// location are shrunk by a whole divisor, so that every map fits.
struct OverviewLayout {
    int32_t scaleNum = 1, scaleDen = 1;
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int16_t boxWidth = 1, boxHeight = 1;
    // The range the box's top left corner may take: from the frame's top
    // left (column 1, row 1) to the first corner whose origin shows the
    // map's last column and row.
    int16_t boxLeftMin = 0, boxTopMin = 0, boxLeftMax = 0, boxTopMax = 0;
};

// The layout for the loaded map, the screen and the current view.
OverviewLayout overviewLayout();

// The origin a box with its top left corner at (bx, by) chooses, inside the map.
MapLocation overviewOrigin(const OverviewLayout& layout, int16_t bx, int16_t by);

// Shows the whole map as a sketch and lets the user place the viewing box:
// left button or Enter takes it, right button or Esc leaves the view as it
// was. Asks for a redraw either way.
void overviewZoom();

}  // namespace kv
