// DrawPrimitives against the calls it stands for, and the flood fill against
// a plain search of the region it must reach, alone and among other drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dos/heap.h"
#include "graph/graph.h"
#include "machine/machine.h"

using namespace kv::graph;

namespace {

// Everything a drawing call can leave behind.
struct Outcome {
    // A full copy of the screen memory, so a stray pixel anywhere counts as a difference, not just
    // one near the shapes.
    std::vector<uint8_t> frame;
    uint16_t colour = 0;
    FillSettingsType fill;
    // GraphResult as read after the drawing, so a batch must also report the same error as the
    // single calls, for example when the graphics are closed.
    int16_t result = 0;
    // Tells whether the machine's draw count moved at all, not by how much: a batch may count its
    // work differently from the single calls, but both must agree on whether there was any.
    bool drew = false;

    // The fill settings are compared field by field, and every member of Outcome takes part. A
    // member added to the struct has to be added here as well, or a difference in it goes
    // unnoticed.
    bool operator==(const Outcome& o) const {
        return frame == o.frame && colour == o.colour && fill.pattern == o.fill.pattern &&
               fill.color == o.fill.color && result == o.result && drew == o.drew;
    }
};

// Shared ground for the tests. There is no SetUp: one test body goes through many scenes, so it
// calls openVga() itself, directly or through run(), each time it needs a fresh screen. The graph
// state lives outside the fixture object, so a new fixture alone would not clear it.
class Primitives : public ::testing::Test {
protected:
    void TearDown() override { resetGraph(); }

    // Builds the whole world anew. The machine and the heap are in place before the graph state is
    // reset and InitGraph runs on them, and the adapter is named before InitGraph so that the mode
    // does not depend on the host.
    static void openVga() {
        kv::installMachine(kv::makeBareMachine());
        kv::dos::heap().reset(200000);
        resetGraph();
        setDetectedAdapter(Adapter::VGA);
        int16_t driver = VGA, mode = VGAHi;
        InitGraph(driver, mode, "");
        // A fatal assertion needs a function that returns void, so openVga hands nothing back. On
        // failure it ends openVga, not its caller.
        ASSERT_EQ(GraphResult(), grOk);
    }

    // A fresh VGA screen with a picture to fill into, then `setup`, then
    // `draw`; what came of it.
    static Outcome run(const std::function<void()>& setup, const std::function<void()>& draw) {
        // Both sides of a comparison go through here, so each starts from the same picture and
        // inherits nothing from the run before.
        openVga();
        // Two nested squares and a line across the screen at y = 95, between their top edges at 90
        // and 100. A fill with border 3 from (110, 110) is held by the inner square, while one
        // with another border colour passes through these lines.
        SetColor(3);
        Rectangle(90, 90, 130, 130);
        Rectangle(100, 100, 120, 120);
        Line(0, 95, 639, 95);
        // Runs after the picture is drawn, so a viewport, write mode or line style from the case
        // affects the drawing under test and not the background.
        setup();
        // Read after setup, so that drawing done by setup does not count towards `drew`.
        const uint64_t before = kv::machine().drawCount();
        draw();
        Outcome o;
        o.frame = kv::machine().video.frame;
        o.colour = GetColor();
        GetFillSettings(o.fill);
        o.result = GraphResult();
        o.drew = kv::machine().drawCount() != before;
        return o;
    }

