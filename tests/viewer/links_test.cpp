#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
#include "render/message_line.h"
#include "render/view_state.h"
#include "shell/settings.h"
#include "viewer/links.h"
#include "viewer/open_map.h"

namespace kv {
namespace {

namespace g = kv::graph;

constexpr BiosKey kEnter = biosKey(0x1C, 13), kEsc = biosKey(0x01, 27);
constexpr BiosKey kYes = biosKey(0x15, 'y'), kYesUpper = biosKey(0x15, 'Y'), kNo = biosKey(0x31, 'n');

// The world the jumps start from, and its neighbours. Capacities are 400
// locations, so HUGE (420) is too large. WORLD's edge links: a plain name,
// only spaces, a name padded with spaces, a map that does not exist. The
// last link of each map is a spare: the file keeps only the first 8 x L
// bytes of the link table, so the last name loses its end.
const char* const kMaps = R"(
map WORLD 4 3
link north=NORTH south="   " east=" EAST  " west=GONE out=OUTER
area 1 1 4 3 tile=1
cell 1 2 link=NORTH
cell 2 2 link=BESIDE
cell 3 2 link=NOWHERE
cell 4 2 link=HUGE
cell 1 3 link=N*
cell 2 3 link=DIRMAP
linkname SPARE
map NORTH 3 3
map EAST 3 3
map OUTER 2 2
map HUGE 21 20
map MAPS/WORLD 4 3
link north=BESIDE
cell 2 2 link=BESIDE
cell 3 2 link=NOWHERE
linkname SPARE
map MAPS/BESIDE 2 2
)";

std::vector<std::string>& boxes() {
    static std::vector<std::string> b;
    return b;
}

// A graphics screen, drive C: with the maps above and the loader ready. The
// program's pointer is not drawn, so the screen holds only what the jumps
// draw; the mouse driver is there and starts away from every button.
class Links : public ::testing::Test {
protected:
    void SetUp() override { open(g::Adapter::VGA, g::VGA, g::VGAHi); }

    void open(g::Adapter adapter, int16_t driver, int16_t mode) {
        installMachine(makeBareMachine());
        machine().setStdoutSink(&out);
        crt::resetCrt();
        dos::heap().reset(1'100'000);
        dos::reset();
        drive = std::make_shared<dos::MemoryDrive>();
        dos::mountDrive('C', drive);
        ASSERT_TRUE(dos::setCurrentPath("C:\\", nullptr));
        dos::setProgramName("C:\\KORVIEW.EXE");

        g::resetGraph();
        g::setDetectedAdapter(adapter);
        g::InitGraph(driver, mode, "");
        ASSERT_EQ(g::GraphResult(), g::grOk);
        GraphDriver() = driver;
        GraphMode() = mode;
        maxX = g::GetMaxX();
        maxY = g::GetMaxY();

        TopColour() = static_cast<uint8_t>(g::GetMaxColor());
        BevelWidth() = maxY > 350 ? 6 : 3;
        releasePointerImages();
        mouse::resetMouseModule();
        resetPointer();
        setPointerLimits(0, 0, maxX, maxY);
        mouseAt(maxX / 2, maxY / 2, 0);
        readMessageBoxSwitches();
        resetSettings();
        clearLibraries();
        giveBackMapBlocks();
        map().maxLocations = 400;
        map().maxNoteEntries = 20;
        map().maxLinkEntries = 10;
        ASSERT_TRUE(resetMap());
        boxes().clear();
        setIdleHook(answerBox);

        const mapset::BuildResult r = mapset::buildMapSet(kMaps);
        ASSERT_TRUE(r.ok()) << r.error;
        for (const auto& f : r.files) drive->addFile(f.name, f.bytes);
        drive->addDir("DIRMAP.KOM", dos::kDirectory);
    }

    void TearDown() override {
        setIdleHook(nullptr);
        setKeyHook(nullptr);
        giveBackMapBlocks();
        releasePointerImages();
        g::resetGraph();
    }

    // Loads the map the jumps start from, as the menu would.
    void start(const std::string& fileName = "WORLD.kom") {
        loadMap(fileName);
        ASSERT_FALSE(loadFailed());
        ASSERT_TRUE(boxes().empty());
        view().redrawRequested = false;
        out.clear();
    }

