/*
 * Runs program start, menu dispatch and exit inside the test process and checks what they leave
 * behind. The fixture builds a bare machine with a heap, a C: drive in memory and a chosen
 * graphics adapter; startWith sets the command line and heap size and calls startUp. A program
 * that stops throws RunEnded, which statusOf turns into an exit status, so a test can go on to
 * read the screen, the captured output and the state behind map(), view() and pointer(). Keys have
 * to be queued before the call that reads them.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crt/crt.h"
#include "crt/menu.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "dos/memory_drive.h"
#include "graph/graph.h"
#include "gui/buttons.h"
#include "gui/graphics_startup.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "shell/program.h"
#include "shell/splash.h"
#include "support/fresh_program.h"
#include "switches/switches.h"

namespace kv::test {
namespace {

namespace g = graph;

// What opening graphics takes from the heap before the capacities are
// worked out: the library's 4096-byte work buffer (the drivers are built in).
constexpr uint32_t kGraphicsBuffer = 4096;
// The button table (24150 bytes in 8-byte blocks) is reserved before anything else.
constexpr uint32_t kButtonTable = 24152;
// What start-up has taken before it works out the capacities.
constexpr uint32_t kTakenFirst = kButtonTable + kGraphicsBuffer;

BiosKey ch(char c) { return biosKey(0, static_cast<uint8_t>(c)); }
const BiosKey kEsc = biosKey(1, 27);

// Cases looped over inside one test share this fixture without another SetUp, so a later start has
// to overwrite what an earlier one left, and out_ grows until a test clears it.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        installMachine(makeBareMachine());
        machine().setStdoutSink(&out_);
        crt::resetCrt();
        crt::resetMenus();
        // Blocks and images still held from an earlier start are let go before the heap is reset
        // below, so that nothing keeps pointing into a heap that has begun again.
        giveBackMapBlocks();
        releasePointerImages();
        g::resetGraph();
        g::setDetectedAdapter(g::Adapter::VGA);
        dos::heap().reset(1'100'000);
        dos::reset();
        drive_ = std::make_shared<dos::MemoryDrive>();
        dos::mountDrive('C', drive_);
        dos::setProgramName("C:\\KORVIEW.EXE");
    }
    void TearDown() override {
        crt::resetMenus();
        crt::resetCrt();
        giveBackMapBlocks();
        releasePointerImages();
        g::resetGraph();
        g::setDetectedAdapter(g::Adapter::VGA);
    }

    // Runs `f`; the exit status when it stops the program, -1 when it returns.
    template <typename F>
    static int statusOf(F f) {
        // Only RunEnded is caught, so another exception still fails the test. The -1 for a normal
        // return cannot be mistaken for the statuses the tests expect from a stop, 0 and 101.
        try {
            f();
        } catch (const RunEnded& e) {
            return e.status;
        }
        return -1;
    }
    // The parameters and the heap size must be in place before startUp, which works the capacities
    // out from both. The default of 1,100,000 bytes leaves 1,071,752 after the button table and
    // the graphics buffer.
    int startWith(std::vector<std::string> params, uint32_t memory = 1'100'000) {
        dos::setCommandLine(params);
        dos::heap().reset(memory);
        return statusOf(startUp);
    }
    static void push(const std::vector<BiosKey>& keys) {
        for (BiosKey k : keys) machine().pushKey(k);
    }

    std::string out_;
    std::shared_ptr<dos::MemoryDrive> drive_;
};

// The comparison covers the whole parameter, slash included, so neither /SVGA2 nor /SVG matches
// /SVGA. A switch may also follow other parameters, as /m does in third place.
TEST(SwitchTest, WholeParametersMatchWithoutRegardToCase) {
    installMachine(makeBareMachine());
    dos::reset();
    struct Case {
        std::vector<std::string> params;
        const char* sw;
        bool found;
    };
    const Case cases[] = {
        {{"/svga"}, "/SVGA", true},
        {{"/SVGA"}, "/SVGA", true},
        {{"/Svga"}, "/SVGA", true},
        {{"/SVGA"}, "/svga", true},
        {{"/SVGA2"}, "/SVGA", false},
        {{"/SVG"}, "/SVGA", false},
        {{}, "/SVGA", false},
        {{"MAP", "/NOTES=5", "/m"}, "/M", true},
        {{"/SVGA"}, "SVGA", false},
    };
    for (const Case& c : cases) {
        dos::setCommandLine(c.params);
        EXPECT_EQ(hasSwitch(c.sw), c.found) << c.sw << " in " << (c.params.empty() ? "" : c.params[0]);
    }
    dos::setProgramName("C:\\/SVGA");
    dos::setCommandLine({});
    EXPECT_FALSE(hasSwitch("C:\\/SVGA"));  // parameter 0 is the program, not a switch
}

// A folder, a hidden system file and an empty file all count as existing, and a wildcard needs one
// match. An unmounted drive such as D: gives a plain false.
TEST_F(StartupTest, FileExistsForAnyMatchingEntry) {
    drive_->addFile("MAPS/ALPHA.KOM", "x");
    drive_->addFile("HIDDEN.SYS", "", dos::kHidden | dos::kSysFile);
    drive_->addFile("EMPTY.TXT", "");
    struct Case {
        const char* name;
        bool exists;
    };
    const Case cases[] = {
        {"C:\\MAPS\\ALPHA.KOM", true}, {"maps\\alpha.kom", true}, {"C:\\MAPS", true},
        {"C:\\MAPS\\*.KOM", true},     {"C:\\MAPS\\A?PHA.*", true}, {"HIDDEN.SYS", true},
        {"EMPTY.TXT", true},           {"C:\\MAPS\\BETA.KOM", false}, {"C:\\MAPS\\*.KOK", false},
        {"C:\\NOWHERE\\ALPHA.KOM", false}, {"D:\\ALPHA.KOM", false},
    };
    for (const Case& c : cases) EXPECT_EQ(fileExists(c.name), c.exists) << c.name;
}

// Notes and links are worked out first and locations get what remains. A setting replaces the
// computed count and so shifts the locations: with 171752 free, NOTES=500 costs 30000 bytes
// instead of 9600, leaving (171752 - 30000 - 320 - 25000) / 13 = 8956.
TEST_F(StartupTest, CapacitiesComeFromFreeMemoryAndTheSettings) {
    struct Case {
        const char* name;
        uint32_t memory;
        std::vector<std::string> params;
        uint16_t notes, links, locations;
    };
    // F = memory - kTakenFirst. Notes F / 1068, links F / 1068 / 4, locations
    // (F - 60 notes - 8 links - 25000) / 13.
    const Case cases[] = {
        // 1071752 free: 1003 notes, 250 links; 75736 locations capped.
        {"default memory", 1'100'000, {}, 1003, 250, 32767},
        // 171752 free: 160 notes, 40 links, (171752 - 9600 - 320 - 25000) / 13.
        {"less memory", 200'000, {}, 160, 40, 10525},
        {"notes given", 200'000, {"/NOTES=500"}, 500, 40, 8956},
        {"links given", 200'000, {"LINKS=10"}, 160, 10, 10544},
        {"far more memory", 4'000'000'000u, {}, 1074, 255, 32767},
        {"settings beyond the tables", 1'100'000, {"/NOTES=30000", "/LINKS=30000"}, 1074, 255, 32767},
        // 31080 free: exactly 0 left for locations is a start, not a failure.
        {"nothing left for locations", 31'080 + kTakenFirst, {"/NOTES=100", "/LINKS=10"}, 100, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(startWith(c.params, c.memory), -1) << out_;
        EXPECT_EQ(map().maxNoteEntries, c.notes);
        EXPECT_EQ(map().maxLinkEntries, c.links);
        EXPECT_EQ(map().maxLocations, c.locations);
    }
    EXPECT_EQ(out_, "");
}

// Button height and bevel follow the driver in use, not the card found: /E on a VGA gives the same
// values as an EGA. Monochrome comes either from a two-colour mode, as with CGA, or from /m, which
// leaves the highest colour at 15.
TEST_F(StartupTest, LayoutFollowsTheDriverAndTheScreen) {
    struct Case {
        const char* name;
        g::Adapter adapter;
        std::vector<std::string> params;
        int16_t driver, panelWidth, buttonHeight;
        uint8_t bevel, topColour;
        bool mono;
        const char* driverName;
    };
    const Case cases[] = {
        {"VGA", g::Adapter::VGA, {}, g::VGA, 95, 30, 6, 15, false, "EGAVGA"},
        {"EGA", g::Adapter::EGA, {}, g::EGA, 95, 20, 3, 15, false, "EGAVGA"},
        {"EGA forced on a VGA", g::Adapter::VGA, {"/E"}, g::EGA, 95, 20, 3, 15, false, "EGAVGA"},
        {"CGA: two colours are monochrome", g::Adapter::CGA, {}, g::CGA, 95, 12, 3, 1, true, "CGA"},
        // 1024 wide: the panel grows by half.
        {"IBM 8514", g::Adapter::IBM8514, {}, g::IBM8514, 157, 40, 6, 255, false, "IBM8514"},
        {"VGA with /m", g::Adapter::VGA, {"/m"}, g::VGA, 95, 30, 6, 15, true, "EGAVGA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g::setDetectedAdapter(c.adapter);
        ASSERT_EQ(startWith(c.params), -1) << out_;
        EXPECT_EQ(GraphDriver(), c.driver);
        EXPECT_EQ(view().panelWidth, c.panelWidth);
        EXPECT_EQ(view().buttonHeight, c.buttonHeight);
        EXPECT_EQ(BevelWidth(), c.bevel);
        EXPECT_EQ(TopColour(), c.topColour);
        EXPECT_EQ(view().gridColour, c.topColour);
        EXPECT_EQ(view().monoMode, c.mono);
        EXPECT_EQ(graphicsDriverName(), c.driverName);
        EXPECT_FALSE(machine().video.graphics());  // back in text mode, the library still open
        // GetMaxX falls to 0 once graphics are closed, as the exit test further down shows, so a
        // positive value proves the library is open although the screen shows text.
        EXPECT_GT(g::GetMaxX(), 0);
    }
}

// The order of the cases matters: /SVGA2 follows two starts that set the text size to 6 and must
// bring it back to 4, so a start may not keep the earlier value.
TEST_F(StartupTest, SwitchesAndFirstValues) {
    struct Case {
        std::vector<std::string> params;
        uint8_t noteTextSize;
        bool debug;
    };
    const Case cases[] = {
        {{}, 4, false},          {{"/svga"}, 6, false}, {{"/Svga"}, 6, false},
        {{"/SVGA2"}, 4, false},  {{"/DEBUG"}, 4, true}, {{"/SVGA", "/debug"}, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.empty() ? "none" : c.params[0]);
        ASSERT_EQ(startWith(c.params), -1) << out_;
        EXPECT_EQ(view().noteTextSize, c.noteTextSize);
        EXPECT_EQ(debugEnabled(), c.debug);
    }
    EXPECT_EQ(programVersion(), "3.0");
    EXPECT_EQ(memoryReserve(), 25000);
    EXPECT_EQ(map().roadWidth, 1);  // the settings' wide default does not survive start-up
    EXPECT_EQ(map().riverWidth, 1);
    EXPECT_EQ(map().northDirection, 1);
    EXPECT_TRUE(view().bigNotesOn);
    EXPECT_FALSE(view().fullSizeNotes);
    EXPECT_EQ(map().mapName, "");
    EXPECT_EQ(map().fillLibraryName, "KORMAP");
    EXPECT_EQ(map().foregroundLibraryName, "KORMAP");
}

// The amounts of memory stop start-up at different stages: the button table, the graphics buffer,
// the 10000-byte check on the largest block, and finally the capacities. A missing button table
// ends with status 101 and the others with 0, so the text has to tell those apart.
TEST_F(StartupTest, FailuresStopWithPlainLines) {
    const std::string memoryLines =
        "Insufficient free memory to run programme\n\n"
        "If you have shelled to DOS exit your shell, exit the running programme\n"
        "and restart this programme.\n\n"
        "If you have run this programme from the main command shell you should\n"
        "Remove large TSRs from your system and restart\n";
    struct Case {
        const char* name;
        uint32_t memory;
        std::vector<std::string> params;
        std::string lines;
        int status = 0;
    };
    // In the case of 10000, one note and one link leave 10000 - 60 - 8 - 25000, which is below
    // zero. With 60000 bytes, 31752 are free and 1000 notes alone would take 60000.
    const Case cases[] = {
        {"largest block below 10000", 9'000 + kTakenFirst, {}, memoryLines},
        {"no room for the button table", kButtonTable - 8, {}, "Insufficient heap memory to initialise graphics buttons\n", 101},
        // The largest block at exactly 10000 passes the check, and then
        // leaves nothing for the locations.
        {"largest block of 10000", 10'000 + kTakenFirst, {"/NOTES=1", "/LINKS=1"},
         "Not enough memory for the NOTES and LINKS settings\n"},
        {"settings too large for memory", 60'000, {"/NOTES=1000"}, "Not enough memory for the NOTES and LINKS settings\n"},
        {"forced driver without heap", kButtonTable + 3'000, {"/c"},
         "Insufficient heap memory to allocate graphics grdr.\nTerminating\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out_.clear();
        EXPECT_EQ(startWith(c.params, c.memory), c.status);
        EXPECT_EQ(out_, c.lines);
    }
}

TEST_F(StartupTest, NoGraphicsShowsTheBoxThenStopsWithTheCode) {
    g::setDetectedAdapter(g::Adapter::None);
    push({ch(' ')});
    EXPECT_EQ(startWith({}), 0);
    EXPECT_EQ(out_, "\a\nGraphics initialisation error. Unable to run.\nError code -2\n\n");
}

// A program name holding KORPRINT, here in lower case, makes start-up set a printer buffer aside
// and record it in BGICNF.$$$. The buffer is what is free less 20000, but at most 65535: a heap of
// 80000 leaves 51752, hence a buffer of 31752.
TEST_F(StartupTest, PrintProgramHandsItsBufferOver) {
    const std::string noBuffer = "Insufficient memory to assign printer buffer\nSystem Halting\n";
    struct Case {
        const char* name;
        uint32_t memory;
        std::string lines;
        uint16_t bufferSize;  // 0: no record
    };
    const Case cases[] = {
        {"buffer of 64 KB less one", 200'000, "", 65535},
        // 20000 are left after the buffer: too little for the capacities.
        {"what is free less 20000", 80'000, "Not enough memory for the NOTES and LINKS settings\n",
         80'000 - kTakenFirst - 20'000},
        {"below 50000 free", 50'000 + kTakenFirst - 8, noBuffer, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out_.clear();
        drive_->addFile("BGICNF.$$$", "old contents");
        dos::setProgramName("C:\\UTIL\\korprint.exe");
        // The record is written before the capacities are worked out, so the 80000 case leaves a
        // finished record although the start then fails.
        EXPECT_EQ(startWith({"/NOTES=1", "/LINKS=1"}, c.memory), c.lines.empty() ? -1 : 0);
        EXPECT_EQ(out_, c.lines);
        const std::string file = *drive_->content("BGICNF.$$$");
        if (c.bufferSize == 0) {
            EXPECT_EQ(file, "old contents");
        } else {
            ASSERT_EQ(file.size(), 7u);
            EXPECT_EQ(file[0], 2);
            // The size is stored low byte first; the casts keep a byte above 127 from turning
            // negative. For 31752 the two bytes are 8 and 124, as 124 * 256 + 8 = 31752.
            EXPECT_EQ(static_cast<uint8_t>(file[5]) | static_cast<uint8_t>(file[6]) << 8, c.bufferSize);
        }
    }
}

class DespatchTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        ASSERT_EQ(startWith({}), -1);
        ASSERT_TRUE(resetMap());
        uint8_t action = 0;
        mainDespatch(0, action);  // the screen's save slot is obtained once and kept
        // Neighbouring cells differ in character and colour and no cell is blank, so text put back
        // one place off or left cleared is noticed. Column 2 of row 1 gets '!' + 15, which is '0',
        // with attribute 5.
        for (int row = 0; row < crt::kScreenRows; ++row)
            for (int col = 0; col < crt::kScreenCols; ++col)
                machine().video.cell(col, row) =
                    TextCell{static_cast<uint8_t>('!' + (col * 7 + row) % 90), static_cast<uint8_t>(col + row * 3)};
        before_ = machine().video.text;
    }
    bool screenUnchanged() const {
        const auto& now = machine().video.text;
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i].ch != before_[i].ch || now[i].attr != before_[i].attr) return false;
        return true;
    }
    decltype(VideoState::text) before_;
};

// Whatever the code, dispatch has to end the menu's run, restore the screen, use up the keys it
// was given and leave the heap as it was. A key left over means a dialogue asked for fewer than
// expected.
TEST_F(DespatchTest, EveryActionFinishesTheMenuRunAndPutsTheScreenBack) {
    struct Case {
        uint16_t code;
        std::vector<BiosKey> keys;
    };
    const Case cases[] = {
        {99, {ch('x'), ch('n')}},  // "N" after a key that is not an answer
        {5, {kEsc}},               // no map loaded: the notice, answered by a key
        {1, {kEsc}},               // the file picker left without a choice
        {101, {kEsc}},
        {103, {kEsc}},
        {105, {kEsc}},
        {10, {}},
        {999, {}},
        {12345, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        push(c.keys);
        const uint32_t heapUsed = dos::heap().used();
        uint8_t action = 0;
        ASSERT_EQ(statusOf([&] { mainDespatch(c.code, action); }), -1);
        EXPECT_EQ(action, crt::MenuFinish);
        EXPECT_TRUE(screenUnchanged());
        EXPECT_EQ(machine().keysBuffered(), 0u);
        EXPECT_EQ(dos::heap().used(), heapUsed);
    }
}

TEST_F(DespatchTest, ExitAnsweredYesEndsTheProgramOnAClearScreen) {
    // Hidden beforehand, so that the later cursor check proves the exit brings it back.
    crt::hideCursor();
    push({ch('y')});
    uint8_t action = 0;
    EXPECT_EQ(statusOf([&] { mainDespatch(99, action); }), 0);
    for (const TextCell& cell : machine().video.text) {
        ASSERT_EQ(cell.ch, ' ');
        ASSERT_EQ(cell.attr, crt::attr(crt::White, crt::Black));
    }
    EXPECT_FALSE(crt::cursorHidden());
    EXPECT_FALSE(machine().video.graphics());
    EXPECT_EQ(g::GetMaxX(), 0);  // graphics closed
}

TEST_F(StartupTest, MainProgramRunsTheMenuUntilExit) {
    for (bool nm : {false, true}) {
        SCOPED_TRACE(nm ? "/nm" : "no switch");
        out_.clear();
        ASSERT_EQ(startWith(nm ? std::vector<std::string>{"/nm"} : std::vector<std::string>{}), -1);
        // Ctrl-Right passes the menu's key hook (the key step goes from its
        // first 10 to 20); Alt-X chooses "Exit System", which asks.
        push({biosKey(116, 0), biosKey(45, 0), ch('Y')});
        // The last queued key answers the exit question, so the run ends by RunEnded and gives 0,
        // where a plain return would give -1.
        EXPECT_EQ(statusOf(runMainProgram), 0);
        EXPECT_EQ(pointer().keyStep, 20);
        EXPECT_TRUE(pointer().programDrawn);
        EXPECT_NE(map().tile, nullptr);
        // Two bells before the menu with "/nm", then the question's own.
        EXPECT_EQ(out_, nm ? "\a\a\a" : "\a");
    }
}

// The host's ways of asking for no splash: a map to open, or the plain
// request; a map waits for the menu either way. Program start forgets both.
TEST_F(StartupTest, AMapToOpenOrTheRequestSkipsTheSplash) {
    struct Case {
        const char* name;
        std::string map;
        bool request, skipped;
    };
    const Case cases[] = {
        {"plain start", "", false, false},
        {"a map to open", "C:\\VALE.KOM", false, true},
        {"asked for", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needs the remaker that FreshProgramForEachTest sets when a test starts; without that
        // listener the function is empty and the call throws. Starting afresh gives each case a
        // program object without an earlier map or request.
        kv::test::startFreshProgram();
        shell::setMapToOpen(c.map);
        if (c.request) shell::skipSplash();
        EXPECT_EQ(splashSkipped(), c.skipped);
        EXPECT_EQ(mapWaitingToOpen(), !c.map.empty());
        kv::test::startFreshProgram();
        EXPECT_FALSE(splashSkipped());
        EXPECT_FALSE(mapWaitingToOpen());
    }
}

}  // namespace
}  // namespace kv::test
