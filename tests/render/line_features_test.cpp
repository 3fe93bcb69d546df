/*
 * Checks, pixel by pixel, how roads, rivers and borders are drawn from the bit sets stored for a
 * map location. Each test writes bits into the fixture's layers, draws one location and reads the
 * video frame back. Roads and rivers take a shape laid out beforehand, while borders need just the
 * column and row. Two further tests cover the shared graphics state: the colour and line style
 * left behind, and independence from the style that was current before.
 */
#include "render/line_features.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map_canvas.h"
#include "render/geometry.h"

namespace kv {
namespace {

using LineFeatures = MapCanvas;

// Palette indexes as they appear in the frame. White is also what `GetMaxColor` gives in the
// 16-colour VGA mode, which is why borders are expected in it.
constexpr uint8_t kRoad = 6, kRiver = 11, kWhite = 15;

// Location (1, 1) at the top left of the grid. At magnification 2 the square
// runs from (20, 10) to (40, 30) with its centre at (30, 20); the hexagon in
// rows (kind 2) has corners (30,10) (40,16) (40,24) (30,30) (20,24) (20,16)
// and the hexagon in columns (kind 3) (24,10) (36,10) (44,20) (36,30) (24,30)
// (16,20), both centred on (30, 20).
struct Case {
    const char* name;
    uint8_t kind;
    int16_t mag;
    // A width of 3 gives a three-pixel line even at low magnification. A width of 1 stays thin at
    // magnification 2 but is three pixels thick at 4.
    uint8_t roadWidth, riverWidth;
    // Bit i leads to the midpoint of edge i, counted clockwise. On squares bits 0 to 3 are top,
    // right, bottom and left, and bits 4 to 7 the corners from top right round to top left; on
    // hexagons bits 0 to 5 are the six edges.
    uint8_t roadBits, riverBits;
    // Samples rather than the whole picture. Entries with colour 0 must stay dark and so pin down
    // a line's offset, thickness and direction.
    std::vector<Pixel> expected;
};

// Roads are shifted one pixel up and left, so bit 0 on the square runs from (29, 19) to (29, 9)
// instead of (30, 20) to (30, 10). Rivers are shifted down and right by 1 at magnification 2 and
// by 3 at magnification 4, which keeps the two apart when they share a direction. Thickness
// spreads evenly about the shifted line: a road of width 3 at magnification 1 centres on x 24 and
// covers 23 to 25.
const Case kCases[] = {
    {"square roads 5 one pixel up and left of the centre line", 1, 2, 1, 1, 5, 0,
     {{29, 9, kRoad}, {29, 19, kRoad}, {29, 29, kRoad}, {30, 19, 0}, {28, 19, 0}, {29, 30, 0}}},
    {"square road bit 4 to the top-right corner", 1, 2, 1, 1, 16, 0,
     {{29, 19, kRoad}, {34, 14, kRoad}, {39, 9, kRoad}, {30, 19, 0}, {29, 18, 0}}},
    {"square road bit 7 to the top-left corner", 1, 2, 1, 1, 128, 0,
     {{24, 14, kRoad}, {19, 9, kRoad}, {34, 14, 0}}},
    {"row hexagon bit 0 to the upper right edge", 2, 2, 1, 1, 1, 0,
     {{29, 19, kRoad}, {34, 12, kRoad}, {29, 9, 0}}},
    {"row hexagon bit 4 to the left edge, not a diagonal", 2, 2, 1, 1, 16, 0,
     {{19, 19, kRoad}, {24, 19, kRoad}, {34, 14, 0}, {39, 9, 0}}},
    {"column hexagon bit 0 to the top edge", 3, 2, 1, 1, 1, 0,
     {{29, 9, kRoad}, {29, 14, kRoad}, {34, 12, 0}}},
    {"river and road two pixels apart at magnification 2", 1, 2, 1, 1, 2, 2,
     {{35, 19, kRoad}, {39, 19, kRoad}, {35, 21, kRiver}, {41, 21, kRiver},
      {35, 18, 0}, {35, 20, 0}, {35, 22, 0}}},
    // Centre (40, 30), right edge midpoint (60, 30): the river drops to 3
    // below the centre line and both are three pixels thick.
    {"river and road thick at magnification 4", 1, 4, 1, 1, 2, 2,
     {{50, 27, 0}, {50, 28, kRoad}, {50, 29, kRoad}, {50, 30, kRoad}, {50, 31, 0},
      {50, 32, kRiver}, {50, 33, kRiver}, {50, 34, kRiver}, {50, 35, 0}}},
    // Magnification 1: centre (25, 15), top edge midpoint (25, 10).
    {"road width 3 thick at magnification 1", 1, 1, 3, 1, 1, 0,
     {{22, 12, 0}, {23, 12, kRoad}, {24, 12, kRoad}, {25, 12, kRoad}, {26, 12, 0}}},
    {"river width 3 thick at magnification 2", 1, 2, 1, 3, 0, 1,
     {{29, 15, 0}, {30, 15, kRiver}, {31, 15, kRiver}, {32, 15, kRiver}, {33, 15, 0}}},
};

TEST_F(LineFeatures, RoadsAndRiversRunFromTheCentre) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // All cases draw the same location, so pixels from the previous one would spoil the checks
        // for dark pixels.
        clearScreen();
        map().gridKind = c.kind;
        view().magnificationX = view().magnificationY = c.mag;
        map().roadWidth = c.roadWidth;
        map().riverWidth = c.riverWidth;
        // Both layers are written every time, zeros included, so no bits carry over from an
        // earlier case.
        roads[cell(1, 1)] = c.roadBits;
        rivers[cell(1, 1)] = c.riverBits;
        // As the painter does: rivers, then roads, on the location's shape.
        const LocationShape shape = locationShape(1, 1);
        drawRivers(1, 1, shape);
        drawRoads(1, 1, shape);
        expectPixels(c.expected);
    }
}