    // The calls each primitive stands for.
    static void oneByOne(const std::vector<Primitive>& list, int16_t ox, int16_t oy) {
        // The sum is made in int and then narrowed to the 16 bits the drawing calls take. With ox
        // = -50, an x1 of 110 lands at 60.
        auto X = [&](int16_t x) { return static_cast<int16_t>(ox + x); };
        auto Y = [&](int16_t y) { return static_cast<int16_t>(oy + y); };
        for (const Primitive& p : list) {
            // Set for every kind, fills and ColourOnly included, so after the list the current
            // colour is that of its last entry.
            SetColor(p.colour);
            switch (p.kind) {
            case Primitive::DrawLine: Line(X(p.x1), Y(p.y1), X(p.x2), Y(p.y2)); break;
            case Primitive::DrawRectangle: Rectangle(X(p.x1), Y(p.y1), X(p.x2), Y(p.y2)); break;
            // `value` is the radius here and the border colour for a flood fill; x2 and y2 play no
            // part in either.
            case Primitive::DrawCircle: Circle(X(p.x1), Y(p.y1), p.value); break;
            case Primitive::DrawFloodFill:
                // The fill takes its own colour as a solid brush and leaves that brush set, so a
                // patterned fill style chosen earlier is gone after the first fill in a list.
                SetFillStyle(SolidFill, p.colour);
                FloodFill(X(p.x1), Y(p.y1), p.value);
                break;
            // Nothing left to do: the SetColor above the switch is the whole effect.
            case Primitive::ColourOnly: break;
            }
        }
    }
};

// These helpers fill a Primitive in member order: kind, colour, two points, value. A change of
// that order in the struct has to be followed in all of them.
Primitive line(uint16_t c, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return {Primitive::DrawLine, c, x1, y1, x2, y2, 0};
}
Primitive rect(uint16_t c, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return {Primitive::DrawRectangle, c, x1, y1, x2, y2, 0};
}
Primitive circle(uint16_t c, int16_t x, int16_t y, uint16_t r) { return {Primitive::DrawCircle, c, x, y, 0, 0, r}; }
// The border goes into the last field, where circle() puts its radius.
Primitive fill(uint16_t c, int16_t x, int16_t y, uint16_t border) {
    return {Primitive::DrawFloodFill, c, x, y, 0, 0, border};
}
Primitive colourOnly(uint16_t c) { return {Primitive::ColourOnly, c, 0, 0, 0, 0, 0}; }

TEST_F(Primitives, BatchLeavesWhatTheCallsOneByOneLeave) {
    // Single pixels (the small symbols' case) next to real shapes, fills that
    // stop at a border, spread, or start on the border, colours past 15.
    const std::vector<Primitive> symbol = {
        line(4, 110, 110, 110, 110), rect(5, 110, 110, 110, 110), circle(6, 110, 110, 0), fill(7, 110, 110, 3),
        line(9, 95, 92, 125, 128),   rect(10, 92, 92, 128, 128),  circle(11, 110, 110, 6), fill(12, 105, 105, 11),
        fill(13, 110, 95, 3),        colourOnly(14),              circle(300, 200, 200, 0), line(2, 200, 200, 200, 200),
        fill(1, 91, 91, 4),          colourOnly(8),
    };
    // Single pixels and short lines apart, where nothing covers them later;
    // two at one place, for xor.
    const std::vector<Primitive> dots = {
        line(4, 300, 300, 300, 300), rect(5, 310, 300, 310, 300), circle(6, 320, 300, 0), circle(7, 330, 300, 1),
        line(8, 340, 300, 340, 300), rect(9, 340, 300, 340, 300), line(10, 350, 300, 353, 302),
        rect(11, 360, 300, 362, 303), line(12, 99, 99, 99, 99),
    };
    // The origin defaults to (0, 0), so a case names one only when the offset matters.
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::vector<Primitive> list;
        int16_t ox = 0, oy = 0;
    };
    // Each case changes one thing about the state or the list. For the single pixels outside the
    // clip, the viewport 200..300 gives local coordinates 0..100, so -1 and 101 lie just past its
    // edges and the last pixel, at (0, 0), lies just inside. In the user line pattern 0x7FFF the
    // top bit is clear, so a line of one pixel depends on how that bit is treated. The text mode
    // and closed cases compare what is left when there is no graphics screen to draw on.
    const Case cases[] = {
        {"plain", [] {}, symbol},
        {"from an origin", [] {}, symbol, -50, 30},
        {"from an origin past 16 bits", [] {}, {line(4, 10, 10, 10, 10), circle(5, 20, 10, 0), rect(6, 10, 20, 10, 20)},
         -32000, -32000},
        {"viewport and clip cut through the shapes", [] { SetViewPort(100, 100, 300, 300, ClipOn); }, symbol},
        {"viewport without clip", [] { SetViewPort(100, 100, 300, 300, ClipOff); }, symbol},
        {"single pixels outside the clip",
         [] { SetViewPort(200, 200, 300, 300, ClipOn); },
         {line(4, -1, -1, -1, -1), rect(5, 101, 0, 101, 0), circle(6, 0, -1, 0), line(7, 0, 0, 0, 0)}},
        {"xor lines and rectangles", [] { SetWriteMode(XORPut); }, symbol},
        {"thick lines", [] { SetLineStyle(SolidLn, 0, ThickWidth); }, symbol},
        {"dotted lines", [] { SetLineStyle(DottedLn, 0, NormWidth); }, symbol},
        {"a pattern whose first bit is clear", [] { SetLineStyle(UserBitLn, 0x7FFF, NormWidth); }, symbol},
        {"a patterned fill before", [] { SetFillStyle(HatchFill, 9); }, symbol},
        {"only colours", [] {}, {colourOnly(4), colourOnly(300)}},
        {"nothing", [] {}, {}},
        {"text mode", [] { RestoreCrtMode(); }, symbol},
        {"closed", [] { CloseGraph(); }, symbol},
        {"closed, only colours", [] { CloseGraph(); }, {colourOnly(4), fill(5, 1, 1, 2)}},
    };
    // Cases that use `symbol` are run a second time with `dots`. They are recognised by length:
    // `symbol` has 14 entries, the special lists have at most 4. A special list that grew to 14
    // would be swapped for `dots` too. The loop walks the array and not the vector, so push_back
    // cannot disturb it.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (const Case& c : cases)
        if (c.list.size() == symbol.size()) all.push_back({c.name, c.setup, dots, c.ox, c.oy});
    for (const Case& c : all) {
        // Length again tells the lists apart: 9 entries means `dots`, so no other list should have
        // that many.
        SCOPED_TRACE(std::string(c.name) + (c.list.size() == dots.size() ? ", pixels apart" : ""));
        const Outcome expected = run(c.setup, [&] { oneByOne(c.list, c.ox, c.oy); });
        const Outcome got = run(c.setup, [&] { DrawPrimitives(c.list.data(), c.list.size(), c.ox, c.oy); });
        // The message gives the small fields in full but says only whether the frames match, as a
        // dump of the screen would bury the rest.
        EXPECT_TRUE(got == expected) << "colour " << got.colour << " vs " << expected.colour << ", fill "
                                     << got.fill.pattern << "/" << got.fill.color << " vs " << expected.fill.pattern
                                     << "/" << expected.fill.color << ", result " << got.result << " vs "
                                     << expected.result << ", drew " << got.drew << " vs " << expected.drew
                                     << ", frames " << (got.frame == expected.frame ? "equal" : "differ");
    }
}

