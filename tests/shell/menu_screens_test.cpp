/*
 * Drives the information screen, the main menu and the splash against an in-memory machine and
 * compares what ends up on the screen. The base fixture installs a machine whose clock moves by
 * delays alone, then resets the text screen, menus, graphics, heap and drive. The menu tests feed
 * keys through a replaced key source that copies the screen before each read, and collect the
 * despatched codes. The splash tests build their own picture file, hook the backend's delays to
 * copy the video state during the long pause, and judge the fades by the time that went by.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crt/crt.h"
#include "crt/menu.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "dos/memory_drive.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "shell/main_menu.h"
#include "shell/splash.h"
#include "shell/startup.h"

namespace kv::test {
namespace {

using Screen = decltype(VideoState::text);

// A backend whose clock moves only by delays, and which lets a test look at
// the machine at the moment a delay of a given length starts.
class ClockBackend : public Backend {
public:
    std::function<void(uint32_t ms)> onSleep;
    void pump(bool) override {}
    void present() override {}
    uint64_t now() override { return clock; }
    // The hook runs before the clock moves, so a hook that reads `clock` gets the time at which
    // the delay starts. The splash pause is therefore seen at 7680 and not at 8680.
    void sleep(uint32_t ms) override {
        if (onSleep) onSleep(ms);
        clock += ms;
    }
    void speaker(uint32_t) override {}
    uint64_t clock = 0;
};

class ShellScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<ClockBackend>();
        // Taken before the move below, which leaves `backend` null. The machine owns the object
        // from then on; this is a borrowed pointer.
        clock_ = backend.get();
        // The machine goes in first, so that the resets below run with the new one in place.
        installMachine(std::make_unique<Machine>(std::move(backend)));
        crt::resetCrt();
        crt::resetMenus();
        graph::resetGraph();
        graph::setDetectedAdapter(graph::Adapter::VGA);
        dos::heap().reset(1'000'000);
        dos::reset();
        drive_ = std::make_shared<dos::MemoryDrive>();
        dos::mountDrive('C', drive_);
        map() = MapData{};
    }
    void TearDown() override {
        crt::resetMenus();
        crt::resetCrt();
        graph::resetGraph();
    }

    // Graphics opened and left as start-up leaves it: the library open, the screen in text mode.
    static void openGraphics(int16_t driver, int16_t mode) {
        GraphDriver() = driver;
        GraphMode() = mode;
        graph::InitGraph(GraphDriver(), GraphMode(), "");
        // A failed ASSERT returns from this helper alone: the screen is then not put back to text
        // mode and the calling test carries on.
        ASSERT_EQ(graph::GraphResult(), graph::grOk);
        graph::RestoreCrtMode();
    }

    ClockBackend* clock_ = nullptr;
    // Shared with the mounted drive, so a test can still add files after mounting.
    std::shared_ptr<dos::MemoryDrive> drive_;
};

// --- information screen ---------------------------------------------------

std::string row(int r) { return crt::textAt(1, r, crt::kScreenCols); }

// An odd spare column goes to the right: the 41-character title on an 80-column row gets 19 blanks
// before it and 20 after. The text must not be longer than the row, or the unsigned subtraction
// wraps and `replace` throws.
std::string centredRow(const std::string& text) {
    std::string line(crt::kScreenCols, ' ');
    line.replace((line.size() - text.size()) / 2, text.size(), text);
    return line;
}

// What goes into the map and the graphics library, and the two rows that depend on it. Row 24
// shows the maxima, which are the same for all cases, so it is not listed here.
struct InfoCase {
    const char* name;
    int16_t driver, mode;
    uint16_t width, height;
    int16_t notes;
    uint8_t links;
    const char* row23;
    const char* row25;
};

TEST_F(ShellScreenTest, InfoScreenShowsTitleCapacitiesMapAndScreen) {
    // The location count is width times height: 120 * 80 gives 9600, while 300 * 300 = 90000
    // leaves 90000 - 65536 = 24464.
    const InfoCase cases[] = {
        {"no map loaded", graph::VGA, graph::VGAHi, 0, 0, 0, 0,
         "Current Locations 0 | Note entries 0 | Link entries 0", "Graphics mode is EGAVGA |  Resolution 640 by 480"},
        {"a loaded map", graph::EGA, graph::EGAHi, 120, 80, 412, 33,
         "Current Locations 9600 | Note entries 412 | Link entries 33",
         "Graphics mode is EGAVGA |  Resolution 640 by 350"},
        // Locations are counted in 16 bits, as the map's layers are indexed.
        {"a count past 65535 wraps", graph::CGA, graph::CGAHi, 300, 300, 1, 255,
         "Current Locations 24464 | Note entries 1 | Link entries 255",
         "Graphics mode is EGAVGA |  Resolution 640 by 200"},
    };
    programVersion() = "3.0";
    graphicsDriverName() = "EGAVGA";
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes what the previous case opened, so that the driver and mode of this case take
        // effect.
        graph::resetGraph();
        openGraphics(c.driver, c.mode);
        map().maxLocations = 32767;
        map().maxNoteEntries = 1030;
        map().maxLinkEntries = 257;
        map().width = c.width;
        map().height = c.height;
        map().noteCount = c.notes;
        map().linkCount = c.links;
        // Dirties the whole screen with a character and an attribute found nowhere in the expected
        // result, so a cell the screen fails to clear or recolour shows up below.
        crt::fillRect(1, 1, crt::kScreenCols, crt::kScreenRows, '#', 0x4F);

        showInfoScreen();

        EXPECT_EQ(row(1), centredRow("KORView - The KORMap Viewer - Version 3.0"));
        EXPECT_EQ(row(23), centredRow(c.row23));
        EXPECT_EQ(row(24), centredRow("Maximum Locations 32767 | Note entries 1030 | Link entries 257"));
        EXPECT_EQ(row(25), centredRow(c.row25));
        for (int r = 2; r <= 22; ++r) EXPECT_EQ(row(r), std::string(crt::kScreenCols, ' ')) << "row " << r;
        // Yellow on blue for the title row, cyan on black for the rest. ASSERT stops at the first
        // wrong cell instead of reporting up to 2000 of them.
        for (int r = 1; r <= crt::kScreenRows; ++r)
            for (int col = 1; col <= crt::kScreenCols; ++col)
                ASSERT_EQ(crt::cellAt(col, r).attr, r == 1 ? 0x1E : 0x03) << "column " << col << " row " << r;
    }
}

// --- main menu ----------------------------------------------------------

struct OutOfKeys {};

// Keys without a character arrive with character 0 and are told apart by their scan code.
BiosKey alt(uint8_t scan) { return biosKey(scan, 0); }
const BiosKey kAltL = alt(38), kAltF = alt(33), kAltD = alt(32), kAltX = alt(45), kAltK = alt(37), kAltP = alt(25);
// The arrows have no character either, so they are built with the same helper as the Alt keys.
const BiosKey kEsc = biosKey(1, 27), kEnter = biosKey(28, 13), kDown = alt(80), kUp = alt(72), kLeft = alt(75);

// Runs the real menu loop on scripted keys. A run ends in one of two ways: a despatched code
// finishes the menu, or the key source throws when the keys are used up.
class MainMenuTest : public ShellScreenTest {
protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        // Must follow the base set-up, which resets the menus.
        defineMenus();
        crt::setMenuDespatch([this](uint16_t code, uint8_t& action) {
            codes_.push_back(code);
            // Finishes the menu at the first despatched code, so a run gives one code or none.
            action = crt::MenuFinish;
        });
        // The screen as it stood before each key was read; running out of keys ends the run.
        crt::setMenuKeySource([this] {
            // Copied before the key is read, so `seen_[n]` is the screen after n keys have been
            // handled and `seen_[0]` is the menu as first drawn.
            seen_.push_back(machine().video.text);
            // The menu loop asks for keys until something finishes it; throwing is the way out
            // when no code was despatched.
            if (machine().keysBuffered() == 0) throw OutOfKeys{};
            return crt::readKeyCode();
        });
    }

    // The codes despatched while the keys last.
    std::vector<uint16_t> run(const std::vector<BiosKey>& keys) {
        codes_.clear();
        seen_.clear();
        // A run that finishes early can leave keys behind, and the next run must not read them.
        machine().clearKeys();
        for (BiosKey k : keys) machine().pushKey(k);
        try {
            // The exit value is compared only when a code finished the menu. When the keys run
            // out, the exception leaves before the comparison and `codes_` stays empty.
            EXPECT_EQ(crt::runMenu(mainMenu()), crt::MenuExit::Finished);
        } catch (const OutOfKeys&) {
        }
        return codes_;
    }

    std::vector<uint16_t> codes_;
    std::vector<Screen> seen_;
};

// `codes` is empty where the keys run out before anything is despatched.
struct MenuCase {
    const char* name;
    std::vector<BiosKey> keys;
    std::vector<uint16_t> codes;
};

TEST_F(MainMenuTest, KeysReachTheirCodes) {
    // The highlight starts on Load File, below a separator. Up therefore passes that separator,
    // wraps, passes the one at the bottom and lands on Exit System, code 99. In the "Escape closes
    // Filing" case an open Filing menu would answer the next Alt-F with 105, so the empty result
    // proves that both Escape and Left close it.
    const MenuCase cases[] = {
        {"Alt-L", {kAltL}, {1}},
        {"Alt-D", {kAltD}, {5}},
        {"Alt-X", {kAltX}, {99}},
        {"Filing, Alt-K", {kAltF, kAltK}, {101}},
        {"Filing, Alt-P", {kAltF, kAltP}, {103}},
        // Alt-F in the open Filing menu is its own item, not Filing again.
        {"Filing, Alt-F", {kAltF, kAltF}, {105}},
        {"Enter on the first item", {kEnter}, {1}},
        {"separators are skipped", {kDown, kDown, kEnter}, {5}},
        {"Up wraps to the last item", {kUp, kEnter}, {99}},
        {"Down, Enter opens Filing", {kDown, kEnter, kEnter}, {101}},
        {"Escape at the top does nothing", {kEsc, kEsc, kAltD}, {5}},
        {"Escape closes Filing", {kAltF, kEsc, kAltF, kLeft, kAltF}, {}},
        {"Filing is not despatched", {kAltF}, {}},
    };
    for (const MenuCase& c : cases) EXPECT_EQ(run(c.keys), c.codes) << c.name;
}

TEST_F(MainMenuTest, MenusStandWhereTheyShould) {
    // Four screens result: the main menu, Filing open, Filing closed again, and the main menu
    // after an Escape that had nothing to close. Alt-X then finishes the run.
    run({kAltF, kEsc, kEsc, kAltX});
    ASSERT_EQ(seen_.size(), 4u);
    // Turns a column and row counted from 1 into an index into the 80-column cell array: column
    // 20, row 5 is cell 4 * 80 + 19 = 339.
    const auto at = [](const Screen& s, int col, int r) { return s[static_cast<size_t>((r - 1) * 80 + col - 1)]; };
    const auto text = [&](const Screen& s, int col, int r, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += static_cast<char>(at(s, col + i, r).ch);
        return out;
    };
    const Screen& top = seen_[0];
    EXPECT_EQ(at(top, 20, 5).ch, 218);  // top-left corner of a single frame
    EXPECT_NE(text(top, 20, 5, 26).find("Main Menu"), std::string::npos);
    // The rows inside the frame from top to bottom, the blank ones being separators. Each is
    // compared over its own length, so a shorter text leaves the last column unchecked.
    const char* items[] = {"                        ", "Load File         Alt L", "Filing            Alt F",
                           "Draw Map          Alt D",  "                        ", "Exit System       Alt X ",
                           "                        "};
    for (int i = 0; i < 7; ++i) {
        const std::string item = items[i];
        EXPECT_EQ(text(top, 21, 6 + i, static_cast<int>(item.size())), item) << "item " << i;
    }
    // Four kinds of cell have their own check here: a separator, the highlighted item, a plain
    // item and the left side of the frame.
    EXPECT_EQ(at(top, 21, 6).attr, crt::attr(crt::Blue, crt::LightGray));
    EXPECT_EQ(at(top, 21, 7).attr, crt::attr(crt::White, crt::Black));  // the highlight starts on Load File
    EXPECT_EQ(at(top, 21, 8).attr, crt::attr(crt::Black, crt::LightGray));
    EXPECT_EQ(at(top, 20, 6).attr, crt::attr(crt::Black, crt::LightGray));

    // Filing opens five columns to the right, below its item.
    const Screen& filing = seen_[1];
    // The Filing item stands in row 8, so the frame of its menu starts in the row right under it.
    EXPECT_EQ(at(filing, 25, 9).ch, 218);
    EXPECT_NE(text(filing, 25, 9, 29).find("Filing Menu"), std::string::npos);
    EXPECT_EQ(text(filing, 26, 11, 27), "Load Keyfile          Alt K");
    EXPECT_EQ(text(filing, 26, 12, 27), "Load Fillpatterns     Alt P");
    EXPECT_EQ(text(filing, 26, 13, 27), "Load Foregrounds      Alt F");

    // Escape closed it and then did nothing at the top.
    EXPECT_EQ(text(seen_[2], 20, 5, 40), text(top, 20, 5, 40));
    // Characters are compared here, not attributes.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(text(seen_[3], 1, r, 80), text(seen_[2], 1, r, 80)) << "row " << r;
}

// --- splash screen --------------------------------------------------------

struct Picture {
    // The size is a 6-byte header plus four planes of whole bytes per row: 176 pixels take 22
    // bytes a plane, so 6 + 22 * 4 * 171 = 15054.
    uint16_t width, height, size;
    uint8_t colour, corner;  // the block's colour and the colour of its top-left pixel
};
// Sizes that give the file's four block lengths in the 16-colour modes.
constexpr std::array<Picture, 4> kPictures = {{
    {176, 171, 15054, 2, 12},
    {170, 47, 4142, 9, 2},
    {414, 33, 6870, 12, 9},
    {262, 29, 3834, 9, 2},
}};
// Four fades in one direction take 7680 ms, so a single one takes 1920. A whole splash is two such
// sets and the 1000 ms pause, 16360 ms.
constexpr uint64_t kFadeMs = 4 * 64 * 30;

// The picture file, made with the library's own GetImage on a VGA.
std::string pictureFile() {
    int16_t driver = graph::VGA, mode = graph::VGAHi;
    graph::InitGraph(driver, mode, "");
    std::string bytes;
    for (const Picture& p : kPictures) {
        // Image corners are inclusive, hence the minus one.
        const auto x2 = static_cast<int16_t>(p.width - 1), y2 = static_cast<int16_t>(p.height - 1);
        graph::SetFillStyle(graph::SolidFill, p.colour);
        // The bar covers the whole block, so nothing left over from the picture drawn before it
        // gets into the image.
        graph::Bar(0, 0, x2, y2);
        graph::PutPixel(0, 0, p.corner);
        // `GetImage` writes straight into the string, which must have its full length by then.
        std::string block(graph::ImageSize(0, 0, x2, y2), '\0');
        EXPECT_EQ(block.size(), p.size);
        graph::GetImage(0, 0, x2, y2, block.data());
        bytes += block;
    }
    // Leaves the library closed, so the caller can open it in a mode of its own.
    graph::CloseGraph();
    graph::resetGraph();
    EXPECT_EQ(bytes.size(), 29900u);
    return bytes;
}

// The video state at the start of the 1000 ms pause. It holds copies, because the fades out change
// the machine afterwards.
struct Hold {
    uint64_t at = 0;
    std::vector<uint8_t> frame;
    int width = 0;
    // Indexed by colour number, not by DAC register.
    std::array<Dac, 16> dac{};
    // One byte per pixel, row after row. The coordinates count from 0 and are not checked against
    // the frame.
    uint8_t pixel(int x, int y) const { return frame[static_cast<size_t>(y * width + x)]; }
};

// Watches the splash from inside its delays and checks after each run that text mode is back and
// the heap has as many blocks as before.
class SplashTest : public ShellScreenTest {
protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        clock_->onSleep = [this](uint32_t ms) {
            // The fade steps use shorter delays and are let through; this length marks the pause.
            if (ms != 1000) return;
            Hold h;
            h.at = clock_->clock;
            h.frame = machine().video.frame;
            h.width = machine().video.width;
            // A colour reaches its DAC entry through its palette register, so reading entry i
            // directly could give the wrong colour.
            for (size_t i = 0; i < 16; ++i) h.dac[i] = machine().video.dac[machine().video.paletteRegs[i]];
            holds_.push_back(h);
        };
    }

    // The splash on `driver`/`mode` with `file` as "kormap.scr" (none when nullopt).
    void splash(int16_t driver, int16_t mode, const std::optional<std::string>& file) {
        if (file) drive_->addFile("kormap.scr", *file);
        openGraphics(driver, mode);
        // Counted after graphics is open, so that whatever the library itself holds is not taken
        // for a leak of the splash.
        blocksBefore_ = dos::heap().blocks();
        // Times are measured from the start of the splash, whatever building the file or an
        // earlier case has used.
        clock_->clock = 0;
        showSplash();
        EXPECT_FALSE(machine().video.graphics());
        EXPECT_EQ(dos::heap().blocks(), blocksBefore_) << "every buffer given back";
    }

    std::vector<Hold> holds_;
    size_t blocksBefore_ = 0;
};

struct PlacementCase {
    const char* name;
    int16_t mode;
    std::array<std::array<int, 2>, 4> at;  // each block's top-left corner
};

TEST_F(SplashTest, PicturesAppearAtTheirPlacesFadedInAndOut) {
    const std::string file = pictureFile();
    // The lower two blocks keep their distance to the bottom edge: 479 - 389 and 349 - 259 are
    // both 90. The first block moves up from 100 to 50 and the second stays at row 5.
    const PlacementCase cases[] = {
        {"640 x 480", graph::VGAHi, {{{220, 100}, {234, 5}, {112, 389}, {188, 439}}}},
        {"640 x 350", graph::VGAMed, {{{220, 50}, {234, 5}, {112, 259}, {188, 309}}}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        graph::resetGraph();
        holds_.clear();
        splash(graph::VGA, c.mode, file);
        EXPECT_EQ(clock_->clock, 2 * kFadeMs + 1000);
        // ASSERT, because the next line needs the entry to exist.
        ASSERT_EQ(holds_.size(), 1u);
        const Hold& h = holds_[0];
        EXPECT_EQ(h.at, kFadeMs);  // the pause comes after the four fades in

        for (size_t b = 0; b < 4; ++b) {
            const Picture& p = kPictures[b];
            const int x = c.at[b][0], y = c.at[b][1];
            // Origin, neighbour and far corner prove place and size together; the pixels just
            // outside on the left and right must still be background.
            EXPECT_EQ(h.pixel(x, y), p.corner) << "block " << b + 1;
            EXPECT_EQ(h.pixel(x + 1, y), p.colour) << "block " << b + 1;
            EXPECT_EQ(h.pixel(x + p.width - 1, y + p.height - 1), p.colour) << "block " << b + 1;
            EXPECT_EQ(h.pixel(x - 1, y), 0) << "block " << b + 1;
            EXPECT_EQ(h.pixel(x + p.width, y + p.height - 1), 0) << "block " << b + 1;
        }
        // The maker's mark: white, in the free corner at the bottom left.
        const int maxY = c.mode == graph::VGAHi ? 479 : 349;
        // Any white pixel in the box will do. For 480 lines it spans rows 449 to 460 and columns 2
        // to 179, which ends short of the fourth block at column 188.
        bool mark = false;
        for (int y = maxY - 30; y < maxY - 30 + 12; ++y)
            for (int x = 2; x < 180; ++x) mark = mark || h.pixel(x, y) == 15;
        EXPECT_TRUE(mark);

        // Only the four picture colours are lit, at the program's own colours.
        for (int16_t i = 0; i < 16; ++i) {
            // 2, 9 and 12 come from the picture blocks, 15 from the mark. The other colours must
            // be black during the pause.
            const bool lit = i == 2 || i == 9 || i == 12 || i == 15;
            const Dac d = h.dac[static_cast<size_t>(i)];
            const PaletteColour want = lit ? PaletteTable[static_cast<size_t>(i)] : PaletteColour{0, 0, 0};
            EXPECT_EQ(d.r, want.red) << "colour " << i;
            EXPECT_EQ(d.g, want.green) << "colour " << i;
            EXPECT_EQ(d.b, want.blue) << "colour " << i;
        }
    }
}

// `file` turns the good picture file into the one for the case; nullopt means that no file is put
// on the drive.
struct NoPictureCase {
    const char* name;
    int16_t driver, mode;
    std::function<std::optional<std::string>(const std::string& good)> file;
    uint32_t heapLeft = 0;  // 0: plenty
    bool skipped = false;   // the splash asked to be left out
};

TEST_F(SplashTest, NoPictureNoFadesNoTime) {
    const std::string good = pictureFile();
    const NoPictureCase cases[] = {
        {"no file", graph::VGA, graph::VGAHi, [](const std::string&) { return std::nullopt; }},
        {"the CGA screen", graph::CGA, graph::CGAHi, [](const std::string& g) { return g; }},
        {"a 640 x 200 VGA mode", graph::VGA, graph::VGALo, [](const std::string& g) { return g; }},
        {"short in the last block", graph::VGA, graph::VGAHi,
         [](const std::string& g) { return g.substr(0, g.size() - 1); }},
        {"short in the first block", graph::VGA, graph::VGAHi, [](const std::string& g) { return g.substr(0, 100); }},
        {"empty", graph::VGA, graph::VGAHi, [](const std::string&) { return std::string(); }},
        {"a block claiming more than it holds", graph::VGA, graph::VGAHi,
         [](const std::string& g) {
             std::string bad = g;
             // 15054 + 4142 = 19196 is where block 3 starts, and its height word follows two bytes
             // later. The header stores height minus one, so 33 rows are kept as 32 and 33 claims
             // 34.
             bad[15054 + 4142 + 2] = 33;  // block 3 one row higher than its bytes
             return bad;
         }},
        {"no room on the heap", graph::VGA, graph::VGAHi, [](const std::string& g) { return g; }, 10000},
        {"skipped with a good file", graph::VGA, graph::VGAHi, [](const std::string& g) { return g; }, 0, true},
    };
    for (const NoPictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        graph::resetGraph();
        // A new drive for each case, so that the file of the case before cannot be found.
        drive_ = std::make_shared<dos::MemoryDrive>();
        dos::mountDrive('C', drive_);
        holds_.clear();
        std::optional<std::string> file = c.file(good);
        if (c.heapLeft) {
            openGraphics(c.driver, c.mode);
            // Takes all but `heapLeft` bytes of the largest free block, measured with graphics
            // open as it will be during the splash. The 10000 bytes left are fewer than the 15054
            // of the first picture block.
            dos::heap().getMem(dos::heap().maxAvail() - c.heapLeft);
            graph::CloseGraph();
        }
        setSplashSkipped(c.skipped);
        splash(c.driver, c.mode, file);
        // The flag outlives the call and would skip the splash in later cases.
        setSplashSkipped(false);
        // Zero means that not a single delay was made, neither fade nor pause.
        EXPECT_EQ(clock_->clock, 0u);
        EXPECT_TRUE(holds_.empty());
        // Gives back the memory taken above to make the heap small.
        dos::heap().reset(1'000'000);
    }
}

// A skip asked for while the picture fades in (a map given to open) ends
// the splash once that colour's fade is done: no pause, no fades out, and
// back in text mode.
TEST_F(SplashTest, SkipAskedMeanwhileEndsItAtTheNextStep) {
    // Replaces the hook of the fixture, so no pause is recorded here. The flag is set from the
    // very first fade step on.
    clock_->onSleep = [](uint32_t) { setSplashSkipped(true); };
    splash(graph::VGA, graph::VGAHi, pictureFile());
    setSplashSkipped(false);
    // The first fade still runs its full 7680 / 4 = 1920 ms although the skip came at its first
    // step.
    EXPECT_EQ(clock_->clock, kFadeMs / 4);
}

}  // namespace
}  // namespace kv::test