    static void mouseAt(int x, int y, uint16_t buttons) {
        machine().mouse.x = static_cast<int16_t>(x);
        machine().mouse.y = static_cast<int16_t>(y);
        machine().mouse.buttons = buttons;
    }

    std::vector<uint8_t> messageLine() const {
        std::vector<uint8_t> px;
        const int right = maxX - view().panelWidth - 25;
        for (int y = maxY - 10; y < maxY; ++y)
            for (int x = 0; x <= right; ++x) px.push_back(at(x, y));
        return px;
    }
    // The message line shows exactly what showMessage(text) draws.
    void expectMessage(const std::string& text) {
        const std::vector<uint8_t> shown = messageLine();
        showMessage(text);
        EXPECT_EQ(shown, messageLine()) << "the message line does not show \"" << text << "\"";
    }
    int bells() const { return static_cast<int>(std::count(out.begin(), out.end(), '\a')); }

    static uint8_t at(int x, int y) {
        return machine().video.frame[static_cast<size_t>(y) * machine().video.width + x];
    }

    std::shared_ptr<dos::MemoryDrive> drive;
    std::string out;
    int16_t maxX = 0, maxY = 0;

private:
    // A loader's box waiting for a key: note its first line and answer it.
    static void answerBox() {
        if (BoxShownFlag()) boxes().push_back(crt::textAt(crt::textWindow().x1, 11, 60));
        machine().pushKey(kEnter);
    }
};

// Scrolling at each edge: what is offered, how the answer is taken, what ends up loaded.
TEST_F(Links, EdgeOfferFollowsAnAcceptedLinkOnly) {
    struct Case {
        const char* name;
        int16_t direction;
        BiosKey answer;
        const char* loaded;
        const char* message;
        int bells;
    };
    const Case cases[] = {
        {"accepted with Enter", link_direction::Up, kEnter, "NORTH", "Linking to map NORTH", 0},
        {"accepted with Y", link_direction::Up, kYes, "NORTH", "Linking to map NORTH", 0},
        {"cancelled with Esc", link_direction::Up, kEsc, "WORLD", " ", 0},
        {"cancelled with N", link_direction::Up, kNo, "WORLD", " ", 0},
        {"padded name", link_direction::Right, kYesUpper, "EAST", "Linking to map EAST", 0},
        {"target missing", link_direction::Left, kEnter, "WORLD", "Map file GONE .KOM cannot be found. Jump cancelled", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        machine().pushKey(c.answer);
        offerEdgeLink(c.direction);
        EXPECT_EQ(map().mapName, c.loaded);
        EXPECT_EQ(view().redrawRequested, std::string(c.loaded) != "WORLD");
        expectMessage(c.message);
        EXPECT_EQ(bells(), c.bells);
        EXPECT_EQ(machine().keysBuffered(), 0u);
        EXPECT_EQ(ButtonRecord(kLinkPromptButton)->defined, 0);
        EXPECT_EQ(ButtonRecord(kLinkCancelButton)->defined, 0);
        EXPECT_TRUE(boxes().empty());
    }
}

TEST_F(Links, EdgeOfSpacesOffersNothing) {
    start();
    machine().pushKey(kEnter);
    offerEdgeLink(link_direction::Down);
    EXPECT_EQ(map().mapName, "WORLD");
    EXPECT_FALSE(view().redrawRequested);
    expectMessage("No link available. Use Link button to set linking");
    EXPECT_EQ(bells(), 0);
    EXPECT_EQ(machine().keysBuffered(), 1u) << "no dialog should have read the key";
}

TEST_F(Links, PromptNamesTheDirectionAndIsOneLabelWord) {
    EXPECT_EQ(edgeLinkPrompt(link_direction::Up, "NORTH"), "Link_up_to_map_NORTH");
    EXPECT_EQ(edgeLinkPrompt(link_direction::Down, "S"), "Link_down_to_map_S");
    EXPECT_EQ(edgeLinkPrompt(link_direction::Right, "ABCDEFGH"), "Link_right_to_map_ABCDEFGH");
    EXPECT_EQ(edgeLinkPrompt(link_direction::Left, " W  "), "Link_left_to_map_W");
    EXPECT_EQ(edgeLinkPrompt(link_direction::Up, "A B"), "Link_up_to_map_A_B");
    EXPECT_EQ(edgeLinkPrompt(link_direction::Up, std::string(70, 'X')).size(), 60u);
}

// Only a left click on one of the two buttons answers; anything else waits
// for the key that ends each case.
TEST_F(Links, DialogAnswersToLeftClicksAndKeys) {
    struct Case {
        const char* name;
        int16_t over;  // button under the mouse, 0 = neither
        uint16_t buttons;
        BiosKey fallback;
        bool accepted;
    };
    const Case cases[] = {
        {"left on prompt", kLinkPromptButton, 1, kEsc, true},
        {"left on Cancel", kLinkCancelButton, 1, kEnter, false},
        {"right on prompt", kLinkPromptButton, 2, kEsc, false},
        {"right on Cancel", kLinkCancelButton, 2, kEnter, true},
        {"both on prompt", kLinkPromptButton, 3, kNo, false},
        {"middle on prompt", kLinkPromptButton, 4, kEsc, false},
        {"left elsewhere", 0, 1, kYes, true},
        {"no button, Enter", kLinkPromptButton, 0, kEnter, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine().clearKeys();
        const int x = c.over == kLinkPromptButton ? 150 : c.over == kLinkCancelButton ? 375 : 500;
        mouseAt(x, maxY - 12, c.buttons);
        machine().pushKey(c.fallback);
        EXPECT_EQ(confirmLink("Link_up_to_map_NORTH"), c.accepted);
    }
}

// The screens being looked at while the dialog waits for its key.
std::vector<std::vector<uint8_t>>& frames() {
    static std::vector<std::vector<uint8_t>> f;
    return f;
}
void keepFrame(uint8_t&) { frames().push_back(machine().video.frame); }

// Raised buttons with black labels on tall screens, outlined boxes with
// labels in the highest colour on the others; the panel's buttons go while
// the dialog is up and come back after it.
TEST_F(Links, DialogLookDependsOnTheScreenHeight) {
    struct Screen {
        const char* name;
        g::Adapter adapter;
        int16_t driver, mode;
        bool raised;
    };
    const Screen screens[] = {
        {"VGA", g::Adapter::VGA, g::VGA, g::VGAHi, true},
        {"IBM8514", g::Adapter::IBM8514, g::IBM8514, g::IBM8514HI, true},
        {"EGA", g::Adapter::EGA, g::EGA, g::EGAHi, false},
        {"CGA", g::Adapter::CGA, g::CGA, g::CGAHi, false},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        open(s.adapter, s.driver, s.mode);
        DefineButton(1, static_cast<int16_t>(maxX - 95), 0, maxX, 20, "B 99");
        DrawButton(1);
        ASSERT_EQ(at(maxX - 95, 0), TopColour());

        frames().clear();
        setKeyHook(keepFrame);
        machine().pushKey(kEsc);
        EXPECT_FALSE(confirmLink("Link_up_to_map_NORTH"));
        setKeyHook(nullptr);
        ASSERT_EQ(frames().size(), 1u);
        const std::vector<uint8_t> during = frames()[0];
        const auto shown = [&](int x, int y) { return during[static_cast<size_t>(y) * machine().video.width + x]; };

        EXPECT_EQ(shown(maxX - 95, 0), 0) << "the panel's button should be hidden";
        const uint8_t label = s.raised ? 0 : TopColour(), face = s.raised ? TopColour() : 0;
        for (const int x1 : {50, 300}) {
            const int x2 = x1 == 50 ? 250 : 450;
            EXPECT_EQ(shown(x1, maxY - 25), s.raised ? 0 : TopColour()) << "outline at x " << x1;
            EXPECT_EQ(shown(x2 - 8, maxY - 13), face) << "face at x " << x2 - 8;
            // The label starts 10 pixels in.
            int labelPixels = 0;
            for (int y = maxY - 25 + BevelWidth() + 1; y < maxY - 1 - BevelWidth(); ++y)
                for (int x = x1 + 10; x < x1 + 60; ++x) labelPixels += shown(x, y) == label;
            EXPECT_GT(labelPixels, 10) << "label at x " << x1;
        }

        EXPECT_EQ(at(maxX - 95, 0), TopColour()) << "the panel's button should be back";
        EXPECT_EQ(at(50, maxY - 25), 0) << "the dialog should be gone";
        EXPECT_EQ(at(300, maxY - 25), 0);
    }
}

// Ctrl-O and the edge links jumped to directly.
TEST_F(Links, DirectionJumps) {
    struct Case {
        const char* name;
        const char* outLink;  // written over WORLD's out link
        const char* loaded;
        const char* message;
        int bells;
    };
    const Case cases[] = {
        {"out link", "OUTER", "OUTER", "Linking to map OUTER", 0},
        {"no out link", "", "WORLD", "No link information for that direction", 1},
        {"only spaces", "    ", "WORLD", "No link information for that direction", 1},
        {"missing", "LOST", "WORLD", "Map file LOST .KOM cannot be found. Jump cancelled", 1},
        {"wildcard", "O*", "WORLD", "Map file O* .KOM cannot be found. Jump cancelled", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        map().edgeLinks[Out].set(c.outLink);
        jumpByDirection(link_direction::Out);
        EXPECT_EQ(map().mapName, c.loaded);
        expectMessage(c.message);
        EXPECT_EQ(bells(), c.bells);
        EXPECT_TRUE(boxes().empty());
    }
}

// A location's link is looked for in the current directory, then beside
// the current map; an edge link only in the current directory.
TEST_F(Links, LocationJumpsLookBesideTheMap) {
    struct Case {
        const char* name;
        const char* start;
        int column, row;  // 0: the edge link north instead
        const char* loaded;
        const char* message;
        int bells;
    };
    const Case cases[] = {
        {"current directory", "WORLD.kom", 1, 2, "NORTH", "Linking to map NORTH", 0},
        {"beside the map", "MAPS\\WORLD.kom", 2, 2, "MAPS\\BESIDE", "Linking to map BESIDE", 0},
        {"missing beside", "MAPS\\WORLD.kom", 3, 2, "MAPS\\WORLD",
         "Map file MAPS\\NOWHERE .KOM cannot be found. Jump cancelled", 1},
        {"missing", "WORLD.kom", 3, 2, "WORLD", "Map file NOWHERE .KOM cannot be found. Jump cancelled", 1},
        {"no link", "WORLD.kom", 4, 3, "WORLD", "No link information for that location", 1},
        {"wildcard", "WORLD.kom", 1, 3, "WORLD", "Map file N* .KOM cannot be found. Jump cancelled", 1},
        {"edge link", "MAPS\\WORLD.kom", 0, 0, "MAPS\\WORLD", "Map file BESIDE .KOM cannot be found. Jump cancelled",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.start);
        if (c.column == 0)
            jumpByDirection(link_direction::Up);
        else
            jumpByLocation(locationIndex(c.column, c.row));
        EXPECT_EQ(map().mapName, c.loaded);
        const std::string before = std::string(c.start).substr(0, std::string(c.start).find('.'));
        EXPECT_EQ(view().redrawRequested, c.loaded != before);
        expectMessage(c.message);
        EXPECT_EQ(bells(), c.bells);
    }
}

TEST_F(Links, LocationOutsideTheMapHasNoLink) {
    start();
    for (const int32_t index : {0, -1, 13, 400, 401, 100000}) {
        out.clear();
        jumpByLocation(index);
        EXPECT_EQ(map().mapName, "WORLD");
        expectMessage("No link information for that location");
        EXPECT_EQ(bells(), 1) << index;
    }
}

// A target the loader refuses brings the previous map back, without a box
// for a map too large; a target that cannot be opened at all counts the same.
TEST_F(Links, RefusedTargetReloadsTheOriginal) {
    for (const auto& [column, row] : {std::pair{4, 2}, std::pair{2, 3}}) {
        SCOPED_TRACE(column);
        start();
        view().originColumn = 3;
        jumpByLocation(locationIndex(column, row));
        EXPECT_EQ(map().mapName, "WORLD");
        EXPECT_EQ(map().width, 4);
        EXPECT_EQ(map().height, 3);
        EXPECT_EQ(view().originColumn, 1) << "the original is loaded afresh";
        EXPECT_TRUE(view().redrawRequested);
        EXPECT_TRUE(reportOversize());
        expectMessage("Error loading jump file. Reloading original");
        EXPECT_EQ(bells(), 1);
        boxes().clear();
    }
}

// When the original cannot be loaded again either, no map is left, the
// location jump has nothing to follow, and a too-large map chosen later is
// still reported.
TEST_F(Links, OriginalGoneToo) {
    start();
    drive->addFile("WORLD.kom", mapset::buildMapSet("map WORLD 30 30").files.at(0).bytes);
    jumpByLocation(locationIndex(4, 2));
    EXPECT_EQ(map().mapName, "");
    EXPECT_TRUE(reportOversize());
    EXPECT_TRUE(boxes().empty());

    // Element 5 still holds the link of (1, 2) of the map that was shown.
    out.clear();
    jumpByLocation(5);
    expectMessage("No link information for that location");
    EXPECT_EQ(map().mapName, "");

    // With no map to go back to, a refused target leaves none.
    map().edgeLinks[Out].set("HUGE");
    jumpByDirection(link_direction::Out);
    expectMessage("Error loading jump file. Reloading original");
    EXPECT_EQ(map().mapName, "");
    EXPECT_TRUE(boxes().empty());

    loadMap("HUGE.kom");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("too large"), std::string::npos) << boxes()[0];
}

// Backspace's way back: each step to the map left, at its origin and
// magnification; the latest 32 jumps only; nothing once another map was
// loaded; a map that cannot be loaded again leaves the one shown, and the
// step may be tried again.
TEST_F(Links, JumpBackRetracesTheLatestJumps) {
    for (const auto& f : mapset::buildMapSet("map PING 3 3\nlink out=PONG\nmap PONG 3 3\nlink out=PING\n").files)
        drive->addFile(f.name, f.bytes);
    start("PING.kom");
    jumpBack();
    EXPECT_EQ(map().mapName, "PING");
    EXPECT_FALSE(view().redrawRequested);

    constexpr int kJumps = 40;
    for (int i = 1; i <= kJumps; ++i) {
        view().originColumn = static_cast<uint16_t>(i);
        view().magnificationX = static_cast<int16_t>(i % 10 + 1);
        jumpByDirection(link_direction::Out);
        ASSERT_EQ(map().mapName, i % 2 ? "PONG" : "PING");
    }
    for (int i = kJumps; i > kJumps - static_cast<int>(kJumpHistoryLength); --i) {
        SCOPED_TRACE(i);
        view().redrawRequested = false;
        jumpBack();
        EXPECT_EQ(map().mapName, i % 2 ? "PING" : "PONG");
        EXPECT_EQ(view().originColumn, i);
        EXPECT_EQ(view().magnificationX, i % 10 + 1);
        EXPECT_TRUE(view().redrawRequested);
    }
    const uint16_t origin = view().originColumn;
    jumpBack();
    EXPECT_EQ(view().originColumn, origin) << "the older jumps are forgotten";

    // A map loaded otherwise ends the way back.
    jumpByDirection(link_direction::Out);
    start("PING.kom");
    jumpBack();
    EXPECT_EQ(map().mapName, "PING");
    EXPECT_FALSE(view().redrawRequested);

    // The map left is refused now: the map shown is loaded again.
    jumpByDirection(link_direction::Out);
    ASSERT_EQ(map().mapName, "PONG");
    const std::string ping = drive->content("PING.kom").value();
    drive->addFile("PING.kom", mapset::buildMapSet("map PING 30 30").files.at(0).bytes);
    out.clear();
    jumpBack();
    EXPECT_EQ(map().mapName, "PONG");
    expectMessage("Error loading previous map. Reloading current");
    EXPECT_EQ(bells(), 1);
    EXPECT_TRUE(reportOversize());
    drive->addFile("PING.kom", ping);
    jumpBack();
    EXPECT_EQ(map().mapName, "PING");
}

}  // namespace
}  // namespace kv
