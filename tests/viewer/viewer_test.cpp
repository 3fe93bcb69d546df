// The viewer loop, its keys and clicks, the location information and the
// coordinate readout, driven pass by pass on a 640 x 480 VGA screen with a
// map written by the map-set writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "crt/crt.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "dos/memory_drive.h"
#include "graph/graph.h"
#include "gui/buttons.h"
#include "gui/graphics_startup.h"
#include "gui/message_box.h"
#include "input/pointer.h"
#include "kvmake/mapset_writer.h"
#include "machine/machine.h"
#include "mapdata/big_notes.h"
#include "mapdata/key_file.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "mapdata/map_loader.h"
#include "mouse/mouse.h"
#include "render/geometry.h"
#include "render/map_mode.h"
#include "render/message_line.h"
#include "render/paint.h"
#include "render/redraw.h"
#include "render/view_state.h"
#include "shell/startup.h"
#include "viewer/button_bars.h"
#include "viewer/navigation.h"
#include "viewer/open_map.h"
#include "viewer/readout.h"
#include "viewer/viewer.h"

namespace kv {
namespace {

namespace g = graph;

// (2,2) a tile; (3,2) a note, a tile and a link; (4,2) a big note and a
// tile; (5,2) nothing; (6,2) a note alone; (7,2) a note of 60 characters
// (not the last: the file keeps the last note short of its final bytes).
const char* const kWorld = R"(
map WORLD 12 9
tile 1 name="Grass" fill=1 fillcolour=2
tile 2 name="Forest" fill=1 fillcolour=10
tile 3 name="Hills" fill=1 fillcolour=6
area 1 1 12 9 tile=1
cell 2 2 tile=3
cell 3 2 tile=2 note="A ford" link=OTHER
cell 4 2 tile=3 bignote=1
cell 5 2 tile=0
cell 6 2 tile=0 note="A well"
cell 7 2 tile=2 note="123456789012345678901234567890123456789012345678901234567890"
cell 8 2 tile=1 note="x"
bignotecount 1

bignotes WORLD
record 1 "The old mill" "Burnt down in the war."

map OTHER 6 5
tile 1 name="Grass" fill=1 fillcolour=2
area 1 1 6 5 tile=1
)";

// Larger than the screen at any magnification the fit chooses.
const char* const kLarge = R"(
map LARGE 80 70
tile 1 name="Sea" fill=1 fillcolour=1
area 1 1 80 70 tile=1
)";