// A stored byte has eight bits, but a hexagon has six directions and a square's border four edges.
// The surplus bits must be ignored, not used to index past the corners or midpoints in use.
TEST_F(LineFeatures, BitsWithoutADirectionDrawNothing) {
    struct Blank {
        const char* name;
        uint8_t kind, roadBits, riverBits, borderBits;
    };
    for (const Blank& b : {Blank{"hexagon road and river bits 6 and 7", 2, 0xC0, 0xC0, 0},
                           Blank{"column hexagon bits 6 and 7", 5, 0xC0, 0xC0, 0},
                           Blank{"square border bits 4 to 7", 1, 0, 0, 0xF0},
                           Blank{"hexagon border bits 6 and 7", 3, 0, 0, 0xC0}}) {
        SCOPED_TRACE(b.name);
        clearScreen();
        map().gridKind = b.kind;
        roads[cell(2, 2)] = b.roadBits;
        rivers[cell(2, 2)] = b.riverBits;
        borders[cell(2, 2)] = b.borderBits;
        const LocationShape shape = locationShape(2, 2);
        drawRivers(2, 2, shape);
        drawRoads(2, 2, shape);
        drawBorders(2, 2);
        // Counts the whole screen, so a stray line drawn far from the location is caught too.
        EXPECT_EQ(litPixels(), 0u);
    }
}

// Border bit i covers the edge from corner i to the next corner. Unlike roads and rivers the line
// is not shifted: the square's top edge at y 10 lights rows 9 to 11.
TEST_F(LineFeatures, BordersLieThickOnTheEdges) {
    struct Border {
        const char* name;
        uint8_t kind, bits;
        std::vector<Pixel> expected;
    };
    // 63 sets all six hexagon bits. 32 is bit 5, the closing edge from corner 5 at (16, 20) to
    // corner 0 at (24, 10), whose middle (20, 15) is the pixel checked.
    const Border cases[] = {
        {"hexagon 63 outlines the whole hexagon", 2, 63,
         {{35, 13, kWhite}, {40, 20, kWhite}, {35, 27, kWhite}, {25, 27, kWhite}, {20, 20, kWhite},
          {25, 13, kWhite}, {39, 20, kWhite}, {41, 20, kWhite}, {19, 20, kWhite}, {21, 20, kWhite},
          {38, 20, 0}, {30, 20, 0}}},
        {"square bit 0 is the top edge only", 1, 1,
         {{30, 9, kWhite}, {30, 10, kWhite}, {30, 11, kWhite}, {30, 12, 0},
          {40, 20, 0}, {30, 30, 0}, {20, 20, 0}}},
        {"square bit 3 is the left edge, corner 3 to corner 0", 1, 8,
         {{19, 20, kWhite}, {20, 20, kWhite}, {21, 20, kWhite}, {30, 10, 0}, {40, 20, 0}}},
        {"column hexagon bit 5 joins the last corner to corner 0", 3, 32,
         {{20, 15, kWhite}, {30, 10, 0}, {20, 25, 0}}},
    };
    for (const Border& b : cases) {
        SCOPED_TRACE(b.name);
        clearScreen();
        map().gridKind = b.kind;
        borders[cell(1, 1)] = b.bits;
        drawBorders(1, 1);
        expectPixels(b.expected);
    }
}

