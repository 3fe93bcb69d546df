/*
 * Checks how a single map location and its symbols are painted, pixel by pixel, on the test
 * screen. A test fills the tile key, the symbol set and the layer arrays through the fixture,
 * calls paintLocation or drawSymbol, and then looks at single pixels, at counts of a colour or at
 * a second picture drawn for comparison. The cases of a test share one fixture, so the loops reset
 * the screen and rewrite what they vary before painting. Several tests also set the map area
 * viewport first and check that it is still in force afterwards.
 */
#include "render/paint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "painter_canvas.h"
#include "render/view_state.h"

namespace kv {
namespace {

using Painting = PainterCanvas;

// The ground differs from both 0 and white, so a pixel left alone can be told from one that was
// cleared or outlined.
constexpr uint8_t kWhite = 15, kGround = 5;

// At magnification 2 location (1, 1) is the square (20, 10)..(40, 30) with
// its centre at (30, 20); at magnification 8 it is (20, 10)..(100, 90),
// centre (60, 50).

TEST_F(Painting, BlankLocationIsOutlinedOnlyWithTheGrid) {
    struct Case {
        const char* name;
        bool gridOn;
        std::vector<Pixel> expected;
    };
    // (41, 20) lies one pixel right of the outline, so it shows that the clearing stays inside the
    // square.
    const Case cases[] = {
        {"grid on: outline in the grid colour, interior cleared", true,
         {{20, 10, kWhite}, {40, 30, kWhite}, {30, 10, kWhite}, {20, 20, kWhite}, {30, 20, 0}, {21, 11, 0},
          {41, 20, kGround}}},
        {"grid off: not touched", false, {{20, 10, kGround}, {30, 20, kGround}, {40, 30, kGround}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillScreen(kGround);
        view().gridOn = c.gridOn;
        paintLocation(1, 1);
        expectPixels(c.expected);
    }
}

TEST_F(Painting, TileFillsTakeTheirPatternAndColour) {
    struct Case {
        const char* name;
        uint8_t pattern, fillColour;
        uint16_t entryColour;
        uint8_t shownColour;  // of the pixels the pattern sets
    };
    // 20 & 15 is 4, the colour expected of the standard fill. For the user pattern 200 & 15 would
    // be 8, so the expected 15 tells limiting to the palette's top apart from masking.
    const Case cases[] = {
        {"standard solid fill in its colour", 1, 4, kWhite, 4},
        {"fill colour 0 takes the colour current on entry", 1, 0, 9, 9},
        {"standard fills pass a colour above the palette on to the library", 1, 20, kWhite, 20 & 15},
        {"user pattern 12", 12, 2, kWhite, 2},
        {"user pattern 24 with its colour cut to the palette", 24, 200, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreen();
        defineTile(1, c.pattern, c.fillColour);
        tile[cell(1, 1)] = 1;
        graph::SetColor(c.entryColour);
        paintLocation(1, 1);
        // Solid is the one standard fill in the table, so eight full rows serve for the patterns
        // below kFirstUserFill. Another standard fill would need its own rows here.
        const graph::FillPatternType& rows =
            c.pattern >= kFirstUserFill ? FillPatternSet()[c.pattern] : graph::FillPatternType{0xFF, 0xFF, 0xFF, 0xFF,
                                                                                               0xFF, 0xFF, 0xFF, 0xFF};
        // Just the interior, 21..39 by 11..29: columns 20 and 40 and rows 10 and 30 belong to the
        // outline.
        for (int y = 11; y < 30; ++y)
            for (int x = 21; x < 40; ++x) {
                // Patterns are aligned to the screen, not to the location: the first pixel, (21,
                // 11), takes row 3 and bit 7 - 5 = 2 of it. The high bit is the leftmost pixel.
                const bool set = (rows[y & 7] >> (7 - (x & 7))) & 1;
                // ASSERT leaves the test at the first wrong pixel, since a misplaced pattern could
                // otherwise give up to 361 failures for one case.
                ASSERT_EQ(int{at(x, y)}, set ? c.shownColour : 0) << "at (" << x << "," << y << ")";
            }
        expectPixels({{20, 10, kWhite}, {40, 30, kWhite}});
        EXPECT_EQ(graph::GetColor(), c.entryColour) << "the entry colour comes back for the line features";
    }
}

TEST_F(Painting, UnknownUserPatternIsReportedAndTheLastFillIsUsed) {
    defineTile(1, 49, 2);
    tile[cell(1, 1)] = 1;
    // The last fill is given colour 6 while the key entry asks for 2, so the pixels tell which of
    // the two was used.
    graph::SetFillStyle(graph::SolidFill, 6);
    mapAreaViewport();
    paintLocation(1, 1);
    expectPixels({{30, 20, 6}, {21, 29, 6}, {20, 10, kWhite}});
    // The helper puts the screen and the viewport back, so the viewport check below still sees
    // what painting left behind.
    expectMessageLine([] { messageText("Error 49 in user fill pattern"); });
    // The rest of a redraw pass stays clipped to the map area.
    expectViewport(0, 0, mapAreaRight(), mapAreaBottom());
}

TEST_F(Painting, DefaultTileIsDrawnLikeTheTileItself) {
    installBuiltInSymbols();
    view().magnificationX = view().magnificationY = 4;
    defineTile(7, 9, 3, 4 /* Large Square */, 16);
    tile[cell(1, 1)] = 7;
    paintLocation(1, 1);
    const std::vector<uint8_t> withTile = frame();
    // Without this, two pictures that both lack the tile's fill would compare equal and the test
    // would prove nothing.
    ASSERT_GT(count(3), 0u);

    clearScreen();
    // Tile 0 is the blank location, for which the default tile steps in. The key entry stays as it
    // was, so both pictures come from the same definition.
    tile[cell(1, 1)] = 0;
    map().defaultTile = 7;
    paintLocation(1, 1);
    EXPECT_TRUE(frame() == withTile) << "a blank location with default tile 7 differs from tile 7";
}

TEST_F(Painting, SymbolPrimitivesOnTheDesignGrid) {
    // Anchor (100, 100). At scale 6 one design step is one pixel and design
    // point p lands at 73 + p.
    struct Case {
        const char* name;
        std::vector<SymbolSlot> slots;
        int16_t scale;
        bool ownColours;
        uint16_t entryColour;
        std::vector<Pixel> expected;
        int onlyColour = -1;  // when set: exactly `onlyCount` pixels of it
        size_t onlyCount = 0;
    };
    const Case cases[] = {
        {"circle at 27,28 radius 9, scale 2: at the anchor with radius 3",
         {slot(CircleSlot, 15, 27, 28, 9)}, 2, true, 0,
         {{103, 100, 15}, {97, 100, 15}, {100, 97, 15}, {100, 103, 15}, {100, 100, 0}, {104, 100, 0}, {102, 100, 0}}},
        {"line", {slot(LineSlot, 12, 27, 27, 37, 27)}, 6, true, 0,
         {{100, 100, 12}, {110, 100, 12}, {111, 100, 0}, {99, 100, 0}, {100, 101, 0}}},
        {"rectangle by opposite corners", {slot(RectangleSlot, 10, 17, 17, 37, 37)}, 6, true, 0,
         {{90, 90, 10}, {110, 110, 10}, {100, 90, 10}, {90, 110, 10}, {100, 100, 0}, {89, 89, 0}}},
        {"flood fill up to the slot's border colour",
         {slot(RectangleSlot, 15, 17, 17, 37, 37), slot(FloodFillSlot, 4, 27, 27, 15)}, 6, true, 0,
         {{100, 100, 4}, {91, 91, 4}, {109, 109, 4}, {90, 90, 15}, {89, 100, 0}}, 4, 19 * 19},
        {"without own colours: the entry colour, and the fill stops at it",
         {slot(RectangleSlot, 15, 17, 17, 37, 37), slot(FloodFillSlot, 4, 27, 27, 15)}, 6, false, 9,
         {{90, 90, 9}, {100, 100, 9}, {89, 100, 0}}, 9, 21 * 21},
        {"empty slots and unknown kinds draw nothing",
         {SymbolSlot{}, slot(LineSlot, 12, 27, 27, 37, 27), slot(5, 12, 0, 0, 54, 54)}, 6, true, 0,
         {{100, 100, 12}}, 12, 11},
        {"scale 0 puts every point on the anchor", {slot(LineSlot, 12, 0, 0, 54, 54)}, 0, true, 0,
         {{100, 100, 12}}, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreen();
        defineSymbol(9, c.slots);
        // Entry colour 0 would be invisible on the blank screen, so the cases with own colours
        // fail if a primitive is drawn in the entry colour instead.
        graph::SetColor(c.entryColour);
        drawSymbol(9, 100, 100, c.scale, c.ownColours);
        expectPixels(c.expected);
        // The listed pixels are samples; the exact count also catches strays and gaps elsewhere on
        // the screen.
        if (c.onlyColour >= 0) {
            EXPECT_EQ(count(static_cast<uint8_t>(c.onlyColour)), c.onlyCount);
        }
    }
    // Output collects over all the cases, so this also covers the unknown slot kind: it is skipped
    // without a beep.
    EXPECT_EQ(output, "");
}

TEST_F(Painting, TileForegroundColourOverridesTheSymbolsOwnColours) {
    // Scale 4 at magnification 8: design point (p, q) lands at
    // (42 + p * 4 / 6, 32 + q * 4 / 6). The rectangle runs from (48, 38) to
    // (72, 62); the fill starts at (52, 50); the line runs down x = 60 from
    // y 42 to 58. The foreground layer symbol (scale 3) is a point at (47, 37).
    view().magnificationX = view().magnificationY = 8;
    // The fill's last value, 15, is its border colour. It matches the rectangle's own colour,
    // which is why the fill is contained until the rectangle is recoloured.
    defineSymbol(5, {slot(RectangleSlot, 15, 9, 9, 45, 45), slot(FloodFillSlot, 14, 15, 27, 15),
                     slot(LineSlot, 7, 27, 15, 27, 39)});
    // A line from a point to itself gives a single pixel. Colour 13 is used nowhere else in this
    // test, so it can be counted.
    defineSymbol(6, {slot(LineSlot, 13, 0, 0, 0, 0)});
    tile[cell(1, 1)] = 1;
    foreground[cell(1, 1)] = 6;
    struct Case {
        const char* name;
        uint8_t symbolColour;
        std::vector<Pixel> expected;
    };
    const Case cases[] = {
        {"colour 16: every primitive keeps its own colour", 16,
         {{48, 38, 15}, {72, 62, 15}, {52, 50, 14}, {60, 50, 7}, {30, 30, 2}, {47, 37, 13}}},
        // The rectangle is now in colour 4, so the fill, which still stops at
        // colour 15, runs on to the location's outline.
        {"colour 4: every primitive in colour 4", 4,
         {{48, 38, 4}, {72, 62, 4}, {52, 50, 4}, {60, 50, 4}, {30, 30, 4}, {20, 10, kWhite}, {47, 37, 13}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreen();
        defineTile(1, 1, 2, 5, c.symbolColour);
        paintLocation(1, 1);
        expectPixels(c.expected);
        // (47, 37) is one pixel outside the rectangle, where the escaping fill of the second case
        // passes. It can still be 13 there because the layer symbol goes on after the tile's
        // symbol.
        EXPECT_EQ(count(13), 1u) << "the layer symbol is not overridden";
    }
}

TEST_F(Painting, SymbolScaleAndAnchorFollowTheLayerAndGrid) {
    // Symbol 9 is one point at design (54, 27): scale d puts it
    // 54 * d / 6 - 9 * d / 2 right of its anchor and 27 * d / 6 - 9 * d / 2
    // below it.
    defineSymbol(9, {slot(LineSlot, 13, 54, 27, 54, 27)});
    enum Layer { TileSymbol, ForegroundLayer, ModifierLayer };
    struct Case {
        const char* name;
        uint8_t kind;
        int16_t mag;
        Layer layer;
        int16_t x, y;
    };
    // For scale 3 the x offset is 27 - 13 = 14, so the point is at 60 + 14 = 74, and the y offset
    // is 13 - 13 = 0. For the modifier at scale 2 it is 18 - 9 = 9, giving 69, or 109 when the
    // anchor moves 40 to the right.
    const Case cases[] = {
        {"tile symbol at magnification 8: scale 4", 1, 8, TileSymbol, 78, 50},
        {"foreground layer on squares at magnification 8: scale 3", 1, 8, ForegroundLayer, 74, 50},
        {"foreground layer on hexagons at magnification 8: scale 4", 2, 8, ForegroundLayer, 78, 50},
        {"modifier at magnification 8: scale 2, 24 above the centre", 1, 8, ModifierLayer, 69, 26},
        {"modifier on column hexagons: 40 right of the centre", 3, 8, ModifierLayer, 109, 50},
        {"tile symbol at magnification 1: scale 0, on the centre", 1, 1, TileSymbol, 25, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreen();
        map().gridKind = c.kind;
        view().magnificationX = view().magnificationY = c.mag;
        defineTile(1, 0, 0, 9);
        // The layers not under test are set to 0 explicitly, because the previous case's value
        // would otherwise draw a second point and break the count.
        tile[cell(1, 1)] = c.layer == TileSymbol ? 1 : 0;
        foreground[cell(1, 1)] = c.layer == ForegroundLayer ? 9 : 0;
        modifier[cell(1, 1)] = c.layer == ModifierLayer ? 9 : 0;
        paintLocation(1, 1);
        EXPECT_EQ(int{at(c.x, c.y)}, 13);
        EXPECT_EQ(count(13), 1u);
    }
}

TEST_F(Painting, InvalidSymbolNumbersBeepAndAreReported) {
    struct Case {
        const char* name;
        uint8_t tileSymbol, foregroundValue, modifierValue;
        bool reported;
    };
    const Case cases[] = {
        {"foreground layer 81", 0, 81, 0, true},
        {"modifier layer 200", 0, 0, 200, true},
        {"a key's symbol 81 is not drawn, and not reported", 81, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreen();
        // The beeps of the previous case must not count for this one, least of all for the last
        // case, which expects silence.
        output.clear();
        defineTile(1, 1, 4, c.tileSymbol);
        tile[cell(1, 1)] = 1;
        foreground[cell(1, 1)] = c.foregroundValue;
        modifier[cell(1, 1)] = c.modifierValue;
        mapAreaViewport();
        paintLocation(1, 1);
        // An invalid symbol costs nothing else: the fill and the outline are still drawn.
        expectPixels({{30, 20, 4}, {20, 10, kWhite}});
        EXPECT_EQ(output, c.reported ? "\a\a" : "");
        // When nothing is to be reported the reference draws nothing, so the message line is
        // expected to be blank.
        expectMessageLine([&] {
            if (c.reported) messageText("Invalid foreground object passed for drawing");
        });
        expectViewport(0, 0, mapAreaRight(), mapAreaBottom());
    }
}

TEST_F(Painting, MonoModeClearsTheSquareUnderASymbol) {
    view().monoMode = true;
    // A symbol without primitives leaves the clearing as the only change on the screen.
    defineSymbol(9, {});
    struct Case {
        const char* name;
        int16_t x, y, scale;
        int16_t left, top, right, bottom;  // the cleared square
    };
    // Scale 4 reaches 20 pixels each way. Around (635, 475) that gives 655 and 495, which are
    // pulled in to 638 and 478, leaving a 24 x 24 square.
    const Case cases[] = {
        {"scale 4: 41 x 41 around the anchor", 100, 100, 4, 80, 80, 120, 120},
        {"edges off the top left become 1", 5, 5, 4, 1, 1, 25, 25},
        {"edges off the bottom right become the last but one", 635, 475, 4, 615, 455, 638, 478},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillScreen(kGround);
        mapAreaViewport();
        drawSymbol(9, c.x, c.y, c.scale, true);
        // Starting from a screen full of kGround, the count of 0 pixels is exactly the cleared
        // area.
        EXPECT_EQ(count(0), size_t(c.right - c.left + 1) * size_t(c.bottom - c.top + 1));
        expectPixels({{c.left, c.top, 0}, {c.right, c.bottom, 0}, {static_cast<int16_t>(c.left - 1), c.top, kGround},
                      {c.right, static_cast<int16_t>(c.bottom + 1), kGround}});
        expectViewport(0, 0, mapAreaRight(), mapAreaBottom());
    }
}

TEST_F(Painting, MonoModeSquareOffTheScreenIsReportedNotClearedElsewhere) {
    view().monoMode = true;
    defineSymbol(9, {});
    fillScreen(kGround);
    mapAreaViewport();
    const uint64_t before = machine().now();
    // The left edge, 2000 - 20 = 1980, stays beyond the right edge, which is pulled in to 638, so
    // no valid rectangle remains. These are the numbers in the error line below.
    drawSymbol(9, 2000, 100, 4, true);
    EXPECT_EQ(machine().now() - before, 500u);
    // Copied now, because the expected picture is drawn on the same screen.
    const std::vector<uint8_t> shown = frame();

    const std::string line = "Graphic error. 1980,80,638,120";
    fillScreen(kGround);
    // Text columns and rows count from 1 in cells of 8 pixels, so column 10 and row 10 start at 9
    // * 8 = 72. The 30 characters end at x = 311.
    graph::SetViewPort(72, 72, static_cast<int16_t>(72 + 8 * line.size() - 1), 79, graph::ClipOn);
    graph::ClearViewPort();
    graph::SetColor(kWhite);
    graph::OutTextXY(0, 0, line);
    EXPECT_TRUE(shown == frame()) << "expected only the error line at column 10, row 10";
}

}  // namespace
}  // namespace kv