// Fixture for driving the viewer one step at a time. SetUp builds a bare machine and start-up's
// state, enter() loads a map and opens the viewer, and a test then sets the mouse or pushes a key
// and calls pass(). Results are read back from screen pixels, the view state, the drive and the
// captured standard output. The state sits in globals shared by the whole process, so SetUp resets
// it module by module.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The machine goes in first because the next line already reaches it through machine().
        // The sink catches standard output, where bells() later looks for bell characters.
        installMachine(makeBareMachine());
        machine().setStdoutSink(&stdout_);
        crt::resetCrt();
        g::resetGraph();
        dos::heap().reset(1'100'000);
        dos::reset();
        drive = std::make_shared<dos::MemoryDrive>();
        dos::mountDrive('C', drive);
        ASSERT_TRUE(dos::setCurrentPath("C:\\", nullptr));
        mouse::resetMouseModule();
        releasePointerImages();
        readMessageBoxSwitches();
        clearLibraries();
        giveBackMapBlocks();

        // What start-up leaves: graphics opened once, the layout taken from it.
        g::setDetectedAdapter(g::Adapter::VGA);
        GraphDriver() = g::VGA;
        GraphMode() = g::VGAHi;
        g::InitGraph(GraphDriver(), GraphMode(), "");
        ASSERT_EQ(g::GraphResult(), g::grOk);
        view().panelWidth = 95;
        view().buttonHeight = 30;
        BevelWidth() = 6;
        TopColour() = 15;
        // Back to text mode, with the layout values kept. Opening the viewer must therefore switch
        // to graphics itself, and the test without a map can tell that no switch happened.
        g::RestoreCrtMode();
        setKeyHook(mainKeyHook);
        // The arrow-key test counts on this step: one press of Down without a mouse moves the
        // pointer 10 pixels.
        pointer().keyStep = 10;

        // The limits stand before resetMap() and must cover the largest test map: LARGE has 80 x
        // 70 = 5600 locations, which fits in 6000.
        map().maxLocations = 6000;
        map().maxNoteEntries = 20;
        map().maxLinkEntries = 10;
        ASSERT_TRUE(resetMap());
    }
    void TearDown() override {
        // The hooks are global. An idle hook left behind, such as the one that pushes Enter in the
        // test without a map, would go on feeding keys to the next test.
        setIdleHook(nullptr);
        setKeyHook(nullptr);
        giveBackMapBlocks();
        g::resetGraph();
    }

    // Puts all files built from the description on the drive, then loads one map by name. WORLD's
    // description also builds OTHER, so the link at (3,2) has a map to jump to. A failed ASSERT
    // here returns from load() alone; the calling test carries on.
    void load(const std::string& description, const std::string& name) {
        const mapset::BuildResult r = mapset::buildMapSet(description);
        ASSERT_TRUE(r.ok()) << r.error;
        for (const auto& f : r.files) drive->addFile(f.name, f.bytes);
        loadMap(name + ".kom");
        ASSERT_EQ(map().mapName, name);
    }
    // Loads a map, opens the viewer and runs one pass, so a test starts from a viewer that has
    // already been round its loop once. A test that enters twice calls leaveViewer() in between.
    void enter(const std::string& description = kWorld, const std::string& name = "WORLD") {
        load(description, name);
        mouseAt(5, 5);  // the north arrow: on no location and no button
        ASSERT_TRUE(enterViewer());
        pass();
    }

    // Sets the mouse state directly; the viewer notices it at the next pass. The buttons are a bit
    // mask, 1 for left and 2 for right, and they stay down until another call. Leaving the
    // argument out releases them.
    static void mouseAt(int16_t x, int16_t y, uint16_t buttons = 0) {
        machine().mouse.x = x;
        machine().mouse.y = y;
        machine().mouse.buttons = buttons;
    }
    // The centre follows the present origin and magnification, so ask again after a scroll or zoom
    // instead of keeping the point.
    static ScreenPoint centreOf(int16_t column, int16_t row) {
        const LocationShape shape = locationShape(column, row);
        return shape.centre;
    }
    static void mouseOver(int16_t column, int16_t row, uint16_t buttons = 0) {
        const ScreenPoint c = centreOf(column, row);
        mouseAt(c.x, c.y, buttons);
    }
    // The middle of button i of the panel.
    static void mouseOverButton(int16_t i, uint16_t buttons = 0) {
        const GraphicButton* b = ButtonRecord(i);
        mouseAt(static_cast<int16_t>((b->x1 + b->x2) / 2), static_cast<int16_t>((b->y1 + b->y2) / 2), buttons);
    }
    static int16_t pass() { return viewerPass(); }
    // Queues one key and runs one pass, returning the pass's command. A character of 0 stands for
    // keys without one, such as the arrows or Alt-X.
    static int16_t press(uint8_t scan, uint8_t ch) {
        machine().pushKey(biosKey(scan, ch));
        return pass();
    }

    struct Area {
        int16_t x1, y1, x2, y2;
    };
    // Reads row by row with both corners included, so two readings of the same area are equal
    // exactly when no pixel in it has changed.
    static std::vector<uint8_t> pixels(Area a) {
        std::vector<uint8_t> out;
        for (int16_t y = a.y1; y <= a.y2; ++y)
            for (int16_t x = a.x1; x <= a.x2; ++x) out.push_back(static_cast<uint8_t>(g::GetPixel(x, y)));
        return out;
    }
    // On the 480-line screen GetMaxY() is 479, so this covers rows 469 to 478. The corner field
    // below takes rows 450 to 459, and the two do not overlap.
    static Area messageLine() {
        return {0, static_cast<int16_t>(g::GetMaxY() - 10), static_cast<int16_t>(mapAreaRight() - 25),
                static_cast<int16_t>(g::GetMaxY() - 1)};
    }
    static Area cornerField() {
        return {static_cast<int16_t>(mapAreaRight() - 70), static_cast<int16_t>(g::GetMaxY() - 29),
                static_cast<int16_t>(mapAreaRight() - 5), static_cast<int16_t>(g::GetMaxY() - 20)};
    }
    // The text the message line shows: drawing it again changes nothing.
    static ::testing::AssertionResult lineShows(const std::string& text) {
        // The check really draws the text. After a failure the line holds the expected text
        // instead of what the viewer left, and the draw count has moved on, so take draw counts
        // after it.
        const std::vector<uint8_t> before = pixels(messageLine());
        showMessage(text);
        if (pixels(messageLine()) == before) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the message line does not show \"" << text << "\"";
    }
    static bool blank(Area a) {
        const std::vector<uint8_t> p = pixels(a);
        return std::all_of(p.begin(), p.end(), [](uint8_t c) { return c == 0; });
    }

    // Counts from the start of the test, not since the last call, so expected values add up.
    int bells() const { return static_cast<int>(std::count(stdout_.begin(), stdout_.end(), '\a')); }

    std::shared_ptr<dos::MemoryDrive> drive;
    std::string stdout_;
};