// The pixels a fill from (x, y) must reach: those 4-connected to it through
// pixels other than the border, inside the clip rectangle.
std::vector<bool> region(const std::vector<uint8_t>& frame, int w, int h, int x, int y, uint8_t border,
                         int cx1, int cy1, int cx2, int cy2) {
    // One flag per pixel, indexed like the frame. The seed must lie inside both the clip and the
    // screen, since it is looked up without a check.
    std::vector<bool> in(frame.size(), false);
    auto at = [&](int px, int py) { return static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px); };
    // A seed on the border colour reaches nothing, so the caller then expects an unchanged
    // picture.
    if (frame[at(x, y)] == border) return in;
    std::vector<std::pair<int, int>> todo{{x, y}};
    // Pixels are marked when they are pushed, not when they are popped, so each enters the list at
    // most once and the search ends.
    in[at(x, y)] = true;
    while (!todo.empty()) {
        // A copy, not a reference: the pop that follows would leave a reference dangling.
        const auto [px, py] = todo.back();
        todo.pop_back();
        const std::pair<int, int> next[4] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& [nx, ny] : next) {
            // The range check comes before at(), which would turn a coordinate off the screen into
            // a wrong index. Negative values are caught by the clip's left and top edges, which
            // the callers keep at 0 or more.
            if (nx < cx1 || nx > cx2 || ny < cy1 || ny > cy2 || nx >= w || ny >= h) continue;
            if (in[at(nx, ny)] || frame[at(nx, ny)] == border) continue;
            in[at(nx, ny)] = true;
            todo.push_back({nx, ny});
        }
    }
    return in;
}

