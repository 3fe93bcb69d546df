/*
 * Runs the graphics library on a bare machine and judges it by the pixels, palette and state it
 * leaves behind. A test opens a mode through the fixture, draws with library calls, then reads the
 * machine's frame buffer directly, so drawing is checked independently of GetPixel. The library,
 * the machine and the heap are global and keep their settings between calls. Tests that go through
 * several adapters therefore call SetUp again for each one, while clearScreen wipes just the
 * pixels and leaves colours, styles and viewport as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dos/heap.h"
#include "graph/graph.h"
#include "machine/machine.h"

using namespace kv::graph;

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Starts inside out, so the first pixel found sets all four sides through min and max, and a box
// that met no pixel still has x2 < x1.
struct Box {
    int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
    bool empty() const { return x2 < x1; }
};

class Graph : public ::testing::Test {
protected:
    // Also called by tests in the middle of their loops, so it must bring back a full fresh start
    // whatever mode was open before.
    void SetUp() override {
        kv::installMachine(kv::makeBareMachine());
        kv::dos::heap().reset(200000);
        resetGraph();
        setDetectedAdapter(Adapter::VGA);
    }
    void TearDown() override { resetGraph(); }

    // driver and mode are copies, so what InitGraph writes back to them is lost here; a test that
    // needs those values calls InitGraph itself. The returned code is already cleared in the
    // library, and a second GraphResult gives grOk.
    int16_t open(Adapter adapter, int16_t driver, int16_t mode) {
        setDetectedAdapter(adapter);
        InitGraph(driver, mode, "");
        return GraphResult();
    }
    void openVga() { ASSERT_EQ(open(Adapter::VGA, VGA, VGAHi), grOk); }

    static kv::VideoState& video() { return kv::machine().video; }
    // Takes screen coordinates, not viewport ones, and does no range check. A graphics mode must
    // be open, since the frame is empty in text mode.
    static int at(int x, int y) { return video().frame[static_cast<size_t>(y * video().width + x)]; }
    // Writes to the frame directly, so the library's colour, fill, line style and viewport stay in
    // force for the next drawing.
    static void clearScreen() { std::fill(video().frame.begin(), video().frame.end(), uint8_t{0}); }
    // Pixels of a colour in the top-left w x h of the screen (all of it by default).
    static Pixels pixelsOf(int colour, int w = 0, int h = 0) {
        // The set is ordered by x and then y, which the line test relies on. A w or h of 0 stands
        // for the whole screen; a smaller window saves time in tests that call this often.
        Pixels p;
        for (int y = 0; y < (h ? h : video().height); ++y)
            for (int x = 0; x < (w ? w : video().width); ++x)
                if (at(x, y) == colour) p.insert({x, y});
        return p;
    }
    static size_t count(int colour) {
        return static_cast<size_t>(std::count(video().frame.begin(), video().frame.end(), colour));
    }
    static Box inkBox(int w = 0, int h = 0) {
        Box b;
        for (int y = 0; y < (h ? h : video().height); ++y)
            for (int x = 0; x < (w ? w : video().width); ++x)
                if (at(x, y)) {
                    b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
                    b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
                }
        return b;
    }
};

// --- start-up, modes, errors ------------------------------------------------

struct InitCase {
    // One InitGraph call and what must come of it. The fields after result are compared only when
    // result is grOk, so the zeros in the failing rows are never looked at.
    const char* name;
    Adapter adapter;
    int16_t driver, mode;
    int16_t result;  // and, on success, the driver and mode in use
    int16_t usedDriver, usedMode;
    int maxX, maxY, maxColour, biosMode;
};

TEST_F(Graph, InitGraphPicksOrRefusesTheMode) {
    // A better adapter also runs the drivers of the lesser ones, CGA and EGA on VGA and CGA on
    // EGA, but not the other way round, and 8514 needs its own adapter. An unknown driver, a
    // missing driver file and an unsupported mode each have their own code.
    const InitCase cases[] = {
        {"detect vga", Adapter::VGA, Detect, 0, grOk, VGA, VGAHi, 639, 479, 15, 0x12},
        {"detect ega", Adapter::EGA, Detect, 0, grOk, EGA, EGAHi, 639, 349, 15, 0x10},
        {"detect cga", Adapter::CGA, Detect, 0, grOk, CGA, CGAHi, 639, 199, 1, 0x06},
        {"detect 8514", Adapter::IBM8514, Detect, 0, grOk, IBM8514, IBM8514HI, 1023, 767, 255, kIbm8514HiBiosMode},
        {"cga on vga", Adapter::VGA, CGA, CGAHi, grOk, CGA, CGAHi, 639, 199, 1, 0x06},
        {"ega on vga", Adapter::VGA, EGA, EGAHi, grOk, EGA, EGAHi, 639, 349, 15, 0x10},
        {"cga on ega", Adapter::EGA, CGA, CGAHi, grOk, CGA, CGAHi, 639, 199, 1, 0x06},
        {"no adapter", Adapter::None, Detect, 0, grNotDetected, 0, 0, 0, 0, 0, 0},
        {"cga forced, no adapter", Adapter::None, CGA, CGAHi, grNotDetected, 0, 0, 0, 0, 0, 0},
        {"vga on ega", Adapter::EGA, VGA, VGAHi, grNotDetected, 0, 0, 0, 0, 0, 0},
        {"ega on cga", Adapter::CGA, EGA, EGAHi, grNotDetected, 0, 0, 0, 0, 0, 0},
        {"8514 on vga", Adapter::VGA, IBM8514, IBM8514HI, grNotDetected, 0, 0, 0, 0, 0, 0},
        {"driver 11", Adapter::VGA, 11, 0, grInvalidDriver, 0, 0, 0, 0, 0, 0},
        {"no mcga file", Adapter::VGA, MCGA, 0, grFileNotFound, 0, 0, 0, 0, 0, 0},
        {"cga 4-colour mode", Adapter::VGA, CGA, CGAC0, grInvalidMode, 0, 0, 0, 0, 0, 0},
        {"vga mode 3", Adapter::VGA, VGA, 3, grInvalidMode, 0, 0, 0, 0, 0, 0},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setDetectedAdapter(c.adapter);
        int16_t driver = c.driver, mode = c.mode;
        InitGraph(driver, mode, "");
        EXPECT_EQ(GraphResult(), c.result);
        EXPECT_EQ(GraphResult(), grOk) << "GraphResult clears the code";
        if (c.result != grOk) {
            EXPECT_EQ(driver, c.result) << "the driver variable holds the error";
            EXPECT_FALSE(video().graphics());
            continue;
        }
        EXPECT_EQ(driver, c.usedDriver);
        EXPECT_EQ(mode, c.usedMode);
        EXPECT_EQ(GetMaxX(), c.maxX);
        EXPECT_EQ(GetMaxY(), c.maxY);
        EXPECT_EQ(GetMaxColor(), c.maxColour);
        EXPECT_EQ(video().mode, c.biosMode);
        EXPECT_EQ(video().width, c.maxX + 1);
        EXPECT_EQ(GetColor(), c.maxColour);
    }
}

TEST_F(Graph, InitGraphNeedsHeapForItsBuffersAndGivesThemBack) {
    // 4000 bytes are less than the 4096 of the working buffer. A failed start must hand back
    // whatever it had taken, so nothing is in use afterwards.
    kv::dos::heap().reset(4000);
    EXPECT_EQ(open(Adapter::VGA, Detect, 0), grNoLoadMem);
    EXPECT_EQ(kv::dos::heap().used(), 0u);

    // A registered driver needs no room of its own, only the working buffer.
    kv::dos::heap().reset(4096);
    EXPECT_EQ(open(Adapter::VGA, Detect, 0), grNoLoadMem);
    // One driver serves both EGA and VGA, and registering it returns EGA. With it registered, the
    // same 4096 bytes are just enough: the working buffer takes them all and memAvail falls to 0.
    EXPECT_EQ(RegisterBGIdriver(&EGAVGADriverProc), EGA);
    EXPECT_EQ(open(Adapter::VGA, Detect, 0), grOk);
    EXPECT_EQ(kv::dos::heap().memAvail(), 0u);
    CloseGraph();
    EXPECT_EQ(kv::dos::heap().used(), 0u);
    EXPECT_FALSE(video().graphics());
}

TEST_F(Graph, RegistrationRefusesTheWrongKindOfComponent) {
    EXPECT_EQ(RegisterBGIdriver(&TriplexFontProc), grInvalidDriver);
    EXPECT_EQ(GraphResult(), grInvalidDriver);
    EXPECT_EQ(RegisterBGIfont(&CGADriverProc), grInvalidFont);
    EXPECT_EQ(RegisterBGIdriver(nullptr), grInvalidDriver);
    EXPECT_EQ(RegisterBGIfont(&SmallFontProc), SmallFont);
    EXPECT_EQ(RegisterBGIdriver(&CGADriverProc), CGA);
    // The code was cleared by the GraphResult above, so this one comes from the null driver. The
    // two successful registrations since then did not reset it.
    EXPECT_EQ(GraphResult(), grInvalidDriver);
    EXPECT_EQ(GraphResult(), grOk);
}

TEST_F(Graph, ErrorMessagesNameEachCode) {
    std::set<std::string> texts;
    // The set drops repeats. With the codes running from -14 to 0, as in BGI, two of them sharing
    // a message would leave fewer than 15 texts.
    for (int16_t code = grInvalidFontNum; code <= grOk; ++code) texts.insert(GraphErrorMsg(code));
    EXPECT_EQ(texts.size(), 15u);
    EXPECT_EQ(GraphErrorMsg(grNotDetected), "Graphics hardware not detected");
}

TEST_F(Graph, SwitchingModesKeepsTheLibraryOpen) {
    openVga();
    EXPECT_EQ(GetDriverName(), "EGAVGA");
    SetColor(3);
    SetViewPort(10, 10, 20, 20, ClipOn);
    PutPixel(0, 0, 5);
    // Taken after PutPixel, so the later difference covers only RestoreCrtMode and the Line that
    // must not draw.
    const uint64_t draws = kv::machine().drawCount();

    RestoreCrtMode();
    EXPECT_FALSE(video().graphics());
    EXPECT_EQ(video().mode, 3);
    EXPECT_EQ(GetMaxX(), 639) << "the graphics screen's size stays readable";
    Line(0, 0, 100, 100);  // no screen to draw on: nothing happens
    EXPECT_TRUE(video().frame.empty());
    EXPECT_EQ(kv::machine().drawCount() - draws, 1u) << "only the text mode switch drew";

    SetGraphMode(VGAHi);
    EXPECT_EQ(video().mode, 0x12);
    EXPECT_EQ(count(0), 640u * 480u) << "entering the mode clears it";
    EXPECT_EQ(GetColor(), 15u) << "and restores the defaults";
    ViewPortType v;
    GetViewSettings(v);
    EXPECT_EQ(v.x2, 639);
    EXPECT_TRUE(v.clip);

    // A refused mode number does not close the library, as the switch to VGAMed right after shows.
    // Once CloseGraph has run, SetGraphMode cannot open it again and reports grNoInitGraph.
    SetGraphMode(7);
    EXPECT_EQ(GraphResult(), grInvalidMode);
    SetGraphMode(VGAMed);
    EXPECT_EQ(GetMaxY(), 349);
    CloseGraph();
    EXPECT_FALSE(video().graphics());
    SetGraphMode(VGAHi);
    EXPECT_EQ(GraphResult(), grNoInitGraph);
}

TEST_F(Graph, PixelsAreReducedToTheModesColours) {
    struct Case {
        Adapter adapter;
        int16_t driver, mode;
        int expected;
    };
    for (const Case& c : {Case{Adapter::CGA, CGA, CGAHi, 1}, Case{Adapter::VGA, VGA, VGAHi, 15},
                          Case{Adapter::IBM8514, IBM8514, IBM8514LO, 255}}) {
        SetUp();
        ASSERT_EQ(open(c.adapter, c.driver, c.mode), grOk);
        // All bits are set, so only the mode's own are left: 0xFFFF becomes 1 with two colours, 15
        // with sixteen and 255 with 256.
        PutPixel(3, 4, 0xFFFF);
        EXPECT_EQ(at(3, 4), c.expected);
        EXPECT_EQ(GetPixel(3, 4), c.expected);
    }
}

// --- lines, rectangles, circles ------------------------------------------

TEST_F(Graph, LinesInEveryOctantAreTheSameBothWays) {
    openVga();
    const int cx = 100, cy = 100;
    // The first eight ends lie one in each octant. Then come a horizontal, a vertical and two
    // diagonal lines, and last a line of a single point.
    const int ends[][2] = {{40, 15}, {15, 40}, {-15, 40}, {-40, 15}, {-40, -15}, {-15, -40},
                           {15, -40}, {40, -15}, {40, 0}, {0, 40}, {30, 30}, {-30, 30}, {0, 0}};
    for (uint16_t thickness : {NormWidth, ThickWidth}) {
        SetLineStyle(SolidLn, 0, thickness);
        for (auto& e : ends) {
            SCOPED_TRACE(std::to_string(e[0]) + "," + std::to_string(e[1]) + " thickness " + std::to_string(thickness));
            clearScreen();
            Line(cx, cy, cx + e[0], cy + e[1]);
            const Pixels forward = pixelsOf(15, 160, 160);
            clearScreen();
            Line(cx + e[0], cy + e[1], cx, cy);
            // Neighbouring polygons walk a shared edge in opposite directions, so a line that
            // depended on its direction would leave a double or ragged border between them.
            EXPECT_EQ(pixelsOf(15, 160, 160), forward);
            const int major = std::max(std::abs(e[0]), std::abs(e[1]));
            // A thick line is widened across its major axis only. The line to (40, 15) has 41
            // steps and so 41 pixels, or 123 at three pixels wide.
            EXPECT_EQ(forward.size(), static_cast<size_t>((major + 1) * thickness));
            EXPECT_TRUE(forward.count({cx, cy}) && forward.count({cx + e[0], cy + e[1]}));
            // One pixel per step of the major axis, moving at most one on the other.
            const bool xMajor = std::abs(e[0]) >= std::abs(e[1]);
            int last = xMajor ? cy : cx;
            for (int i = 0; i <= major; ++i) {
                // Walks the major axis one pixel at a time: for the end (-40, 15), m runs from 100
                // down to 60. The max keeps the single-point line from dividing by zero.
                const int m = (xMajor ? cx : cy) + (xMajor ? e[0] : e[1]) * i / std::max(major, 1);
                std::vector<int> minors;
                for (auto& [x, y] : forward)
                    if ((xMajor ? x : y) == m) minors.push_back(xMajor ? y : x);
                ASSERT_EQ(minors.size(), static_cast<size_t>(thickness));
                // The pixels come out of the ordered set with rising minor coordinate, so the
                // middle one is the line's centre at either thickness.
                const int centre = minors[minors.size() / 2];
                EXPECT_LE(std::abs(centre - last), 1);
                last = centre;
            }
        }
    }
}

TEST_F(Graph, LineStylesRepeatTheirPatternAlongTheLine) {
    openVga();
    struct Case {
        uint16_t style, userPattern;
        const char* first16;  // pixels 0..15 from the left end
    };
    const Case cases[] = {{DottedLn, 0, "XX..XX..XX..XX.."},
                          {DashedLn, 0, "XXXXX...XXXXX..."},
                          {CenterLn, 0, "XXXXX....XXXX..."},
                          {UserBitLn, 0x8001, "X..............X"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first16);
        clearScreen();
        // The user pattern matters only for UserBitLn. 0x8001 reads the same from both ends, so
        // this case shows that both end bits are used but not which comes first.
        SetLineStyle(c.style, c.userPattern, NormWidth);
        Line(40, 10, 10, 10);  // drawn from either end, the pattern starts on the left
        std::string seen;
        for (int x = 10; x < 26; ++x) seen += at(x, 10) ? 'X' : '.';
        EXPECT_EQ(seen, c.first16);
        // The line covers columns 10 to 40, so the pattern starts again at 26 and the second round
        // is cut short.
        for (int x = 26; x <= 40; ++x) EXPECT_EQ(at(x, 10) != 0, c.first16[(x - 10) % 16] == 'X');
    }
}

TEST_F(Graph, RectangleIsItsOutlineOnly) {
    openVga();
    SetColor(4);
    Rectangle(30, 20, 10, 12);  // corners in any order
    // The box covers 21 columns and 9 rows. The two long sides take 21 pixels each and the short
    // ones 7, as the corners are counted once: 56 in all.
    EXPECT_EQ(count(4), static_cast<size_t>(2 * 21 + 2 * 7));
    for (auto [x, y] : {std::pair{10, 12}, {30, 12}, {10, 20}, {30, 20}}) EXPECT_EQ(at(x, y), 4);
    EXPECT_EQ(at(20, 16), 0);
}

TEST_F(Graph, CirclesFollowTheModesAspectRatio) {
    struct Case {
        Adapter adapter;
        int16_t driver, mode;
        int yRadius;
    };
    // The x radius stays 20 and only y is scaled, since pixels are taller than wide in the modes
    // with fewer rows. On a 4:3 screen, a 640 x 200 pixel is 2.4 times as tall as it is wide, so
    // 20 becomes 8.
    for (const Case& c : {Case{Adapter::VGA, VGA, VGAHi, 20}, Case{Adapter::VGA, EGA, EGAHi, 16},
                          Case{Adapter::VGA, CGA, CGAHi, 8}}) {
        SetUp();
        ASSERT_EQ(open(c.adapter, c.driver, c.mode), grOk);
        SCOPED_TRACE(GetModeName(GetGraphMode()));
        SetColor(1);
        Circle(100, 50, 20);
        const Box b = inkBox();
        EXPECT_EQ(b.x1, 80);
        EXPECT_EQ(b.x2, 120);
        EXPECT_EQ(b.y1, 50 - c.yRadius);
        EXPECT_EQ(b.y2, 50 + c.yRadius);
        // Closed: a fill from the centre stays inside.
        SetFillStyle(SolidFill, 1);
        // A single gap in the outline would let the fill escape over the screen and push the ink
        // box outwards.
        FloodFill(100, 50, 1);
        const Box after = inkBox();
        EXPECT_EQ(after.x1, b.x1);
        EXPECT_EQ(after.y2, b.y2);
        EXPECT_EQ(at(100, 50), 1);
    }
}

TEST_F(Graph, ThickCircleIsThreePixelsWide) {
    openVga();
    SetLineStyle(SolidLn, 0, ThickWidth);
    Circle(100, 100, 20);
    // The left edge of a radius of 20 lies at column 80, so columns 79 to 81 are set while 78 and
    // 82 stay clear.
    for (int x = 78; x <= 82; ++x) EXPECT_EQ(at(x, 100) != 0, x >= 79 && x <= 81) << x;
    for (int y = 78; y <= 82; ++y) EXPECT_EQ(at(100, y) != 0, y >= 79 && y <= 81) << y;
}

// --- polygons ------------------------------------------------------------

std::vector<PointType> square(int x0, int y0, int m) {
    // Cells share their edges: at m = 2 the first covers columns 20 to 40 and the next 40 to 60.
    // The corners go clockwise on screen, as inside() needs.
    const int l = 20 + x0 * 10 * m, t = 10 + y0 * 10 * m, r = l + 10 * m, b = t + 10 * m;
    return {{int16_t(l), int16_t(t)}, {int16_t(r), int16_t(t)}, {int16_t(r), int16_t(b)}, {int16_t(l), int16_t(b)}};
}

// Hexagons with a point at the top, in rows; odd rows are indented.
std::vector<PointType> rowHex(int u, int v, int m) {
    // Rows are 7m apart but hexagons are 10m high, so each row reaches 3m into the next. With the
    // indent of 5m, the lower slanted edges of one row have the same end points as the upper ones
    // of the row below.
    const int x = 20 + 10 * m * u + (v % 2 ? 5 * m : 0), t = 10 + 7 * m * v;
    return {{int16_t(x + 5 * m), int16_t(t)},      {int16_t(x + 10 * m), int16_t(t + 3 * m)},
            {int16_t(x + 10 * m), int16_t(t + 7 * m)}, {int16_t(x + 5 * m), int16_t(t + 10 * m)},
            {int16_t(x), int16_t(t + 7 * m)},      {int16_t(x), int16_t(t + 3 * m)}};
}

// Hexagons with a flat top, in columns; odd columns are moved down.
std::vector<PointType> columnHex(int u, int v, int m) {
    // Columns are 10m apart while a hexagon is 14m wide from point to point, so neighbours overlap
    // by 4m, and the shift of 5m makes their slanted edges meet end to end.
    const int x = 40 + 10 * m * u, y = 10 + 10 * m * v + (u % 2 ? 5 * m : 0);
    return {{int16_t(x + 2 * m), int16_t(y)},      {int16_t(x + 8 * m), int16_t(y)},
            {int16_t(x + 12 * m), int16_t(y + 5 * m)}, {int16_t(x + 8 * m), int16_t(y + 10 * m)},
            {int16_t(x + 2 * m), int16_t(y + 10 * m)}, {int16_t(x - 2 * m), int16_t(y + 5 * m)}};
}

// Signed distance of (x, y) from the edge a -> b, positive inside a
// clockwise (on screen) polygon.
double inside(const PointType& a, const PointType& b, int x, int y) {
    // With y growing downwards, the edge (0, 0) to (10, 0) and the point (5, 3) give (0 - 30) /
    // -10 = 3, so points below a top edge count as inside. The two corners must differ, as the
    // edge's length is the divisor.
    const double ex = b.x - a.x, ey = b.y - a.y;
    return ((x - a.x) * ey - (y - a.y) * ex) / -std::sqrt(ex * ex + ey * ey);
}

// The distance to the nearest edge for a point inside a convex polygon. It turns negative as soon
// as the point is beyond one edge. The index wraps round to close the shape.
double depth(const std::vector<PointType>& p, int x, int y) {
    double d = 1e9;
    for (size_t i = 0; i < p.size(); ++i) d = std::min(d, inside(p[i], p[(i + 1) % p.size()], x, y));
    return d;
}

TEST_F(Graph, FilledPolygonsTileWithOneOutline) {
    openVga();
    using Shape = std::vector<PointType> (*)(int, int, int);
    struct Case {
        const char* name;
        Shape shape;
    };
    const Case kinds[] = {{"square", square}, {"hexagon rows", rowHex}, {"hexagon columns", columnHex}};
    const uint8_t outline = 15;
    for (const Case& k : kinds)
        for (int m : {1, 2, 3, 5}) {
            SCOPED_TRACE(std::string(k.name) + " magnification " + std::to_string(m));
            // Each shape alone: its outline and its fill.
            std::vector<std::vector<PointType>> shapes;
            Pixels outlines;
            for (int v = 0; v < 3; ++v)
                for (int u = 0; u < 3; ++u) {
                    shapes.push_back(k.shape(u, v, m));
                    clearScreen();
                    SetColor(outline);
                    // Nine different fill colours, 1 to 9, and none of them the outline's 15, so
                    // fill and outline can be told apart by pixel.
                    SetFillStyle(SolidFill, 1 + (u + 3 * v) % 9);
                    FillPoly(static_cast<uint16_t>(shapes.back().size()), shapes.back().data());
                    const Pixels own = pixelsOf(outline, 280, 240);
                    for (const PointType& c : shapes.back()) EXPECT_TRUE(own.count({c.x, c.y})) << "corner";
                    int x1 = 1000, y1 = 1000, x2 = 0, y2 = 0;
                    for (const PointType& c : shapes.back()) {
                        x1 = std::min<int>(x1, c.x), y1 = std::min<int>(y1, c.y);
                        x2 = std::max<int>(x2, c.x), y2 = std::max<int>(y2, c.y);
                    }
                    const Box ink = inkBox(280, 240);
                    EXPECT_TRUE(ink.x1 == x1 && ink.y1 == y1 && ink.x2 == x2 && ink.y2 == y2);
                    for (int y = y1; y <= y2; ++y)
                        for (int x = x1; x <= x2; ++x) {
                            // Pixels within one of an edge are not checked for colour, because
                            // rounding may put the outline on either side. Further in must be
                            // fill, and further out must be untouched.
                            const double d = depth(shapes.back(), x, y);
                            if (d > 1.0) {
                                EXPECT_EQ(at(x, y), 1 + (u + 3 * v) % 9) << x << "," << y;
                            } else if (d < -1.0) {
                                EXPECT_EQ(at(x, y), 0) << x << "," << y;
                            }
                        }
                    outlines.insert(own.begin(), own.end());
                }
            // All together: shared edges stay outline, nothing else becomes outline.
            clearScreen();
            // The outline colour is still set from the loop above. Each shape is drawn over its
            // neighbours' edges, so a fill reaching one pixel too far would wipe out part of an
            // outline drawn earlier and the sets would differ.
            for (size_t i = 0; i < shapes.size(); ++i) {
                SetFillStyle(SolidFill, 1 + i % 9);
                FillPoly(static_cast<uint16_t>(shapes[i].size()), shapes[i].data());
            }
            EXPECT_EQ(pixelsOf(outline, 280, 240), outlines);
        }
}

TEST_F(Graph, FillPolyOutlinesInTheLineStyle) {
    openVga();
    // At m = 4 the left edge runs down column 20 from y = 22 to 38, so its thick outline covers
    // columns 19 to 21 at the row tested.
    const auto hex = rowHex(0, 0, 4);
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetColor(2);
    SetFillStyle(EmptyFill, 9);
    FillPoly(6, hex.data());
    EXPECT_EQ(at(hex[5].x - 1, hex[5].y + 4), 2) << "thick left edge";
    EXPECT_EQ(at(hex[5].x + 1, hex[5].y + 4), 2);
    EXPECT_EQ(at(hex[0].x, hex[0].y + 10), 0) << "empty fill is the background";
}

TEST_F(Graph, FloodFillStopsAtTheBorderColour) {
    openVga();
    SetColor(4);
    Rectangle(10, 10, 50, 40);
    Line(30, 10, 30, 40);  // splits the box in two
    SetColor(9);
    Rectangle(60, 10, 70, 20);  // another colour is no border
    SetFillStyle(SolidFill, 2);
    FloodFill(20, 20, 4);
    // The left half's interior runs from 11 to 29 across and from 11 to 39 down: 19 x 29 pixels.
    // The dividing line belongs to the border and keeps its colour.
    EXPECT_EQ(count(2), static_cast<size_t>(19 * 29));
    EXPECT_EQ(at(11, 11), 2);
    EXPECT_EQ(at(29, 39), 2);
    EXPECT_EQ(at(31, 20), 0);
    EXPECT_EQ(at(10, 10), 4);

    // Filling in the border colour itself still ends, and outside the box
    // everything up to the screen edge is reached, the other rectangle included.
    SetFillStyle(SolidFill, 4);
    FloodFill(100, 100, 4);
    EXPECT_EQ(at(639, 479), 4);
    EXPECT_EQ(at(65, 15), 4);
    EXPECT_EQ(at(40, 20), 0);

    // A seed on the border does nothing.
    clearScreen();
    PutPixel(5, 5, 4);
    FloodFill(5, 5, 4);
    EXPECT_EQ(count(4), 1u);
}

TEST_F(Graph, FloodFillStaysInTheViewportWithThePattern) {
    openVga();
    SetViewPort(100, 100, 115, 107, ClipOn);
    SetFillStyle(LtSlashFill, 3);
    // The seed is relative to the viewport, screen (100, 100). Nothing has the border colour 15,
    // so the viewport's edge alone stops the fill.
    FloodFill(0, 0, 15);
    EXPECT_EQ(count(3), 16u) << "one pixel per row and column of the 16 x 8 viewport";
    EXPECT_EQ(at(107, 100), 3) << "screen row 100 takes pattern row 4, whose pixel is column 3";
    EXPECT_EQ(at(99, 100), 0);
}

// --- fills -----------------------------------------------------------------

TEST_F(Graph, StandardFillsHaveTheirLook) {
    openVga();
    struct Case {
        uint16_t style;
        int perTile;  // set pixels in each 8 x 8 tile
        int dx, dy;   // a set pixel's neighbour in this direction is set too (0, 0: no rule)
    };
    const Case cases[] = {
        {EmptyFill, 0, 0, 0},   {SolidFill, 64, 1, 0},     {LineFill, 32, 1, 0},
        {LtSlashFill, 8, 1, -1}, {SlashFill, 24, 1, -1},   {BkSlashFill, 32, 1, 1},
        {LtBkSlashFill, 32, 1, 1}, {HatchFill, 28, 0, 0},  {XHatchFill, 16, 0, 0},
        {InterleaveFill, 32, 0, 0}, {WideDotFill, 4, 0, 0}, {CloseDotFill, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        clearScreen();
        SetFillStyle(c.style, 5);
        Bar(0, 0, 63, 31);
        // The bar is 64 x 32, which is 8 x 4 = 32 whole tiles, so the count does not depend on
        // where in the tile the pattern starts.
        EXPECT_EQ(count(5), static_cast<size_t>(c.perTile * 32));
        // The margin of 8 keeps both the neighbour and the pixel one tile further on inside the
        // bar.
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 56; ++x) {
                EXPECT_EQ(at(x, y), at(x + 8, y + 8)) << "repeats every 8 pixels";
                if ((c.dx || c.dy) && at(x, y)) {
                    EXPECT_EQ(at(x + c.dx, y + c.dy), 5) << x << "," << y;
                }
            }
    }
    // Hatches: full rows and columns.
    clearScreen();
    SetFillStyle(HatchFill, 5);
    Bar(0, 0, 15, 15);
    // Row 0 and column 0 must be set throughout, so each pair adds up to 5 + 5.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(at(i, 0) + at(0, i), 10);
}

TEST_F(Graph, PatternsAreAlignedToTheScreen) {
    openVga();
    const FillPatternType arrow{0x80, 0xC0, 0xE0, 0xF0, 0x01, 0x03, 0x07, 0x0F};
    SetFillPattern(arrow, 6);
    FillSettingsType fs;
    GetFillSettings(fs);
    EXPECT_EQ(fs.pattern, UserFill);
    EXPECT_EQ(fs.color, 6u);
    // The origin (3, 5) is no multiple of 8, so a pattern aligned to the viewport or the bar would
    // come out shifted. On screen row 5 the byte is 0x03, whose set bits are the rightmost, so
    // columns 6 and 7 are the first ones drawn.
    SetViewPort(3, 5, 100, 100, ClipOn);
    Bar(0, 0, 40, 40);  // screen 3..43, 5..45
    for (int y = 5; y <= 45; ++y)
        for (int x = 3; x <= 43; ++x)
            EXPECT_EQ(at(x, y), (arrow[y & 7] >> (7 - (x & 7))) & 1 ? 6 : 0) << x << "," << y;
}

// --- viewports -------------------------------------------------------------

TEST_F(Graph, ViewportsMoveTheOriginAndClip) {
    openVga();
    SetViewPort(100, 100, 199, 149, ClipOn);
    Line(-50, 20, 300, 20);
    EXPECT_EQ(count(15), 100u);
    EXPECT_EQ(at(100, 120), 15);
    EXPECT_EQ(at(199, 120), 15);
    // GetPixel counts from the viewport's corner as well: (0, 20) is screen (100, 120).
    EXPECT_EQ(GetPixel(0, 20), 15u);

    SetFillStyle(SolidFill, 2);
    Bar(90, 40, 120, 80);
    // Only columns 90 to 99 and rows 40 to 49 of the bar lie in the 100 x 50 viewport.
    EXPECT_EQ(count(2), 10u * 10u);

    clearScreen();
    SetViewPort(100, 100, 199, 149, ClipOff);
    Line(-50, 20, 300, 20);
    EXPECT_EQ(count(15), 351u);
    // Without clipping the screen's edge still cuts: this line runs from screen column -100 to 0,
    // and just its last pixel shows.
    Line(-200, 0, -100, 0);
    EXPECT_EQ(at(0, 100), 15) << "still relative to the viewport";

    // ClearViewPort clears the viewport only, whatever the clipping.
    SetViewPort(0, 0, 639, 479, ClipOn);
    Bar(0, 0, 639, 479);
    SetViewPort(10, 10, 19, 14, ClipOff);
    ClearViewPort();
    EXPECT_EQ(count(0), 50u);
    EXPECT_EQ(at(10, 10), 0);
    EXPECT_EQ(at(20, 10), 2);

    SetViewPort(10, 10, 700, 20, ClipOn);
    EXPECT_EQ(GraphResult(), grError);
    ViewPortType v;
    GetViewSettings(v);
    EXPECT_EQ(v.x2, 19) << "a bad viewport changes nothing";
}

// --- text ------------------------------------------------------------------

TEST_F(Graph, JustificationPlacesTheTextBox) {
    openVga();
    struct Font {
        uint16_t font, size;
    };
    for (Font f : {Font{DefaultFont, 2}, Font{SmallFont, 6}, Font{TriplexFont, 2}}) {
        SetTextStyle(f.font, HorizDir, f.size);
        const int w = TextWidth("HIH"), h = TextHeight("HIH");
        for (uint16_t horiz : {LeftText, CenterText, RightText})
            for (uint16_t vert : {BottomText, CenterText, TopText}) {
                SCOPED_TRACE("font " + std::to_string(f.font) + " justify " + std::to_string(horiz) + "," +
                             std::to_string(vert));
                clearScreen();
                SetTextJustify(horiz, vert);
                OutTextXY(300, 200, "HIH");
                // The same box OutTextXY should use, worked out from the measured size. For the
                // bitmap font at size 2, w is 48 and h is 16, so centred text starts at 276 and
                // bottom-justified text at row 184.
                const int left = 300 - (horiz == CenterText ? w / 2 : horiz == RightText ? w : 0);
                const int top = 200 - (vert == CenterText ? h / 2 : vert == BottomText ? h : 0);
                const Box b = inkBox();
                ASSERT_FALSE(b.empty());
                // Capitals fill the box's height; the side bearings stay small.
                EXPECT_GE(b.x1, left);
                EXPECT_LE(b.x1, left + w / 6);
                EXPECT_LE(b.x2, left + w - 1);
                EXPECT_GE(b.x2, left + w - 1 - w / 6);
                EXPECT_NEAR(b.y1, top, f.font == DefaultFont ? 1 : 1);
                EXPECT_NEAR(b.y2, top + h - 1, f.font == DefaultFont ? 2 : 1);
            }
    }
}

TEST_F(Graph, TextGrowsWithItsSize) {
    openVga();
    for (uint16_t font : {DefaultFont, SmallFont, TriplexFont}) {
        int lastW = 0, lastH = 0;
        for (uint16_t size = 1; size <= 10; ++size) {
            SetTextStyle(font, HorizDir, size);
            const int w = TextWidth("Map"), h = TextHeight("Map");
            EXPECT_GT(w, lastW) << "font " << font << " size " << size;
            EXPECT_GT(h, lastH) << "font " << font << " size " << size;
            if (font == DefaultFont) {
                // Three characters of the 8 x 8 bitmap font, scaled in whole steps.
                EXPECT_EQ(w, 24 * size);
                EXPECT_EQ(h, 8 * size);
            }
            lastW = w, lastH = h;
        }
    }
    SetTextStyle(SmallFont, HorizDir, 4);
    EXPECT_EQ(TextWidth(""), 0u);
    // Widths simply add up, which lets OutText continue a string in pieces without a gap or an
    // overlap.
    EXPECT_EQ(TextWidth("ab") + TextWidth("cd"), TextWidth("abcd"));
}

TEST_F(Graph, LabelsFitTheProgramsBoxes) {
    openVga();
    SetTextJustify(LeftText, TopText);
    // A small label at size 4, one pixel into a 12-pixel-high button.
    SetTextStyle(SmallFont, HorizDir, 4);
    OutTextXY(10, 101, "Set Links gjpqy");
    Box b = inkBox();
    EXPECT_GE(b.y1, 100);
    EXPECT_LE(b.y2, 111);
    // A triplex letter at size 1 in the 16 x 20 mode box, written at (2, 0).
    for (const char* letter : {"V", "M", "W"}) {
        clearScreen();
        SetTextStyle(TriplexFont, HorizDir, 1);
        OutTextXY(202, 100, letter);
        b = inkBox();
        // The box covers columns 200 to 215 and rows 100 to 119. The strict limits keep the letter
        // off its left, right and bottom lines.
        EXPECT_GT(b.x1, 200) << letter;
        EXPECT_LT(b.x2, 215) << letter;
        EXPECT_GE(b.y1, 100) << letter;
        EXPECT_LT(b.y2, 119) << letter;
    }
}

TEST_F(Graph, OutTextMovesOnOnlyWhenLeftJustified) {
    openVga();
    SetTextStyle(SmallFont, HorizDir, 4);
    MoveTo(10, 10);
    OutText("abc");
    EXPECT_EQ(GetX(), 10 + TextWidth("abc"));
    OutText("def");
    EXPECT_EQ(GetX(), 10 + TextWidth("abcdef"));
    SetTextJustify(CenterText, TopText);
    OutText("ghi");
    EXPECT_EQ(GetX(), 10 + TextWidth("abcdef"));
    EXPECT_EQ(GetY(), 10);
}

TEST_F(Graph, BitmapTextClipsWholeCharacters) {
    openVga();
    SetViewPort(0, 0, 19, 50, ClipOn);
    OutTextXY(0, 0, "WWW");  // the third character would cross the edge at 20
    const Box b = inkBox();
    EXPECT_LT(b.x2, 16);
    // The second character fills columns 8 to 15, so ink at 12 or beyond shows that it was drawn
    // and not dropped with the third.
    EXPECT_GE(b.x2, 12);

    // Stroked text is cut at the edge instead.
    clearScreen();
    SetTextStyle(TriplexFont, HorizDir, 4);
    OutTextXY(0, 0, "WWW");
    EXPECT_EQ(inkBox().x2, 19);
}

TEST_F(Graph, StrokedTextAtAViewportEdgeIsTheWholeTextCut) {
    // Glyphs partly outside the clip take the careful way; the pixels inside
    // must be those of the same text drawn in the open.
    openVga();
    for (uint16_t font : {SmallFont, TriplexFont}) {
        SCOPED_TRACE(font);
        clearScreen();
        SetTextStyle(font, HorizDir, 3);
        OutTextXY(30, 37, "Clip@gW");
        Pixels inside;
        for (const auto& p : pixelsOf(15))
            if (p.first >= 50 && p.first <= 70 && p.second >= 40 && p.second <= 45) inside.insert(p);
        ASSERT_FALSE(inside.empty());
        clearScreen();
        SetViewPort(50, 40, 70, 45, ClipOn);
        // Screen position 50 - 20 = 30 and 40 - 3 = 37, the same place as the text drawn in the
        // open above.
        OutTextXY(-20, -3, "Clip@gW");
        // Opens the viewport again so that the next font's reference text is not clipped.
        SetViewPort(0, 0, 639, 479, ClipOn);
        EXPECT_EQ(pixelsOf(15), inside);
    }
}

TEST_F(Graph, MissingFontsFallBackToTheBitmapFont) {
    openVga();
    SetTextStyle(GothicFont, HorizDir, 3);
    EXPECT_EQ(GraphResult(), grFontNotFound);
    TextSettingsType t;
    GetTextSettings(t);
    EXPECT_EQ(t.font, DefaultFont);
    // Two characters of 8 pixels at size 3: the fallback changes the font but keeps the size asked
    // for.
    EXPECT_EQ(TextWidth("ab"), 48u);
    SetTextStyle(12, HorizDir, 3);
    EXPECT_EQ(GraphResult(), grInvalidFontNum);
}

TEST_F(Graph, VerticalTextRunsUpwards) {
    openVga();
    SetTextStyle(DefaultFont, VertDir, 1);
    SetTextJustify(LeftText, BottomText);
    OutTextXY(100, 200, "ABCD");
    const Box b = inkBox();
    EXPECT_GE(b.x1, 100);
    EXPECT_LE(b.x2, 107);
    EXPECT_LE(b.y2, 200);
    EXPECT_GE(b.y1, 200 - 32 + 1);
    // Four characters take 32 rows upwards from 200. Ink above row 176 can only come from the
    // fourth, so the whole text was drawn.
    EXPECT_LT(b.y1, 200 - 24);
}

// --- images ----------------------------------------------------------------

TEST_F(Graph, ImagesRoundTripWithEachOperator) {
    struct Mode {
        Adapter adapter;
        int16_t driver, mode;
    };
    // apply gives the expected pixel from the old one, the image's and the mode's highest colour.
    // The mask is needed for NotPut, where ~s would otherwise set bits the mode does not have.
    struct Op {
        uint16_t op;
        int (*apply)(int dst, int src, int mask);
    };
    const Op ops[] = {
        {CopyPut, [](int, int s, int) { return s; }},
        {XORPut, [](int d, int s, int) { return d ^ s; }},
        {OrPut, [](int d, int s, int) { return d | s; }},
        {AndPut, [](int d, int s, int) { return d & s; }},
        {NotPut, [](int, int s, int m) { return ~s & m; }},
    };
    for (Mode md : {Mode{Adapter::CGA, CGA, CGAHi}, Mode{Adapter::VGA, VGA, VGAHi},
                    Mode{Adapter::IBM8514, IBM8514, IBM8514LO}}) {
        SetUp();
        ASSERT_EQ(open(md.adapter, md.driver, md.mode), grOk);
        const int mask = GetMaxColor();
        auto source = [&](int x, int y) { return (x * 7 + y * 3 + x * y) & mask; };
        auto background = [&](int x, int y) { return (x + 2 * y) & mask; };
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x) PutPixel(int16_t(5 + x), int16_t(7 + y), uint16_t(source(x, y)));
        // Both corners count, so the image is 13 x 9. Its header holds width and height less one,
        // 12 and 8, as 16-bit words with the low byte first.
        std::vector<uint8_t> image(ImageSize(5, 7, 17, 15));
        GetImage(5, 7, 17, 15, image.data());
        EXPECT_EQ(image[0] | image[1] << 8, 12);
        EXPECT_EQ(image[2] | image[3] << 8, 8);
        for (const Op& op : ops) {
            SCOPED_TRACE(std::to_string(mask) + " colours, operator " + std::to_string(op.op));
            // The background is drawn again for each operator, since the put before has changed it
            // and the expected values start from the plain formula.
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 13; ++x) PutPixel(int16_t(100 + x), int16_t(50 + y), uint16_t(background(x, y)));
            PutImage(100, 50, image.data(), op.op);
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 13; ++x)
                    ASSERT_EQ(at(100 + x, 50 + y), op.apply(background(x, y), source(x, y), mask)) << x << "," << y;
            EXPECT_EQ(at(113, 50), 0) << "nothing beyond the image";
        }
    }
}

TEST_F(Graph, SixteenColourImagesStoreFourPlanesPerRow) {
    openVga();
    EXPECT_EQ(ImageSize(0, 0, 170, 46), 4142u) << "4 + 4 planes x 22 bytes x 47 rows + 2";
    // Even a single pixel needs a whole byte in each plane: 4 for the header, 4 for the planes and
    // 2 at the end.
    EXPECT_EQ(ImageSize(10, 10, 10, 10), 10u);
    EXPECT_EQ(ImageSize(0, 0, 639, 479), 0u) << "64 KB or more does not fit";
    EXPECT_EQ(GraphResult(), grError);

    // Colour 9 (intensity and blue) at pixel 0, colour 6 (red and green) at pixel 9.
    PutPixel(0, 0, 9);
    PutPixel(9, 0, 6);
    std::vector<uint8_t> image(ImageSize(0, 0, 9, 0));
    ASSERT_EQ(image.size(), 4u + 4 * 2 + 2);
    GetImage(0, 0, 9, 0, image.data());
    // Skips the four header bytes. Ten pixels need two bytes per plane, and pixel 9 is the second
    // bit of the second byte, 0x40.
    const std::vector<uint8_t> planes(image.begin() + 4, image.begin() + 12);
    EXPECT_EQ(planes, (std::vector<uint8_t>{0x80, 0x00, 0x00, 0x40, 0x00, 0x40, 0x80, 0x00}))
        << "intensity, red, green, blue, two bytes each";

    // A picture made elsewhere shows in its colours.
    const uint8_t made[] = {1, 0, 0, 0, 0xC0, 0xC0, 0x40, 0x00, 0, 0};  // 2 x 1: colours 12 and 14
    // Each plane has one byte here. Intensity and red are 0xC0, both pixels; green is 0x40, the
    // second only; blue is 0. That makes 8 + 4 = 12 and 8 + 4 + 2 = 14.
    PutImage(50, 60, made, CopyPut);
    EXPECT_EQ(at(50, 60), 12);
    EXPECT_EQ(at(51, 60), 14);
}

TEST_F(Graph, ImagesClipAtTheViewport) {
    openVga();
    SetFillStyle(SolidFill, 7);
    Bar(0, 0, 19, 19);
    std::vector<uint8_t> image(ImageSize(0, 0, 19, 19));
    GetImage(0, 0, 19, 19, image.data());
    clearScreen();
    SetViewPort(100, 100, 109, 109, ClipOn);
    PutImage(-5, 5, image.data(), CopyPut);
    // The 20 x 20 image starts 5 columns left of the viewport and 5 rows down, so it covers the
    // full width of 10 but just the lower 5 rows.
    EXPECT_EQ(count(7), 10u * 5u);
    SetViewPort(0, 0, 639, 479, ClipOn);
    PutImage(630, 470, image.data(), CopyPut);
    EXPECT_EQ(count(7), 50u + 100u);

    // Reading beyond the screen gives colour 0.
    GetImage(635, 0, 644, 0, image.data());
    // The buffer was full of colour 7, so a 0 in the last of the ten columns shows that GetImage
    // wrote zeros for the part off the screen.
    PutImage(0, 200, image.data(), CopyPut);
    EXPECT_EQ(at(9, 200), 0);
}

// --- palette ---------------------------------------------------------------

TEST_F(Graph, PaletteCallsReachTheMachine) {
    openVga();
    // Only the low six bits of each part are used, so 36 + 64 gives the same blue as 36.
    SetRGBPalette(2, 36, 63, 36 + 64);
    EXPECT_EQ(video().dac[2].r, 36);
    EXPECT_EQ(video().dac[2].g, 63);
    EXPECT_EQ(video().dac[2].b, 36);

    PaletteType p;
    p.size = 16;
    for (int i = 0; i < 16; ++i) p.colors[static_cast<size_t>(i)] = static_cast<int8_t>(i);
    // A negative entry means "leave this colour alone", so the other fifteen registers are set and
    // number 5 keeps its value.
    p.colors[5] = -1;
    SetAllPalette(p);
    EXPECT_EQ(video().paletteRegs[6], 6);
    EXPECT_EQ(video().paletteRegs[15], 15);
    EXPECT_EQ(video().paletteRegs[5], 5) << "-1 leaves the default";
    // A colour goes through its palette register to a DAC entry, whose six-bit parts are stretched
    // to eight: 36 * 255 / 63 is 145, or 0x91, and 63 becomes 0xFF.
    EXPECT_EQ(video().rgbOf(2), 0x91FF91u) << "colour 2 now shows DAC register 2";

    SetPalette(4, 63);
    EXPECT_EQ(video().paletteRegs[4], 63);
    // The background colour is changed through palette register 0, so pixels of colour 0 change
    // their look without being redrawn.
    SetBkColor(1);
    EXPECT_EQ(video().paletteRegs[0], 1);
    EXPECT_EQ(GetBkColor(), 1u);

    const uint64_t before = kv::machine().drawCount();
    SetRGBPalette(9, 0, 0, 63);
    EXPECT_GT(kv::machine().drawCount(), before) << "a palette change shows";
}

TEST_F(Graph, OnlyAdaptersWithADacTakeRgbColours) {
    ASSERT_EQ(open(Adapter::EGA, EGA, EGAHi), grOk);
    // A copy and not a reference, or the comparison below would see the same register twice.
    const kv::Dac before = video().dac[2];
    SetRGBPalette(2, 10, 20, 30);
    EXPECT_EQ(GraphResult(), grError);
    EXPECT_EQ(video().dac[2].r, before.r);
}

TEST_F(Graph, TheHighestColourIsWhiteInEveryMode) {
    struct Mode {
        Adapter adapter;
        int16_t driver, mode;
    };
    // The 8514 mode must stay last: the loop leaves it open, and the checks of brown and dark grey
    // after it read its palette.
    for (Mode md : {Mode{Adapter::CGA, CGA, CGAHi}, Mode{Adapter::EGA, EGA, EGAHi},
                    Mode{Adapter::IBM8514, IBM8514, IBM8514HI}}) {
        SetUp();
        ASSERT_EQ(open(md.adapter, md.driver, md.mode), grOk);
        EXPECT_EQ(video().rgbOf(static_cast<uint8_t>(GetMaxColor())), 0xFFFFFFu);
        EXPECT_EQ(video().rgbOf(0), 0u);
    }
    // The 256-colour modes show the sixteen colours as the others do.
    EXPECT_EQ(video().rgbOf(Brown), 0xAA5500u);
    EXPECT_EQ(video().rgbOf(DarkGray), 0x555555u);
}

}  // namespace