// What each leaves behind: a location without the feature changes nothing
// (apart from the border colour, set whatever the location holds); one with
// it leaves a solid thin line and the entry colour, or GetMaxColor after
// borders.
TEST_F(LineFeatures, LeaveTheLineStyleAndColourAsDocumented) {
    enum class Feature { Roads, Rivers, Borders };
    struct After {
        const char* name;
        Feature feature;
        uint8_t bits;
        uint16_t colour, style, thickness;
    };
    const After cases[] = {
        {"roads drawn", Feature::Roads, 1, 3, graph::SolidLn, 1},
        {"no roads", Feature::Roads, 0, 3, graph::DottedLn, 3},
        {"rivers drawn", Feature::Rivers, 1, 3, graph::SolidLn, 1},
        {"no rivers", Feature::Rivers, 0, 3, graph::DottedLn, 3},
        {"borders drawn", Feature::Borders, 1, kWhite, graph::SolidLn, 1},
        {"no borders", Feature::Borders, 0, kWhite, graph::DottedLn, 3},
    };
    for (const After& a : cases) {
        SCOPED_TRACE(a.name);
        // The other two layers are cleared, so that the location holds at most the feature under
        // test.
        roads[cell(1, 1)] = a.feature == Feature::Roads ? a.bits : 0;
        rivers[cell(1, 1)] = a.feature == Feature::Rivers ? a.bits : 0;
        borders[cell(1, 1)] = a.feature == Feature::Borders ? a.bits : 0;
        // Colour 3 and a thick dotted line differ from everything drawing leaves behind, so an
        // untouched setting can be told from one that was set.
        graph::SetColor(3);
        graph::SetLineStyle(graph::DottedLn, 0, 3);
        const LocationShape shape = locationShape(1, 1);
        switch (a.feature) {
            case Feature::Roads: drawRoads(1, 1, shape); break;
            case Feature::Rivers: drawRivers(1, 1, shape); break;
            case Feature::Borders: drawBorders(1, 1); break;
        }
        graph::LineSettingsType line;
        graph::GetLineSettings(line);
        EXPECT_EQ(graph::GetColor(), a.colour);
        EXPECT_EQ(line.lineStyle, a.style);
        EXPECT_EQ(line.thickness, a.thickness);
    }
}

// A line style left dotted by someone else must not break a road or river.
TEST_F(LineFeatures, LinesAreSolidWhateverStyleWasCurrent) {
    // Bit 0 leads up and bit 2, value 4, leads down, so the two lines share no pixels.
    roads[cell(1, 1)] = 1;    // (29, 19) up to (29, 9)
    rivers[cell(1, 1)] = 4;   // (31, 21) down to (31, 31)
    graph::SetLineStyle(graph::DottedLn, 0, 1);
    const LocationShape shape = locationShape(1, 1);
    drawRivers(1, 1, shape);
    // Set again because drawing the river leaves a solid style behind, and the road would then not
    // be tested against a dotted one.
    graph::SetLineStyle(graph::DottedLn, 0, 1);
    drawRoads(1, 1, shape);
    // Checks all 11 pixels of both lines, since a dotted line would light some of them and could
    // pass a sparser sample.
    for (int16_t y = 0; y <= 10; ++y) {
        EXPECT_EQ(at(29, 9 + y), kRoad) << y;
        EXPECT_EQ(at(31, 21 + y), kRiver) << y;
    }
}

}  // namespace
}  // namespace kv