TEST_F(Primitives, FloodFillReachesExactlyTheConnectedRegion) {
    // Random pictures of a few colours, so that regions wind, touch the clip
    // and hold pixels already of the fill colour; the fill colour is at times
    // the border colour itself.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        openVga();
        // A reference to the live screen: the noise written through it is what FloodFill reads,
        // and the result is read back the same way.
        auto& frame = kv::machine().video.frame;
        const int w = GetMaxX() + 1, h = GetMaxY() + 1;
        // 2 to 6. A pixel is the border colour 2 with a chance of 1/density, and otherwise still
        // one time in three: about 2/3 of the pixels at density 2, and 4/9 at density 6. That
        // spans pictures of tiny pockets and of long winding regions.
        const int density = 2 + static_cast<int>(random() % 5);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                frame[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(random() % density == 0 ? 2 : random() % 3);
        // The clip's right edge falls in 100..179 and its bottom in 80..139, while the noise
        // covers 160 by 120, so some regions run out of the noise into the empty screen beyond.
        const int cx1 = static_cast<int>(random() % 20), cy1 = static_cast<int>(random() % 20);
        const int cx2 = 100 + static_cast<int>(random() % 80), cy2 = 80 + static_cast<int>(random() % 60);
        SetViewPort(static_cast<int16_t>(cx1), static_cast<int16_t>(cy1), static_cast<int16_t>(cx2),
                    static_cast<int16_t>(cy2), ClipOn);
        // At most 19 + 59 = 78 in both directions, below the smallest right and bottom edges of
        // 100 and 80, so the seed is inside the clip as region() needs.
        const int sx = cx1 + static_cast<int>(random() % 60), sy = cy1 + static_cast<int>(random() % 60);
        const uint8_t border = 2, colour = static_cast<uint8_t>(random() % 4);
        // Copied before the fill, because `frame` refers to the live screen and will change under
        // it.
        const std::vector<uint8_t> before = frame;
        const std::vector<bool> in = region(before, w, h, sx, sy, border, cx1, cy1, cx2, cy2);
        SetFillStyle(SolidFill, colour);
        // region() works in screen coordinates and FloodFill in those of the viewport, hence the
        // subtraction.
        FloodFill(static_cast<int16_t>(sx - cx1), static_cast<int16_t>(sy - cy1), border);
        size_t wrong = 0;
        // Goes over the whole screen, so a pixel changed outside the region or the clip is counted
        // as well as one missed inside.
        for (size_t i = 0; i < frame.size(); ++i) wrong += frame[i] != (in[i] ? colour : before[i]);
        EXPECT_EQ(wrong, 0u);
    }
}

