/*
 * Checks the arithmetic that ties map locations to screen pixels: laying out a location's outline,
 * picking a location from a pixel, fitting the visible part of the map to the screen and choosing
 * an opening magnification. The functions under test take most of their input from the shared
 * `map()`, `view()`, `pointer()` and graphics state, so each table row writes that state before it
 * calls them. The order matters: open a screen, set the view, then give the map its size and lay
 * it out, since picking depends on the visible range recorded last. Expected values are literal
 * pixels, so rounding, truncation and 16-bit wrap are pinned exactly.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "mouse/mouse.h"
#include "render/geometry.h"
#include "render/view_state.h"

namespace kv {

// Declared in `kv` and outside the unnamed namespace, so that GoogleTest finds it by
// argument-dependent lookup and prints coordinates in a failure instead of raw bytes.
std::ostream& operator<<(std::ostream& os, ScreenPoint p) { return os << "(" << p.x << "," << p.y << ")"; }
std::ostream& operator<<(std::ostream& os, MapLocation l) {
    return os << "col " << l.column << " row " << l.row;
}

namespace {

using graph::Adapter;
using Points = std::vector<ScreenPoint>;

enum class Screen { Vga, Ega, Cga };

class Geometry : public ::testing::Test {
protected:
    // The machine goes in first because the later steps act on it. Every test starts on the VGA
    // screen; tables with a screen column reopen it for each row.
    void SetUp() override {
        installMachine(makeBareMachine());
        mouse::resetMouseModule();
        releasePointerImages();
        open(Screen::Vga);
    }
    void TearDown() override {
        graph::resetGraph();
        graph::setDetectedAdapter(Adapter::VGA);
        // Leaves no map size behind, and the adapter goes back to VGA because a table may have
        // ended on a CGA row.
        map().width = map().height = 0;
    }

    // 640 x 480, 640 x 350 or 640 x 200, with the driver the program would record.
    static void open(Screen screen) {
        graph::resetGraph();  // forgets its heap blocks, so the heap starts afresh too
        dos::heap().reset(200000);
        // Variables rather than constants, since `InitGraph` takes driver and mode as in/out
        // arguments in the Pascal Graph unit. VGA is the default that the two conditions below
        // override.
        int16_t driver = graph::VGA, mode = graph::VGAHi;
        Adapter adapter = Adapter::VGA;
        // The comma operators keep all three assignments under the one condition, so driver, mode
        // and adapter change together.
        if (screen == Screen::Ega) driver = graph::EGA, mode = graph::EGAHi, adapter = Adapter::EGA;
        if (screen == Screen::Cga) driver = graph::CGA, mode = graph::CGAHi, adapter = Adapter::CGA;
        graph::setDetectedAdapter(adapter);
        graph::InitGraph(driver, mode, "");
        // A fatal failure here returns from `open` alone. Called from `SetUp` it still keeps the
        // test body from running, but a table loop would carry on with its next statement.
        ASSERT_EQ(graph::GraphResult(), graph::grOk);
        // Reached only when the graphics start succeeded, so a failed start leaves the previously
        // recorded driver in place.
        GraphDriver() = driver;
    }

    // Sets what a user could choose, and leaves the visible counts and range as they were. Picking
    // needs `drawn` afterwards; shapes need only this.
    static void setView(uint8_t kind, int16_t mag, uint16_t originColumn = 1, uint16_t originRow = 1) {
        map().gridKind = kind;
        view().magnificationX = view().magnificationY = mag;
        view().originColumn = originColumn;
        view().originRow = originRow;
    }

    // The view as a completed redraw of a width x height map leaves it.
    static void drawn(uint16_t width, uint16_t height) {
        map().width = width;
        map().height = height;
        // Must come before the range is recorded: it can pull the origin back, and the range
        // starts at the corrected origin.
        layOutView();
        recordVisibleRange();
    }

    // The shape laid out last by a case.
    static inline LocationShape shape;

    // Copies only the corners in use, four for a square and six for a hexagon, so comparing the
    // vectors checks the count as well as the points.
    static Points corners() { return Points(shape.corners, shape.corners + shape.cornerCount); }
    // There are as many edges as corners, so `cornerCount` bounds this array too.
    static Points midpoints() { return Points(shape.edgeMidpoints, shape.edgeMidpoints + shape.cornerCount); }
};

// --- location shapes -------------------------------------------------------

struct ShapeCase {
    std::string name;
    Screen screen;
    uint8_t kind;
    int16_t mag;
    // The location drawn at the grid's top left, whose cell starts at pixel (20, 10).
    uint16_t originColumn, originRow;
    // Signed and in map coordinates starting from 1. They may lie before the origin, which gives
    // negative pixels.
    int16_t column, row;
    // Clockwise on the screen. Squares start at the top left, kinds 2 and 4 at the top point,
    // kinds 3 and 5 at the left end of the top edge.
    Points corners;
    ScreenPoint centre;
};

// Kinds 2 and 4 shift alternate rows half a cell right, kinds 3 and 5 shift alternate columns half
// a cell down. Within each pair the shift falls on opposite parity: even rows for 2, odd rows for
// 4, even columns for 3, odd columns for 5.
TEST_F(Geometry, LocationShapes) {
    const Screen V = Screen::Vga, C = Screen::Cga;
    // Worked square: column 3, row 2 at magnification 2 has cells of 20 pixels, so its left is 20
    // + 2 * 20 = 60 and its top 10 + 1 * 20 = 30. Worked wrap: column 3278 gives 20 + 3277 * 10 =
    // 32790, which is -32746 in 16 bits; the two x values sum to -65482, which wraps to 54 and
    // halves to 27. Kind 2 rows lie 7 pixels apart per magnification step although a hexagon is 10
    // high, so rows interlock.
    const std::vector<ShapeCase> cases = {
        {"kind 1, col 1 row 1, mag 1", V, 1, 1, 1, 1, 1, 1, {{20, 10}, {30, 10}, {30, 20}, {20, 20}}, {25, 15}},
        {"kind 1, col 2 row 1, mag 1: shares the edge x 30", V, 1, 1, 1, 1, 2, 1,
         {{30, 10}, {40, 10}, {40, 20}, {30, 20}}, {35, 15}},
        {"kind 1, col 3 row 2, mag 2", V, 1, 2, 1, 1, 3, 2, {{60, 30}, {80, 30}, {80, 50}, {60, 50}}, {70, 40}},
        {"kind 1, col 2 row 3, mag 10", V, 1, 10, 1, 1, 2, 3,
         {{120, 210}, {220, 210}, {220, 310}, {120, 310}}, {170, 260}},
        {"kind 1, col 1 row 1, origin (4,3), mag 1: left of and above the grid", V, 1, 1, 4, 3, 1, 1,
         {{-10, -10}, {0, -10}, {0, 0}, {-10, 0}}, {-5, -5}},
        {"kind 1, col 3278 row 1, mag 1: x wraps at 16 bits, the centre's sum too", V, 1, 1, 1, 1, 3278, 1,
         {{-32746, 10}, {-32736, 10}, {-32736, 20}, {-32746, 20}}, {27, 15}},

        {"kind 2, col 1 row 1, mag 2", V, 2, 2, 1, 1, 1, 1,
         {{30, 10}, {40, 16}, {40, 24}, {30, 30}, {20, 24}, {20, 16}}, {30, 20}},
        {"kind 2, col 1 row 2, mag 2: indented", V, 2, 2, 1, 1, 1, 2,
         {{40, 24}, {50, 30}, {50, 38}, {40, 44}, {30, 38}, {30, 30}}, {40, 34}},
        {"kind 2, col 1 row 2, mag 1: indented", V, 2, 1, 1, 1, 1, 2,
         {{30, 17}, {35, 20}, {35, 24}, {30, 27}, {25, 24}, {25, 20}}, {30, 22}},
        {"kind 2, col 1 row 2, origin (1,2), mag 1: keeps its indent at the top", V, 2, 1, 1, 2, 1, 2,
         {{30, 10}, {35, 13}, {35, 17}, {30, 20}, {25, 17}, {25, 13}}, {30, 15}},
        {"kind 2, col 2 row 3, mag 10", V, 2, 10, 1, 1, 2, 3,
         {{170, 150}, {220, 180}, {220, 220}, {170, 250}, {120, 220}, {120, 180}}, {170, 200}},

        {"kind 4, col 1 row 1, mag 1: indented", V, 4, 1, 1, 1, 1, 1,
         {{30, 10}, {35, 13}, {35, 17}, {30, 20}, {25, 17}, {25, 13}}, {30, 15}},
        {"kind 4, col 1 row 2, mag 1", V, 4, 1, 1, 1, 1, 2,
         {{25, 17}, {30, 20}, {30, 24}, {25, 27}, {20, 24}, {20, 20}}, {25, 22}},
        {"kind 4, col 1 row 1, mag 2: indented", V, 4, 2, 1, 1, 1, 1,
         {{40, 10}, {50, 16}, {50, 24}, {40, 30}, {30, 24}, {30, 16}}, {40, 20}},
        {"kind 4, col 2 row 3, mag 10: indented", V, 4, 10, 1, 1, 2, 3,
         {{220, 150}, {270, 180}, {270, 220}, {220, 250}, {170, 220}, {170, 180}}, {220, 200}},

        {"kind 3, col 1 row 1, mag 2", V, 3, 2, 1, 1, 1, 1,
         {{24, 10}, {36, 10}, {44, 20}, {36, 30}, {24, 30}, {16, 20}}, {30, 20}},
        {"kind 3, col 2 row 1, mag 2: moved down", V, 3, 2, 1, 1, 2, 1,
         {{44, 20}, {56, 20}, {64, 30}, {56, 40}, {44, 40}, {36, 30}}, {50, 30}},
        {"kind 3, col 2 row 1, mag 1: moved down", V, 3, 1, 1, 1, 2, 1,
         {{32, 15}, {38, 15}, {42, 20}, {38, 25}, {32, 25}, {28, 20}}, {35, 20}},
        {"kind 3, col 2 row 3, mag 10: moved down", V, 3, 10, 1, 1, 2, 3,
         {{140, 260}, {200, 260}, {240, 310}, {200, 360}, {140, 360}, {100, 310}}, {170, 310}},

        {"kind 5, col 1 row 1, mag 1: moved down", V, 5, 1, 1, 1, 1, 1,
         {{22, 15}, {28, 15}, {32, 20}, {28, 25}, {22, 25}, {18, 20}}, {25, 20}},
        {"kind 5, col 2 row 1, mag 1", V, 5, 1, 1, 1, 2, 1,
         {{32, 10}, {38, 10}, {42, 15}, {38, 20}, {32, 20}, {28, 15}}, {35, 15}},
        {"kind 5, col 1 row 1, mag 2: moved down", V, 5, 2, 1, 1, 1, 1,
         {{24, 20}, {36, 20}, {44, 30}, {36, 40}, {24, 40}, {16, 30}}, {30, 30}},
        {"kind 5, col 2 row 3, mag 10", V, 5, 10, 1, 1, 2, 3,
         {{140, 210}, {200, 210}, {240, 260}, {200, 310}, {140, 310}, {100, 260}}, {170, 260}},

        {"kind 1, CGA, col 1 row 1, mag 10: 200 wide, 100 high", C, 1, 10, 1, 1, 1, 1,
         {{20, 10}, {220, 10}, {220, 110}, {20, 110}}, {120, 60}},
        {"kind 2, CGA, col 1 row 2, mag 1: indent doubled too", C, 2, 1, 1, 1, 1, 2,
         {{40, 17}, {50, 20}, {50, 24}, {40, 27}, {30, 24}, {30, 20}}, {40, 22}},
        {"kind 3, CGA, col 2 row 1, mag 1", C, 3, 1, 1, 1, 2, 1,
         {{44, 15}, {56, 15}, {64, 20}, {56, 25}, {44, 25}, {36, 20}}, {50, 20}},

        {"kind 7 (unknown), col 2 row 2, mag 1: a square", V, 7, 1, 1, 1, 2, 2,
         {{30, 20}, {40, 20}, {40, 30}, {30, 30}}, {35, 25}},
        {"kind 0 (unknown), col 1 row 2, mag 2: a square", V, 0, 2, 1, 1, 1, 2,
         {{20, 30}, {40, 30}, {40, 50}, {20, 50}}, {30, 40}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopened for every row, because the horizontal measures double on CGA and a previous
        // row's driver would otherwise still apply.
        open(c.screen);
        setView(c.kind, c.mag, c.originColumn, c.originRow);
        shape = locationShape(c.column, c.row);
        EXPECT_EQ(corners(), c.corners);
        EXPECT_EQ(shape.centre, c.centre);
    }
}

// Midpoint i lies between corner i and the next, and the last one joins the final corner to corner
// 0. The table runs entirely on the VGA screen opened by `SetUp`.
TEST_F(Geometry, EdgeMidpoints) {
    struct Case {
        std::string name;
        uint8_t kind;
        int16_t mag;
        uint16_t originColumn, originRow;
        int16_t column, row;
        Points midpoints;
    };
    // Worked truncation: with origin column 4 the first hexagon starts at x = 20 - 3 * 10 = -10,
    // so its top corner is at -5 and its right side at 0. Their sum of -5 halves to -2, where
    // rounding down would give -3.
    const std::vector<Case> cases = {
        {"kind 1, col 1 row 1, mag 1: top, right, bottom, left", 1, 1, 1, 1, 1, 1,
         {{25, 10}, {30, 15}, {25, 20}, {20, 15}}},
        {"kind 2, col 1 row 1, mag 2", 2, 2, 1, 1, 1, 1,
         {{35, 13}, {40, 20}, {35, 27}, {25, 27}, {20, 20}, {25, 13}}},
        {"kind 3, col 1 row 1, mag 2", 3, 2, 1, 1, 1, 1,
         {{30, 10}, {40, 15}, {40, 25}, {30, 30}, {20, 25}, {20, 15}}},
        // Odd negative sums: the halves truncate toward zero, not down.
        {"kind 2, col 1 row 1, origin (4,1), mag 1: left of the grid", 2, 1, 4, 1, 1, 1,
         {{-2, 11}, {0, 15}, {-2, 18}, {-7, 18}, {-10, 15}, {-7, 11}}},
        {"kind 3, col 1 row 1, origin (1,3), mag 1: above the grid", 3, 1, 1, 3, 1, 1,
         {{25, -10}, {30, -7}, {30, -2}, {25, 0}, {20, -2}, {20, -7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setView(c.kind, c.mag, c.originColumn, c.originRow);
        shape = locationShape(c.column, c.row);
        EXPECT_EQ(midpoints(), c.midpoints);
    }
}

// --- picking -----------------------------------------------------------------

TEST_F(Geometry, PickByBands) {
    // Picking divides the screen into rectangular bands, not true hexagon outlines. A pixel near a
    // slanted edge can therefore belong to the neighbour whose outline does not contain it.
    struct Case {
        std::string name;
        Screen screen;
        uint8_t kind;
        int16_t mag;
        uint16_t originColumn, originRow;
        // Limits the last drawn column and row when the map is smaller than the screen.
        uint16_t width, height;  // of the map
        int16_t x, y;
        // Column and row fall to 0 independently, so a pixel beyond only one side keeps a usable
        // number for the other axis.
        MapLocation picked;
    };
    const Screen V = Screen::Vga, C = Screen::Cga;
    // Worked indent: for kind 2 at x 34, row 1 gives (34 - 20) / 10 = 1, hence column 2, while row
    // 2 starts at 25 and gives 9 / 10 = 0, hence column 1. Division truncates toward zero, so up
    // to a cell less one pixel before the grid still picks the first location; a full cell before
    // it gives -1 and the result 0. The indent follows the row computed before it is replaced by
    // 0, as the case with origin (1,3) and y 3 shows.
    const std::vector<Case> cases = {
        {"kind 1, mag 1, top left corner of the first cell", V, 1, 1, 1, 1, 100, 100, 20, 10, {1, 1}},
        {"kind 1, mag 1, last pixel before the shared edges", V, 1, 1, 1, 1, 100, 100, 29, 19, {1, 1}},
        {"kind 1, mag 1, on the shared edges", V, 1, 1, 1, 1, 100, 100, 30, 20, {2, 2}},
        {"kind 1, mag 2, origin (5,7)", V, 1, 2, 5, 7, 100, 100, 45, 35, {6, 8}},
        {"kind 1, mag 1, origin (5,5), 9 px left of and above the grid", V, 1, 1, 5, 5, 100, 100, 11, 1, {5, 5}},
        {"kind 1, mag 1, origin (5,5), a full cell left of the grid", V, 1, 1, 5, 5, 100, 100, 10, 15, {0, 5}},
        {"kind 1, mag 2, origin (5,5), a full cell above the grid", V, 1, 2, 5, 5, 100, 100, 30, -10, {5, 0}},
        {"kind 1, mag 1, right of the last drawn column of a 10 x 10 map", V, 1, 1, 1, 1, 10, 10, 120, 15, {0, 1}},
        {"kind 1, mag 1, below the last drawn row of a 10 x 10 map", V, 1, 1, 1, 1, 10, 10, 25, 110, {1, 0}},
        {"kind 1, mag 1, right of the last drawn column, inside the map area", V, 1, 1, 1, 1, 100, 100, 510, 15, {0, 1}},
        {"kind 1, CGA, mag 1, cells 20 wide", C, 1, 1, 1, 1, 100, 100, 39, 15, {1, 1}},
        {"kind 1, CGA, mag 1, second column", C, 1, 1, 1, 1, 100, 100, 40, 15, {2, 1}},

        {"kind 2, mag 1, row 1, x 34", V, 2, 1, 1, 1, 100, 100, 34, 15, {2, 1}},
        {"kind 2, mag 1, row 2 indented, x 34", V, 2, 1, 1, 1, 100, 100, 34, 20, {1, 2}},
        {"kind 2, mag 1, row 2 indented, x 35", V, 2, 1, 1, 1, 100, 100, 35, 20, {2, 2}},
        {"kind 2, mag 1, row 2 indented, left of its first hexagon", V, 2, 1, 1, 1, 100, 100, 21, 20, {1, 2}},
        {"kind 2, mag 1, origin (5,2), indented top row, left margin", V, 2, 1, 5, 2, 100, 100, 6, 12, {0, 2}},
        {"kind 2, mag 1, origin (1,2), indented top row, x 34", V, 2, 1, 1, 2, 100, 100, 34, 15, {1, 2}},
        {"kind 2, mag 1, origin (1,3), 6 px above the grid", V, 2, 1, 1, 3, 100, 100, 34, 4, {2, 3}},
        {"kind 2, mag 1, origin (1,3), a full row above the grid", V, 2, 1, 1, 3, 100, 100, 34, 3, {1, 0}},
        {"kind 4, mag 1, row 1 indented, x 34", V, 4, 1, 1, 1, 100, 100, 34, 15, {1, 1}},
        {"kind 4, mag 1, row 2, x 34", V, 4, 1, 1, 1, 100, 100, 34, 20, {2, 2}},

        {"kind 3, mag 1, col 2 moved down, y 24", V, 3, 1, 1, 1, 100, 100, 35, 24, {2, 1}},
        {"kind 3, mag 1, col 2 moved down, y 25", V, 3, 1, 1, 1, 100, 100, 35, 25, {2, 2}},
        {"kind 3, mag 1, col 1, y 24", V, 3, 1, 1, 1, 100, 100, 25, 24, {1, 2}},
        {"kind 3, mag 1, origin (1,5), col 2 moved down, above the grid", V, 3, 1, 1, 5, 100, 100, 35, 5, {2, 0}},
        {"kind 3, mag 1, origin (1,5), col 1, above the grid", V, 3, 1, 1, 5, 100, 100, 25, 5, {1, 5}},
        {"kind 5, mag 1, col 1 moved down, y 24", V, 5, 1, 1, 1, 100, 100, 25, 24, {1, 1}},
        {"kind 5, mag 1, col 2, y 24", V, 5, 1, 1, 1, 100, 100, 35, 24, {2, 2}},
        {"kind 5, mag 2, origin (2,1): the map's column decides the drop", V, 5, 2, 2, 1, 100, 100, 25, 34, {2, 2}},

        {"kind 9 (unknown), mag 1: picked as a square", V, 9, 1, 1, 1, 100, 100, 34, 20, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.screen);
        setView(c.kind, c.mag, c.originColumn, c.originRow);
        // Needed before picking, since the column and row found are checked against the range this
        // records.
        drawn(c.width, c.height);
        pointer().x = c.x;
        pointer().y = c.y;
        // Passing `Yes` keeps the coordinates written above; a poll would replace them with the
        // mouse's own position.
        EXPECT_EQ(pickLocation(PointerPolled::Yes), c.picked);
    }
}

// The centre of every location on the screen picks that location again.
TEST_F(Geometry, CentresPickTheirLocations) {
    // Ties the two directions together without literal pixels: a change to the drawing offsets
    // that is not matched in picking fails here.
    for (Screen screen : {Screen::Vga, Screen::Cga}) {
        open(screen);
        // Kind 8 lies outside the five grid kinds and goes through the same round trip.
        for (uint8_t kind : {1, 2, 3, 4, 5, 8})
            for (int16_t mag : {1, 2, 3, 7, 10})
                for (uint16_t origin : {1, 4}) {
                    // Nothing in the loops below names the failing combination except this trace.
                    SCOPED_TRACE("kind " + std::to_string(kind) + ", mag " + std::to_string(mag) + ", origin " +
                                 std::to_string(origin) + (screen == Screen::Cga ? ", CGA" : ""));
                    // Origins 1 and 4 put both an odd and an even column first, and rows 2 and 5
                    // do the same for rows, so shifted and unshifted lines each get to lead the
                    // grid.
                    setView(kind, mag, origin, static_cast<uint16_t>(origin + 1));
                    // Larger than any view in these loops, so the screen and not the map's end
                    // limits the visible range.
                    drawn(200, 200);
                    // Guards against a vacuous pass: with nothing visible the loops below would
                    // run zero times.
                    ASSERT_GT(view().visibleColumns, 0);
                    ASSERT_GT(view().visibleRows, 0);
                    for (int16_t col = view().firstVisibleColumn; col <= view().lastVisibleColumn; ++col)
                        for (int16_t row = view().firstVisibleRow; row <= view().lastVisibleRow; ++row) {
                            shape = locationShape(col, row);
                            const MapLocation picked = locationAt(shape.centre.x, shape.centre.y);
                            // Stops at the first mismatch, as one wrong offset would otherwise
                            // report thousands of locations.
                            ASSERT_EQ(picked, (MapLocation{col, row})) << "centre " << shape.centre;
                        }
                }
    }
}

TEST_F(Geometry, PickPollsThePointerUnlessToldItHasJustPolled) {
    // Cells are 10 pixels at this magnification, so mouse position (45, 35) is (45 - 20) / 10 = 2
    // and (35 - 10) / 10 = 2 cells in, which is location (3, 3).
    setView(1, 1);
    drawn(100, 100);
    mouse::reset();
    pointer().mousePresent = true;
    pointer().textScreen = false;
    pointer().videoMode = machine().video.mode;
    mouse::setPosition(45, 35);
    pointer().x = pointer().y = 0;  // stale: not polled since the mouse moved
    // The stale (0, 0) lies two cells left of the grid and one above, so both parts are 0. That
    // differs from the mouse's true location, which shows that no poll took place.
    EXPECT_EQ(pickLocation(PointerPolled::Yes), (MapLocation{0, 0}));
    EXPECT_EQ(pickLocation(), (MapLocation{3, 3}));
    // The poll also stores the new position, so later readers of `pointer()` see it.
    EXPECT_EQ(pointer().x, 45);
    EXPECT_EQ(pointer().y, 35);
}

TEST_F(Geometry, NothingToPickBeforeAMapIsFitted) {
    // Start-up values: magnification 0, origin and ranges 0.
    for (int16_t x : {0, 20, 25, 300})
        EXPECT_EQ(locationAt(x, 15), (MapLocation{0, 0})) << "x " << x;
}

// --- laying out the view -------------------------------------------------------

TEST_F(Geometry, LayOutView) {
    // Per magnification step a cell takes 11 pixels across, halving W on CGA, and 11 down, or 8
    // for the row hexagons of kinds 2 and 4. Counts round down: VGA at magnification 1 gives 544 /
    // 11 = 49 columns and 459 / 11 = 41 rows, and CGA at magnification 10 gives 272 / 110 = 2
    // columns.
    struct Case {
        std::string name;
        Screen screen;
        uint8_t kind;
        int16_t mag;
        uint16_t width, height;
        uint16_t originColumn, originRow;
        // Never more than the map holds: a 3 x 3 map shows 3 even where 9 columns would fit.
        int16_t visibleColumns, visibleRows;
        // The last origin that still fills the view is size - visible + 1, so 100 columns with 49
        // visible allow at most 100 - 49 + 1 = 52. The lower limit is 1, also for an empty map.
        uint16_t clampedColumn, clampedRow;
    };
    const Screen V = Screen::Vga, E = Screen::Ega, C = Screen::Cga;
    // 640 x 480: W 544, H 459. 640 x 350: H 329. 640 x 200: H 179.
    const std::vector<Case> cases = {
        {"square, mag 1, large map", V, 1, 1, 100, 100, 1, 1, 49, 41, 1, 1},
        {"kind 2, mag 1: rows 8 apart", V, 2, 1, 100, 100, 1, 1, 49, 57, 1, 1},
        {"kind 4, mag 3", V, 4, 3, 100, 100, 1, 1, 16, 19, 1, 1},
        {"kind 3, mag 2", V, 3, 2, 100, 100, 1, 1, 24, 20, 1, 1},
        {"kind 5, mag 10", V, 5, 10, 100, 100, 1, 1, 4, 4, 1, 1},
        {"kind 6 (unknown), mag 1: rows as a square grid", V, 6, 1, 100, 100, 1, 1, 49, 41, 1, 1},
        {"EGA 640 x 350, mag 1", E, 1, 1, 100, 100, 1, 1, 49, 29, 1, 1},
        {"CGA, square, mag 10: half of W / 110", C, 1, 10, 100, 100, 1, 1, 2, 1, 1, 1},
        {"CGA, kind 2, mag 1", C, 2, 1, 100, 100, 1, 1, 24, 22, 1, 1},
        {"3 columns where 9 fit: origin forced to 1", V, 1, 5, 3, 3, 2, 2, 3, 3, 1, 1},
        {"origin 0 becomes 1", V, 1, 1, 100, 100, 0, 0, 49, 41, 1, 1},
        {"scrolled view inside the map stays", V, 1, 1, 100, 100, 30, 40, 49, 41, 30, 40},
        {"scrolled to exactly the map's end stays", V, 1, 1, 100, 100, 52, 60, 49, 41, 52, 60},
        {"scrolled past the end is pulled back", V, 1, 1, 100, 100, 90, 95, 49, 41, 52, 60},
        {"origin far past the end", V, 2, 1, 100, 100, 65535, 40000, 49, 57, 52, 44},
        {"one axis fits, the other is scrolled", V, 1, 1, 20, 100, 5, 70, 20, 41, 1, 60},
        {"no map yet, magnification 0", V, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.screen);
        setView(c.kind, c.mag, c.originColumn, c.originRow);
        map().width = c.width;
        map().height = c.height;
        // Called directly instead of through `drawn`, because only the counts and the origin are
        // checked here.
        layOutView();
        EXPECT_EQ(view().visibleColumns, c.visibleColumns);
        EXPECT_EQ(view().visibleRows, c.visibleRows);
        EXPECT_EQ(view().originColumn, c.clampedColumn);
        EXPECT_EQ(view().originRow, c.clampedRow);
    }
}

TEST_F(Geometry, VisibleRangeFollowsTheLayout) {
    // Starts past the end on purpose, so that a range recorded from the requested origin would
    // show up as 90 and 95.
    setView(1, 1, 90, 95);
    drawn(100, 100);
    EXPECT_EQ(view().firstVisibleColumn, 52);
    // The range is inclusive: 52 + 49 - 1 = 100, the map's last column.
    EXPECT_EQ(view().lastVisibleColumn, 100);
    EXPECT_EQ(view().firstVisibleRow, 60);
    EXPECT_EQ(view().lastVisibleRow, 100);
}

// --- fitting a newly loaded map ---------------------------------------------------

TEST_F(Geometry, FitMagnification) {
    // The results run from 2 to 10. A map too large for 2 still opens at 2 and has to be scrolled,
    // and kinds without a known shape open at 2 whatever their size.
    struct Case {
        std::string name;
        Screen screen;
        uint8_t kind;
        uint16_t width, height;
        int16_t mag;
    };
    const Screen V = Screen::Vga, C = Screen::Cga;
    // The 32767-column case guards the width of the arithmetic: at just 10 pixels a column the
    // product is 327670, far beyond 16 bits, and a wrapped value could look small enough to fit.
    const std::vector<Case> cases = {
        {"kind 3, 5 x 5 on 640 x 480: above 2", V, 3, 5, 5, 7},
        {"kind 1, 5 x 5: the width decides", V, 1, 5, 5, 9},
        {"kind 4, 10 x 10", V, 4, 10, 10, 4},
        {"kind 5, 10 x 10: the height decides", V, 5, 10, 10, 3},
        {"kind 2, 20 x 30: too tall at 2, stays 2", V, 2, 20, 30, 2},
        {"kind 1, 200 x 200: too large, opens at 2", V, 1, 200, 200, 2},
        {"kind 1, 1 x 1: starts from 10", V, 1, 1, 1, 10},
        {"kind 1, 32767 x 1: the products need 32 bits", V, 1, 32767, 1, 2},
        {"kind 9 (unknown), 5 x 5: opens at 2, not fitted", V, 9, 5, 5, 2},
        {"kind 0 (unknown), 60 x 60: opens at 2", V, 0, 60, 60, 2},
        {"CGA, kind 1, 5 x 5: horizontal measures not doubled", C, 1, 5, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.screen);
        // Deliberately wrong starting values: an origin of (7, 9), and below it a vertical
        // magnification that differs from the horizontal one. Fitting has to overwrite all four,
        // so none of the checks can pass on leftovers.
        setView(c.kind, 1, 7, 9);
        view().magnificationY = 5;
        map().width = c.width;
        map().height = c.height;
        fitMagnification();
        EXPECT_EQ(view().magnificationX, c.mag);
        EXPECT_EQ(view().magnificationY, c.mag);
        EXPECT_EQ(view().originColumn, 1);
        EXPECT_EQ(view().originRow, 1);
    }
}

}  // namespace
}  // namespace kv
