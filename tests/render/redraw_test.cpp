#include "render/redraw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/pointer.h"
#include "painter_canvas.h"
#include "render/message_line.h"
#include "render/view_state.h"

namespace kv {
namespace {

constexpr uint8_t kWhite = 15, kGround = 5, kFill = 4;

// A host whose key arrives at the n-th look at the keyboard: the redraw
// looks once before each location, so the key comes in while location n - 1
// is on the screen. 0 = never. It also counts the polls that said the
// program waits, or that it may sleep.
class KeyAtPoll : public Backend {
public:
    explicit KeyAtPoll(int n) : n_(n) {}
    void pump(bool mayWait) override {
        if (machine().pollKind() == PollKind::Wait) ++waiting;
        if (mayWait) ++mayWaitPolls;
        if (++polls_ == n_) machine().pushKey(biosKey(0x39, ' '));
    }
    void present() override {}
    uint64_t now() override { return 0; }
    void sleep(uint32_t) override {}
    void speaker(uint32_t) override {}

    int waiting = 0, mayWaitPolls = 0;

private:
    int n_;
    int polls_ = 0;
};

class Redraw : public PainterCanvas {
protected:
    void SetUp() override {
        PainterCanvas::SetUp();
        releasePointerImages();
        // Every location solid in colour 4; at magnification 2 the whole
        // 5 x 4 map is in view, 20 locations a pass.
        defineTile(1, graph::SolidFill, kFill);
        std::fill(tile.begin(), tile.end(), uint8_t{1});
    }
    void TearDown() override {
        releasePointerImages();
        PainterCanvas::TearDown();
    }
    static int16_t maxY() { return graph::GetMaxY(); }
};

TEST_F(Redraw, NorthArrowPointsInEachOfEightDirections) {
    struct Case {
        uint8_t direction;
        Pixel tip, barb, tail;  // tail: the cross-bar of a straight arrow, else the far end
    };
    const Case cases[] = {
        {1, {10, 0, kWhite}, {7, 3, kWhite}, {9, 12, kWhite}},
        {2, {15, 1, kWhite}, {12, 1, kWhite}, {1, 15, kWhite}},
        {3, {15, 8, kWhite}, {11, 5, kWhite}, {3, 5, kWhite}},
        {4, {15, 15, kWhite}, {12, 15, kWhite}, {1, 1, kWhite}},
        {5, {10, 15, kWhite}, {7, 12, kWhite}, {11, 3, kWhite}},
        {6, {1, 15, kWhite}, {3, 15, kWhite}, {15, 1, kWhite}},
        {7, {0, 8, kWhite}, {4, 5, kWhite}, {12, 11, kWhite}},
        {8, {1, 1, kWhite}, {3, 1, kWhite}, {15, 15, kWhite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("direction " + std::to_string(c.direction));
        clearScreen();
        graph::SetColor(kWhite);
        drawNorthArrow(c.direction);
        expectPixels({c.tip, c.barb, c.tail});
        // The head's other barb mirrors the first across the shaft.
        const bool horizontalShaft = c.direction == 3 || c.direction == 7;
        const bool verticalShaft = c.direction == 1 || c.direction == 5;
        if (horizontalShaft) {
            EXPECT_EQ(int{at(c.barb.x, 16 - c.barb.y)}, kWhite);
        }
        if (verticalShaft) {
            EXPECT_EQ(int{at(20 - c.barb.x, c.barb.y)}, kWhite);
        }
    }
    // Direction 3 in full: shaft along y = 8, bar at x = 3 from 5 to 11.
    clearScreen();
    graph::SetColor(kWhite);
    drawNorthArrow(3);
    for (int x = 0; x <= 15; ++x) EXPECT_EQ(int{at(x, 8)}, kWhite) << x;
    for (int y = 5; y <= 11; ++y) EXPECT_EQ(int{at(3, y)}, kWhite) << y;
    expectPixels({{3, 4, 0}, {3, 12, 0}, {10, 0, 0}});

    for (uint8_t other : {0, 9, 255}) {
        clearScreen();
        drawNorthArrow(other);
        EXPECT_EQ(litPixels(), 0u) << "direction " << int{other};
    }
}

TEST_F(Redraw, StatusTextNamesMapKeyAndMagnification) {
    struct Case {
        const char* mapName;
        const char* keyFile;
        int16_t mag;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\MAPS\\WORLD", "C:\\KEYS\\TOWN.KOK", 4, "Map : WORLD Key : TOWN  Mag : 4"},
        {"WORLD", "DEFAULT", 10, "Map : WORLD Key : DEFAULT  Mag : 10"},
        {"ISLES", "A:TOWN.KOK", 1, "Map : ISLES Key : TOWN  Mag : 1"},
        {"MAPS\\ISLES", "C:\\MY.DIR\\TOWN.KOK", 2, "Map : ISLES Key : TOWN  Mag : 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        map().mapName = c.mapName;
        map().keyFileName = c.keyFile;
        view().magnificationX = view().magnificationY = c.mag;
        EXPECT_EQ(statusText(), c.expected);
        clearScreen();
        showMessage("");
        expectMessageLine([&] { messageText(c.expected); });
    }
}

TEST_F(Redraw, MessageLineClearsItsRectangleAndClipsLongText) {
    const int16_t right = static_cast<int16_t>(mapAreaRight() - 25);
    const auto untouchedAround = [&] {
        expectPixels({{0, static_cast<int16_t>(maxY() - 11), kGround},
                      {static_cast<int16_t>(right + 1), static_cast<int16_t>(maxY() - 5), kGround},
                      {0, maxY(), kGround}});
    };

    fillScreen(kGround);
    graph::SetColor(3);
    showMessage(kBlankMessage);
    EXPECT_EQ(region(0, maxY() - 10, right, maxY() - 1), std::vector<uint8_t>(size_t(right + 1) * 10, 0));
    untouchedAround();
    EXPECT_EQ(graph::GetColor(), kWhite);
    expectViewport(0, 0, graph::GetMaxX(), maxY());

    fillScreen(kGround);
    showMessage(std::string(255, 'W'));
    untouchedAround();
    bool litNearTheEnd = false;
    for (int x = right - 12; x <= right; ++x)
        for (int y = maxY() - 10; y < maxY(); ++y) litNearTheEnd |= at(x, y) == kWhite;
    EXPECT_TRUE(litNearTheEnd) << "the text runs to the end of the line";
}

TEST_F(Redraw, CornerFieldShowsAShortTextOrNothing) {
    const int16_t w = mapAreaRight();
    for (const std::string text : {"12,34 L", "_"}) {
        SCOPED_TRACE(text);
        fillScreen(kGround);
        graph::SetColor(kWhite);
        graph::SetTextJustify(graph::CenterText, graph::CenterText);
        showCornerMessage(text);
        const std::vector<uint8_t> shown = frame();

        fillScreen(kGround);
        graph::SetViewPort(static_cast<int16_t>(w - 70), static_cast<int16_t>(maxY() - 29),
                           static_cast<int16_t>(w - 5), static_cast<int16_t>(maxY() - 20), graph::ClipOn);
        graph::ClearViewPort();
        graph::SetTextJustify(graph::LeftText, graph::TopText);
        if (text != "_") graph::OutTextXY(0, 0, text);
        graph::SetViewPort(0, 0, graph::GetMaxX(), maxY(), graph::ClipOn);
        EXPECT_TRUE(shown == frame());
    }
}

TEST_F(Redraw, PanelSampleAreaIsCleared) {
    struct Case {
        const char* name;
        int16_t driver, buttonHeight;
        int16_t top;  // first cleared row: the caption strip above the boxes
    };
    const Case cases[] = {
        {"VGA: boxes from GetMaxY - 3/2 buttons", graph::VGA, 30, 479 - 45 - 10},
        {"EGA: boxes from GetMaxY - 2 buttons", graph::EGA, 20, 479 - 40 - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphDriver() = c.driver;
        view().buttonHeight = c.buttonHeight;
        fillScreen(kGround);
        refreshPanelSample();
        const int16_t left = static_cast<int16_t>(graph::GetMaxX() - view().panelWidth);
        EXPECT_EQ(count(0), size_t(graph::GetMaxX() - left + 1) * size_t(maxY() - c.top + 1));
        expectPixels({{left, c.top, 0}, {graph::GetMaxX(), maxY(), 0},
                      {static_cast<int16_t>(left - 1), maxY(), kGround},
                      {left, static_cast<int16_t>(c.top - 1), kGround}});
    }
}

// What a redraw left on the screen, location by location, at magnification 2.
struct Seen {
    bool painted11, painted12, painted13, painted21;
    bool border11, border12;   // (1, 1) and (1, 2) have their right edge as border
    bool note11, note13;       // (1, 1) .. (1, 3) have a note too wide to write (a box)
    bool arrow, status, rangeRecorded;
};

TEST_F(Redraw, AWaitingKeyStopsTheRedrawBeforeTheNextLocation) {
    borders[cell(1, 1)] = borders[cell(1, 2)] = 2;
    for (int16_t row = 1; row <= 3; ++row) putNote(1, row, "#" + std::string(40, 'W'));
    view().notesOn = true;
    struct Case {
        const char* name;
        int keyAtPoll;
        Seen seen;
    };
    const Case cases[] = {
        {"key already waiting: nothing drawn", 1, {false, false, false, false, false, false, false, false, false, false, false}},
        {"key during the tile pass", 3, {true, true, false, false, false, false, false, false, false, false, false}},
        {"key during the border pass", 22, {true, true, true, true, true, false, false, false, false, false, true}},
        {"key during the note pass", 43, {true, true, true, true, true, true, true, false, false, false, true}},
        {"no key", 0, {true, true, true, true, true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine().clearKeys();
        machine().setBackend(std::make_unique<KeyAtPoll>(c.keyAtPoll));
        fillScreen(kGround);
        view().firstVisibleColumn = view().lastVisibleColumn = view().firstVisibleRow = view().lastVisibleRow = 77;
        view().redrawRequested = true;
        redrawMap();

        // Interiors at (30, 20), (30, 40), (30, 60) and (50, 20); the thick
        // right edges cover x = 39..41; a note's box runs 8 either side of the
        // centre, 2 above and below.
        const auto shows = [&](int x, int y, uint8_t colour) { return at(x, y) == colour; };
        EXPECT_EQ(shows(30, 20, kFill), c.seen.painted11);
        EXPECT_EQ(shows(25, 40, kFill), c.seen.painted12);
        EXPECT_EQ(shows(25, 60, kFill), c.seen.painted13);
        EXPECT_EQ(shows(50, 20, kFill), c.seen.painted21);
        EXPECT_EQ(shows(41, 20, kWhite), c.seen.border11);
        EXPECT_EQ(shows(41, 40, kWhite), c.seen.border12);
        EXPECT_EQ(shows(22, 18, kWhite), c.seen.note11);
        EXPECT_EQ(shows(22, 58, kWhite), c.seen.note13);
        EXPECT_EQ(shows(10, 0, kWhite), c.seen.arrow);
        EXPECT_EQ(shows(0, maxY() - 5, 0), c.seen.status) << "the message line";
        EXPECT_EQ(view().lastVisibleColumn, c.seen.rangeRecorded ? 5 : 77);
        EXPECT_EQ(view().lastVisibleRow, c.seen.rangeRecorded ? 4 : 77);
        EXPECT_FALSE(view().redrawRequested);
        EXPECT_EQ(machine().keysBuffered(), c.keyAtPoll == 0 ? 0u : 1u) << "the key is left for the viewer";
        // However long a pass goes without drawing, the program is at work.
        const auto& host = static_cast<const KeyAtPoll&>(*machine().backend());
        EXPECT_EQ(host.waiting, 0);
        EXPECT_EQ(host.mayWaitPolls, 0);
        EXPECT_EQ(machine().pollKind(), PollKind::Wait) << "waiting again once the redraw is over";
        expectViewport(0, 0, graph::GetMaxX(), maxY());
    }
}

TEST_F(Redraw, CompletedRedrawLaysBordersOverFillsAndEndsWithTheStatus) {
    borders[cell(1, 1)] = 2;
    putNote(2, 2, "#" + std::string(40, 'W'));
    for (bool notesOn : {false, true}) {
        SCOPED_TRACE(notesOn ? "notes on" : "notes off");
        view().notesOn = notesOn;
        view().bigNotesOn = true;
        fillScreen(kGround);
        redrawMap();
        // (2, 1) was filled after (1, 1) drew its fill; the border lies on top.
        expectPixels({{41, 20, kWhite}, {43, 20, kFill}, {39, 20, kWhite}});
        EXPECT_EQ(int{at(42, 38)}, notesOn ? kWhite : kFill) << "the note of (2, 2)";
        expectPixels({{mapAreaRight(), 100, kGround}, {static_cast<int16_t>(mapAreaRight() - 1), 100, 0},
                      {120, mapAreaBottom(), 0}, {120, static_cast<int16_t>(mapAreaBottom() + 1), kGround}});
        expectMessageLine([] { messageText("Map : WORLD Key : DEFAULT  Mag : 2"); });
        EXPECT_EQ(graph::GetColor(), kWhite);
        EXPECT_EQ(view().firstVisibleColumn, 1);
        EXPECT_EQ(view().lastVisibleColumn, 5);
    }
}

// The redraw the tools make: a view of their own on a canvas, no stop test.
// The waiting key that would stop the viewer's redraw changes nothing, the
// canvas has the size asked for, and the program's view stays as it was.
TEST_F(Redraw, OnACanvasWithAViewOfItsOwnAndNoStopTest) {
    machine().pushKey(biosKey(0x39, ' '));
    const ViewState programView = view();
    ViewState own = view();
    own.magnificationX = own.magnificationY = 3;
    own.originColumn = own.originRow = 1;
    ASSERT_TRUE(redrawMap(map(), own, Surface::canvas(300, 180), nullptr));
    EXPECT_EQ(graph::GetMaxX(), 299);
    EXPECT_EQ(graph::GetMaxY(), 179);
    // The map area, 204 across and 159 down, holds 6 columns of 33 (the map has
    // 5) and 4 rows.
    EXPECT_EQ(own.lastVisibleColumn, 5);
    EXPECT_EQ(own.lastVisibleRow, 4);
    EXPECT_EQ(int{at(20 + 4 * 30 + 15, 10 + 3 * 30 + 15)}, kFill) << "the last location";
    EXPECT_TRUE(view() == programView);
    EXPECT_EQ(machine().keysBuffered(), 1u);

    // A stop test that says stop at once: nothing of the map, no range.
    ViewState stopped = programView;
    fillScreen(kGround);
    EXPECT_FALSE(redrawMap(map(), stopped, Surface::screen(), [] { return true; }));
    EXPECT_EQ(count(kFill), 0u);
    EXPECT_EQ(stopped.lastVisibleColumn, programView.lastVisibleColumn);
}

TEST_F(Redraw, WithoutAMapOnlySaysSo) {
    map().mapName.clear();
    fillScreen(kGround);
    redrawMap();
    const std::vector<uint8_t> shown = frame();

    fillScreen(kGround);
    graph::SetViewPort(0, 0, static_cast<int16_t>(mapAreaRight() - 1), mapAreaBottom(), graph::ClipOn);
    graph::ClearViewPort();
    graph::SetViewPort(0, 0, graph::GetMaxX(), maxY(), graph::ClipOn);
    graph::SetColor(kWhite);
    graph::OutTextXY(1, 1, "No map currently loaded");
    EXPECT_TRUE(shown == frame());
}

TEST_F(Redraw, MessageUnderTheShownPointerIsNotUndoneWhenItMoves) {
    resetPointer();
    pointer().programDrawn = true;
    pointer().mousePresent = false;
    pointer().x = 40;
    pointer().y = static_cast<int16_t>(maxY() - 14);
    showPointer();
    ASSERT_TRUE(pointer().drawn);
    showMessage("Over the pointer");
    hidePointer();
    const std::vector<uint8_t> shown = frame();

    clearScreen();
    showMessage("Over the pointer");
    EXPECT_TRUE(shown == frame()) << "the pointer left old pixels on the message line";
}

}  // namespace
}  // namespace kv