TEST_F(Primitives, FloodFillsAmongOtherDrawingReachExactlyTheirRegions) {
    // Fills that find no border and run over the whole clip, again and
    // again from seeds inside what the last one filled, with drawing in
    // between: shapes that cut the region (border colour), that open it
    // (drawing over the border in another colour), that only recolour it;
    // patterned brushes, brushes holding the border colour, xor lines,
    // batched fills, text, images, colour changes and moved viewports.
    // Each fill must leave what a fill on that picture from scratch leaves.
    std::mt19937 random(23);
    // One byte per row and the top bit leftmost, as the expected picture below reads it.
    const FillPatternType pattern{0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00, 0x81, 0x7E};
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        openVga();
        auto& frame = kv::machine().video.frame;
        const int w = GetMaxX() + 1, h = GetMaxY() + 1;
        const uint8_t border = 2;
        // Drawn before the viewport is set, so these are screen coordinates, and some specks fall
        // outside the clip.
        for (int i = 0; i < 40; ++i) {  // a few specks of the border colour, some in closed rings
            const int16_t x = static_cast<int16_t>(random() % 200), y = static_cast<int16_t>(random() % 160);
            SetColor(random() % 3 == 0 ? border : 5);
            if (random() % 2) Rectangle(x, y, static_cast<int16_t>(x + 6), static_cast<int16_t>(y + 5));
            else PutPixel(x, y, border);
        }
        // These four mirror the viewport in screen coordinates. region() and the expected picture
        // rely on them, so they must change together with each SetViewPort.
        int cx1 = 10, cy1 = 5, cx2 = 190, cy2 = 150;
        SetViewPort(static_cast<int16_t>(cx1), static_cast<int16_t>(cy1), static_cast<int16_t>(cx2),
                    static_cast<int16_t>(cy2), ClipOn);
        uint8_t colour = static_cast<uint8_t>(6 + random() % 3);
        bool patterned = false;
        // A value from 0 to n - 1; n must be above 0.
        auto r = [&](int n) { return static_cast<int16_t>(random() % static_cast<unsigned>(n)); };
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // Kinds 0 to 5 are fills, 6 in 16 steps, so fills often follow each other directly as
            // well as after other drawing.
            const int kind = static_cast<int>(random() % 16);
            const uint16_t ink = random() % 3 == 0 ? border : static_cast<uint16_t>(random() % 16);
            SetColor(ink);
            if (kind <= 5) {
                // A fill from a seed that mostly lies in the big region,
                // mostly with the same brush as the last.
                if (random() % 6 == 0) colour = static_cast<uint8_t>(random() % 16);
                if (random() % 8 == 0) patterned = !patterned;
                // The brush is set again before every fill, because the bars, polygons and batches
                // in between leave their own behind.
                if (patterned)
                    SetFillPattern(pattern, colour);
                else
                    SetFillStyle(SolidFill, colour);
                const int sx = cx1 + r(cx2 - cx1 + 1), sy = cy1 + r(cy2 - cy1 + 1);
                // Now and then another border colour, so the region differs from the last one even
                // where no pixel has changed.
                const uint8_t edge = random() % 10 == 0 ? static_cast<uint8_t>(random() % 16) : border;
                const std::vector<uint8_t> before = frame;
                const std::vector<bool> in = region(before, w, h, sx, sy, edge, cx1, cy1, cx2, cy2);
                // A batched fill is solid by definition, so a patterned brush has to go through
                // FloodFill. The seed is passed as the batch's origin, with the primitive itself
                // at (0, 0).
                if (kind == 5 && !patterned) {
                    const Primitive p = fill(colour, 0, 0, edge);
                    DrawPrimitives(&p, 1, static_cast<int16_t>(sx - cx1), static_cast<int16_t>(sy - cy1));
                } else {
                    FloodFill(static_cast<int16_t>(sx - cx1), static_cast<int16_t>(sy - cy1), edge);
                }
                // Starts as the old picture, so everything outside the region must stay as it was.
                std::vector<uint8_t> expected = before;
                for (int y = cy1; y <= cy2; ++y)
                    for (int x = cx1; x <= cx2; ++x) {
                        const size_t i = static_cast<size_t>(y * w + x);
                        // The pattern is tied to the screen, not to the viewport or the seed. At y
                        // = 8 the row is 0xF0: x = 10 gives 10 & 7 = 2, a shift by 5 and a set
                        // bit, while x = 13 gives a shift by 2 and a clear one.
                        const bool bit = (pattern[static_cast<size_t>(y & 7)] >> (7 - (x & 7))) & 1;
                        // Clear bits of a pattern are painted as 0 and do not let the old pixel
                        // show through.
                        if (in[i]) expected[i] = !patterned || bit ? colour : 0;
                    }
                // Fatal, since every later step builds on this picture and would only repeat the
                // failure.
                ASSERT_TRUE(frame == expected) << "fill from " << sx << "," << sy << " to border " << int(edge);
                continue;
            }
            // Viewport coordinates from 10 before the left and top edges to 9 past the right and
            // bottom ones, so shapes are also cut by the clip.
            const int16_t x = r(cx2 - cx1 + 20) - 10, y = r(cy2 - cy1 + 20) - 10;
            switch (kind) {
            case 6: Line(x, y, static_cast<int16_t>(x + r(60) - 30), static_cast<int16_t>(y + r(60) - 30)); break;
            case 7: Rectangle(x, y, static_cast<int16_t>(x + r(20)), static_cast<int16_t>(y + r(20))); break;
            case 8: Circle(x, y, static_cast<uint16_t>(r(12))); break;
            case 9:
                // Styles 0 to 11 in the step's ink, so a bar can lay down border pixels in a
                // pattern with gaps between them.
                SetFillStyle(static_cast<uint16_t>(r(12)), ink);
                Bar(x, y, static_cast<int16_t>(x + r(15)), static_cast<int16_t>(y + r(15)));
                break;
            case 10: PutPixel(x, y, ink); break;
            case 11: {
                const PointType p[4] = {{x, y}, {static_cast<int16_t>(x + r(20)), y},
                                        {static_cast<int16_t>(x + r(20)), static_cast<int16_t>(y + r(20))},
                                        {x, static_cast<int16_t>(y + r(20))}};
                SetFillStyle(SolidFill, ink);
                if (random() % 2) FillPoly(4, p);
                else DrawPoly(4, p);
                break;
            }
            case 12: {
                // A symbol-like batch from an origin.
                const std::vector<Primitive> list = {line(ink, 0, 0, r(9), r(9)), circle(ink, 3, 3, r(4)),
                                                     rect(border, 1, 1, 1, 1)};
                DrawPrimitives(list.data(), list.size(), x, y);
                break;
            }
            case 13:
                // Write mode and line width are put back straight after use; otherwise the lines
                // of all later steps would be drawn with them.
                if (random() % 2) {
                    SetWriteMode(XORPut);
                    Line(x, y, static_cast<int16_t>(x + r(40)), static_cast<int16_t>(y + r(10)));
                    SetWriteMode(CopyPut);
                } else {
                    SetLineStyle(SolidLn, 0, ThickWidth);
                    Line(x, y, static_cast<int16_t>(x + r(10)), static_cast<int16_t>(y + r(40)));
                    SetLineStyle(SolidLn, 0, NormWidth);
                }
                break;
            case 14:
                if (random() % 2) {
                    OutTextXY(x, y, "Ab");
                } else {
                    // Room for a block of 10 by 10 pixels, both corners included. Copying a piece
                    // of the picture can bring border pixels to a new place and cover others in
                    // one call.
                    std::vector<uint8_t> image(ImageSize(0, 0, 9, 9));
                    const int16_t gx = r(100), gy = r(100);
                    GetImage(gx, gy, static_cast<int16_t>(gx + 9), static_cast<int16_t>(gy + 9), image.data());
                    PutImage(x, y, image.data(), CopyPut);
                }
                break;
            case 15:
                if (random() % 2) {
                    SetBkColor(static_cast<uint16_t>(r(16)));
                } else {
                    // Another viewport, mostly the same clip again.
                    if (random() % 2) {
                        // Left and top stay below 30, right at 150 or more and bottom at 120 or
                        // more, so the clip keeps its corners in order and a good size.
                        cx1 = r(30);
                        cy1 = r(30);
                        cx2 = 150 + r(50);
                        cy2 = 120 + r(30);
                    }
                    // Called even when the numbers are unchanged, so that setting the same clip
                    // again is tried between fills too.
                    SetViewPort(static_cast<int16_t>(cx1), static_cast<int16_t>(cy1), static_cast<int16_t>(cx2),
                                static_cast<int16_t>(cy2), ClipOn);
                }
                break;
            }
        }
    }
}