TEST_F(ViewerTest, LocationInformationJoinsNoteTileAndLink) {
    load(kWorld, "WORLD");
    struct Case {
        int16_t column, row;
        const char* text;
    } const cases[] = {
        {2, 2, "Hills"},
        {3, 2, "A ford - Forest (Link to OTHER)"},
        {4, 2, "*B* The old mill - Hills"},
        {5, 2, ""},
        {6, 2, "A well - "},
        {7, 2, "123456789012345678901234567890123456789012345678901234567890"},  // " - Forest" cut off
    };
    for (const Case& c : cases) EXPECT_EQ(locationInfoText(c.column, c.row), c.text) << c.column << "," << c.row;

    // The title is gone but the mark and the separator stay, which leaves two spaces between "*B*"
    // and the dash.
    map().bigNotesAvailable = false;  // the big-notes file could not be found
    EXPECT_EQ(locationInfoText(4, 2), "*B*  - Hills");
}

TEST_F(ViewerTest, CornerTextIsWorldCoordinatesOrButton) {
    load(kWorld, "WORLD");
    // The offsets are added to the location: column 3 + 100 = 103 and row 7 - 5 = 2. Row 2 gives
    // -3, and its "L" comes from the link at (3,2).
    map().labelOffsetX = 100;
    map().labelOffsetY = -5;
    struct Case {
        MapLocation at;
        int16_t button;
        const char* text;
    } const cases[] = {
        {{3, 7}, 0, "103,2"},
        {{3, 2}, 0, "103,-3 L"},
        {{3, 7}, 12, "103,2"},  // a location wins over a button
        {{0, 0}, 12, "B12"},
        {{3, 0}, 5, "B5"},      // one axis off the map is no location
        {{0, 0}, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cornerTextFor(c.at, c.button), c.text) << c.at.column << "," << c.at.row << " B" << c.button;
}

TEST_F(ViewerTest, ARestingPointerRedrawsNothing) {
    enter();
    // Location (2,2) reads 2 - 20000 = -19998 on both axes, 13 characters in all. If the
    // remembered text were cut to ten, it would differ from the new text at each pass and the
    // field would be redrawn without end.
    map().labelOffsetX = map().labelOffsetY = -20000;  // a readout longer than ten characters
    for (auto [column, row] : {std::pair<int16_t, int16_t>{3, 2}, {2, 2}}) {
        mouseOver(column, row);
        pass();
        const uint64_t drawn = machine().drawCount();
        pass();
        pass();
        EXPECT_EQ(machine().drawCount(), drawn) << "resting over " << column << "," << row;
    }
    EXPECT_EQ(lastCornerText(), "-19998,-19998");
}

TEST_F(ViewerTest, ReadoutComesBackAfterARedrawUnderARestingPointer) {
    enter();
    mouseOver(2, 2);
    pass();
    ASSERT_FALSE(blank(cornerField()));
    const bool notes = view().notesOn;
    press(24, 'o');  // notes on or off: a full redraw clears the field
    EXPECT_NE(view().notesOn, notes);
    // The pointer has not moved, so the readout returns only if the redraw also made the viewer
    // forget what it last showed there.
    pass();
    EXPECT_FALSE(blank(cornerField()));
}

// The location information and the button help each remember only what they
// showed themselves.
TEST_F(ViewerTest, InformationAndHelpKeepSeparateMemories) {
    enter();
    const auto at = [&](auto place, const char* shown) {
        place();
        pass();
        EXPECT_TRUE(lineShows(shown));
    };
    at([] { mouseOverButton(12); }, "Change displayed features");
    at([] { mouseOver(2, 2); }, "Hills");
    // The order of these steps is the test. Button 12 was the last help shown, so coming back to
    // it draws nothing and "Hills" stays. Two lines on, (2,2) is likewise still the last location
    // shown, and the help for button 16 stays.
    at([] { mouseOverButton(12); }, "Hills");
    at([] { mouseOverButton(16); }, "Return to Main Menu");
    at([] { mouseOver(2, 2); }, "Return to Main Menu");
    at([] { mouseOver(3, 2); }, "A ford - Forest (Link to OTHER)");
    at([] { mouseOver(5, 2); }, "");  // nothing there: the status text
    at([] { mouseOverButton(5); }, "Button description not written");  // disabled
}

TEST_F(ViewerTest, MagnificationKeys) {
    struct Case {
        uint8_t scan;
        char ch;
        int16_t before, after;
    } const cases[] = {
        {13, '+', 4, 5}, {13, '+', 10, 10}, {12, '-', 4, 3}, {12, '-', 1, 1}, {11, '0', 3, 10}, {6, '5', 8, 5},
    };
    enter();
    mouseOverButton(16);
    pass();
    for (const Case& c : cases) {
        view().magnificationX = view().magnificationY = c.before;
        redrawMap();
        // This pass lets the readout come back after redrawMap(). The count taken next then covers
        // the key press alone.
        pass();
        const uint64_t drawn = machine().drawCount();
        press(c.scan, static_cast<uint8_t>(c.ch));
        EXPECT_EQ(view().magnificationX, c.after) << c.ch << " at " << c.before;
        EXPECT_EQ(view().magnificationY, c.after) << c.ch << " at " << c.before;
        // The range is 1 to 10. Plus at 10 and minus at 1 change nothing and must not cost a
        // redraw.
        if (c.before == c.after && c.ch != '0') {
            EXPECT_EQ(machine().drawCount(), drawn) << "redrawn: " << c.ch;
        }
    }
}

TEST_F(ViewerTest, CornerKeysShowTheWholeSmallMapFromItsTopLeft) {
    enter();
    // The 12 x 9 map fits on the screen whole, so there is nowhere to scroll and all four keys end
    // at origin (1,1).
    for (uint8_t scan : {71, 79, 73, 81}) {  // Home, End, PgUp, PgDn
        press(scan, 0);
        EXPECT_EQ(view().originColumn, 1) << int{scan};
        EXPECT_EQ(view().originRow, 1) << int{scan};
        EXPECT_EQ(view().lastVisibleRow, 9) << int{scan};
    }
}

TEST_F(ViewerTest, EndAndPgDnReachTheFarCornersOfALargeMap) {
    enter(kLarge, "LARGE");
    press(81, 0);  // PgDn
    EXPECT_EQ(view().lastVisibleColumn, 80);
    EXPECT_EQ(view().lastVisibleRow, 70);
    // Coming from the bottom right corner, End has to move the view back to column 1 while keeping
    // the last row in sight.
    press(79, 0);  // End
    EXPECT_EQ(view().firstVisibleColumn, 1);
    EXPECT_EQ(view().lastVisibleRow, 70);
}

TEST_F(ViewerTest, ArrowKeysScrollWithAMouseAndSteerThePointerWithout) {
    for (bool withMouse : {true, false}) {
        // Set before enter(), since opening the viewer settles whether a mouse is present.
        machine().mouse.installed = withMouse;
        enter(kLarge, "LARGE");
        ASSERT_EQ(pointer().mousePresent, withMouse);
        const int16_t x = pointer().x;
        press(80, 0);  // Down
        if (withMouse) {
            EXPECT_GT(view().originRow, 1);
            EXPECT_EQ(pointer().x, x);
        } else {
            EXPECT_EQ(view().originRow, 1);
            // Without a mouse the pointer starts at mid-screen, not at the (5,5) given by enter():
            // 479 / 2 = 239, plus the key step of 10, is 249.
            EXPECT_EQ(pointer().y, g::GetMaxY() / 2 + 10);
        }
        leaveViewer();
    }
}

TEST_F(ViewerTest, AltXLeavesToTextModeInViewMode) {
    enter();
    EXPECT_TRUE(machine().video.graphics());
    EXPECT_EQ(modeLetterShown(), static_cast<uint8_t>(MapMode::View));
    // The mode box: a 16 x 20 frame 20 pixels left of the panel, at the bottom.
    EXPECT_EQ(g::GetPixel(524, 460), 15);
    EXPECT_EQ(g::GetPixel(539, 479), 15);
    EXPECT_EQ(press(45, 0), command::Leave);
    leaveViewer();
    EXPECT_FALSE(machine().video.graphics());
    EXPECT_EQ(mapMode(), MapMode::View);
}

TEST_F(ViewerTest, MenuButtonLeaves) {
    enter();
    mouseOverButton(16, 1);
    EXPECT_EQ(pass(), command::Leave);
}

TEST_F(ViewerTest, NoMapGivesTheNoticeAndNoGraphics) {
    // Static, so the hook can reach it without a capture. It is cleared because a static keeps its
    // text when the test is repeated in one process.
    static std::string screenText;
    screenText.clear();
    // Runs while the notice waits for a key: it copies the text screen, then pushes Enter so that
    // the wait ends and runViewer() can return.
    setIdleHook([] {
        for (const TextCell& c : machine().video.text) screenText += static_cast<char>(c.ch);
        machine().pushKey(biosKey(28, 13));
    });
    runViewer();
    EXPECT_FALSE(machine().video.graphics());
    EXPECT_NE(screenText.find("You must load or create a map"), std::string::npos);
    EXPECT_EQ(mapMode(), MapMode::View);
}

TEST_F(ViewerTest, TabAndClicksRepaintTheLocationUnderThePointer) {
    enter();
    const ScreenPoint c = centreOf(2, 2);
    const Area around{static_cast<int16_t>(c.x - 5), static_cast<int16_t>(c.y - 5), static_cast<int16_t>(c.x - 2),
                      static_cast<int16_t>(c.y - 2)};  // clear of the pointer, which hangs below right
    const std::vector<uint8_t> painted = pixels(around);
    const auto scribble = [&] {
        g::SetFillStyle(g::SolidFill, 5);
        g::Bar(around.x1, around.y1, around.x2, around.y2);
        // Makes sure the scribble shows; otherwise the comparisons after it would pass without any
        // repaint.
        ASSERT_NE(pixels(around), painted);
    };
    mouseOver(2, 2);
    pass();

    scribble();
    press(15, 9);  // Tab
    EXPECT_EQ(pixels(around), painted) << "Tab";

    scribble();
    mouseOver(2, 2, 1);
    pass();
    EXPECT_EQ(pixels(around), painted) << "left click";
}

// A held button repeats at the pace of keyboard auto-repeat, not once a pass.
TEST_F(ViewerTest, HeldButtonsRepeatAtKeyboardPace) {
    enter();
    mouseOver(2, 2, 2);  // right button on a location without a link
    pass();
    EXPECT_EQ(bells(), 1);
    EXPECT_TRUE(lineShows("No link information for that location"));
    pass();
    pass();
    EXPECT_EQ(bells(), 1);
    // The first repeat comes within 500 ms of the press and the next within a further 100 ms. The
    // two passes before this took no machine time and so rang no bell.
    machine().delay(500);
    pass();
    EXPECT_EQ(bells(), 2);
    machine().delay(100);
    pass();
    EXPECT_EQ(bells(), 3);
    // The pass with the buttons up ends the hold, so the click on plus below counts as a new press
    // and acts at once.
    mouseOver(2, 2);
    pass();

    view().magnificationX = view().magnificationY = 2;
    mouseOverButton(2, 1);  // plus
    pass();
    pass();
    EXPECT_EQ(view().magnificationX, 3);
    machine().delay(500);
    pass();
    EXPECT_EQ(view().magnificationX, 4);
}

TEST_F(ViewerTest, AHeldRightButtonJumpsOnce) {
    enter();
    mouseOver(3, 2, 2);
    pass();
    EXPECT_EQ(map().mapName, "OTHER");
    pass();  // the new map is drawn; a location without a link is under the pointer
    pass();
    // The right button is still down over a location without a link. Taken as a new click it would
    // ring the bell and replace "Grass" with the no-link message.
    EXPECT_EQ(bells(), 0);
    EXPECT_TRUE(lineShows("Grass"));
}

TEST_F(ViewerTest, OnlyALeftClickOnZoomAndTheCommandButtonsActs) {
    enter();
    view().magnificationX = view().magnificationY = 3;
    // Right, left and right together, and the third button. On button 16 they return 1016, 2016
    // and 3016 in place of the leave command, and on plus they leave the magnification at 3.
    for (uint16_t buttons : {2, 3, 4}) {
        mouseOverButton(2, buttons);
        pass();
        mouseOverButton(16, buttons);
        EXPECT_EQ(pass(), static_cast<int16_t>((buttons - 1) * 1000 + 16));
    }
    EXPECT_EQ(view().magnificationX, 3);
    EXPECT_TRUE(machine().video.graphics());
}

TEST_F(ViewerTest, DebugDumpListsEveryLocationsTile) {
    enter();
    press(44, 26);  // Ctrl-Z without /debug
    EXPECT_FALSE(drive->content("DUMP").has_value());

    debugEnabled() = true;
    press(44, 26);
    const std::optional<std::string> dump = drive->content("DUMP");
    ASSERT_TRUE(dump.has_value());
    std::vector<std::string> lines;
    // Each line must end in CR LF; a tail without one would not be counted.
    for (size_t at = 0, end; (end = dump->find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(dump->substr(at, end - at));
    ASSERT_EQ(lines.size(), 12u * 9u);
    // Locations are numbered from 1 along the rows, (row - 1) * 12 + column, so (2,2) is 14 and
    // stands at index 13, and the last, (12,9), is 108.
    EXPECT_EQ(lines[0], "Location 1=1");
    EXPECT_EQ(lines[13], "Location 14=3");  // column 2, row 2
    EXPECT_EQ(lines[16], "Location 17=0");  // column 5, row 2
    EXPECT_EQ(lines[107], "Location 108=1");
}

TEST_F(ViewerTest, AnUnwritableDumpIsReportedAndTheViewerGoesOn) {
    enter();
    debugEnabled() = true;
    // With no name writable, creating DUMP is refused with DOS error 5, access denied.
    dos::setWritableNames({});
    EXPECT_FALSE(writeDebugDump());
    EXPECT_TRUE(lineShows("Cannot write the dump file (DOS error 5)"));
    EXPECT_EQ(press(45, 0), command::Leave);
}

}  // namespace
}  // namespace kv