TEST_F(Primitives, PolygonFillIsTheSameWhereverTheShapeWasFilledBefore) {
    // Small polygons are filled from the crossings of the last one when it
    // is the same shape moved. Filled after itself elsewhere, or after
    // another shape, a polygon must come out as the same polygon with its
    // first vertex repeated to nine, which is filled the long way (the
    // repeats add edges of no length: nothing to fill, no other outline).
    std::mt19937 random(11);
    auto shape = [&](int n) {
        std::vector<PointType> v(static_cast<size_t>(n));
        // Vertices lie in 0..39 and may coincide or cross, so the polygons are not all simple
        // ones.
        for (PointType& q : v) q = {static_cast<int16_t>(random() % 40), static_cast<int16_t>(random() % 40)};
        return v;
    };
    // Takes the list by value and shifts that copy, leaving the caller's shape as it was.
    auto moved = [](std::vector<PointType> v, int dx, int dy) {
        for (PointType& q : v) q = {static_cast<int16_t>(q.x + dx), static_cast<int16_t>(q.y + dy)};
        return v;
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // 3 to 8 vertices, so the form padded to nine has at least one repeat.
        const int n = 3 + static_cast<int>(random() % 6);
        // Both have the same number of vertices, so the count alone cannot tell one shape from the
        // other.
        const std::vector<PointType> p = shape(n), other = shape(n);
        // Shifted by -20 to 59, which puts coordinates between -20 and 98: some polygons hang over
        // the left or top edge of the viewport.
        const std::vector<PointType> q = moved(p, static_cast<int>(random() % 80) - 20, static_cast<int>(random() % 80) - 20);
        const bool clip = random() % 2 == 0;
        // Fills `before`, wipes the screen and fills `polygon`, so the frame returned shows the
        // second fill alone while anything kept from the first can still act on it. The viewport
        // is set again after ClearDevice so that both fills run under the same clip.
        auto fillAfter = [&](const std::vector<PointType>& before, const std::vector<PointType>& polygon) {
            openVga();
            SetViewPort(0, 0, 99, 99, clip);
            // Patterned inside in colour 5, outlined in 6, so a shifted pattern, a wrong span and
            // a wrong outline would each show in the frame.
            SetFillStyle(InterleaveFill, 5);
            SetColor(6);
            FillPoly(static_cast<uint16_t>(before.size()), before.data());
            ClearDevice();
            SetViewPort(0, 0, 99, 99, clip);
            FillPoly(static_cast<uint16_t>(polygon.size()), polygon.data());
            return kv::machine().video.frame;
        };
        std::vector<PointType> longWay = q;
        // Adds 9 - n copies of the first vertex, six for a triangle and one for eight vertices.
        // The outline already returned to that point, so the shape is unchanged.
        longWay.resize(9, q[0]);
        const auto expected = fillAfter(other, longWay);
        // The shape is first filled 30 right and 20 down of p, then at q, which is p moved by its
        // own random offset.
        EXPECT_TRUE(fillAfter(moved(p, 30, 20), q) == expected) << "after the shape moved";
        EXPECT_TRUE(fillAfter(other, q) == expected) << "after another shape";
    }
}

}  // namespace
