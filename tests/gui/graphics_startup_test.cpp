/*
 * Checks how the program enters graphics mode and what it does there: choosing a driver from the
 * command line, reporting failures, setting fill patterns, fading the palette and writing printer
 * buffer records. The fixture registers the built-in drivers and fonts, so a test sets the adapter
 * and command line and then calls InitGraphics. The fade tests swap in a machine whose clock
 * records one DAC register at every pause, which turns a fade into a list of colours to compare.
 */
#include "gui/graphics_startup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dos/files.h"
#include "dos/heap.h"
#include "dos/memory_drive.h"
#include "fixture.h"
#include "graph/graph.h"

namespace kv::gui::test {
namespace {

namespace g = graph;

class GraphicsStartupTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        g::resetGraph();
        g::setDetectedAdapter(g::Adapter::VGA);
        RegisterBuiltInGraphics();
        RegisterBuiltInFonts();
    }
    void TearDown() override {
        g::resetGraph();
        // Some tests end with a CGA adapter selected, and this keeps that choice from reaching the
        // next test in the program.
        g::setDetectedAdapter(g::Adapter::VGA);
        GuiTest::TearDown();
    }

    // The run's exit status when `f` stops the program, -1 when it returns.
    template <typename F>
    static int statusOf(F f) {
        try {
            f();
        } catch (const RunEnded& e) {
            return e.status;
        }
        return -1;
    }
};

// A switch counts only as a whole parameter: /CGA begins like /C but still gives the detected VGA.
// With /E followed by /C the result is CGA.
TEST_F(GraphicsStartupTest, SwitchesChooseTheDriverWholeAndWithoutCase) {
    struct Case {
        std::vector<std::string> params;
        int16_t driver, mode;
    };
    const Case cases[] = {
        {{}, g::VGA, g::VGAHi},
        {{"/c"}, g::CGA, g::CGAHi},
        {{"/C"}, g::CGA, g::CGAHi},
        {{"/e"}, g::EGA, g::EGAHi},
        {{"/CGA"}, g::VGA, g::VGAHi},
        {{"/E", "/C"}, g::CGA, g::CGAHi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.empty() ? "no switch" : c.params[0]);
        dos::setCommandLine(c.params);
        EXPECT_EQ(InitGraphics(), 0);
        EXPECT_EQ(GraphDriver(), c.driver);
        EXPECT_EQ(GraphMode(), c.mode);
        EXPECT_TRUE(machine().video.graphics());
        g::CloseGraph();
    }
    // stdout_ gathers output over all the rounds, so one check proves that no successful start
    // rang the error box's bell.
    EXPECT_EQ(bells(), 0);
}

TEST_F(GraphicsStartupTest, FailureShowsTheErrorBoxAndReturnsTheCode) {
    struct Case {
        const char* name;
        g::Adapter adapter;
        std::vector<std::string> params;
        int16_t code;
        const char* text;
    };
    const Case cases[] = {
        {"no adapter", g::Adapter::None, {}, g::grNotDetected, "Graphics hardware not detected"},
        // Only a lack of memory stops the program outright; a forced driver
        // the adapter cannot run is reported like any other failure.
        {"EGA forced on a CGA", g::Adapter::CGA, {"/E"}, g::grNotDetected, "Graphics hardware not detected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stdout_.clear();
        g::setDetectedAdapter(c.adapter);
        dos::setCommandLine(c.params);
        std::string boxLine1, boxLine2;
        uint8_t boxAttr = 0;
        // The box is gone when InitGraphics returns, so its two lines and its colour are copied
        // while it waits for the key.
        whileWaiting([&] {
            boxLine1 = crt::textAt(1, 11, 80);
            boxLine2 = crt::textAt(1, 12, 80);
            boxAttr = crt::cellAt(40, 11).attr;
        });
        push({ch('x')});
        EXPECT_EQ(InitGraphics(), c.code);
        EXPECT_EQ(GraphDriver(), c.code);
        EXPECT_NE(boxLine1.find("Error in graphics initialisation"), std::string::npos) << boxLine1;
        EXPECT_NE(boxLine2.find(c.text), std::string::npos) << boxLine2;
        EXPECT_EQ(boxAttr, crt::attr(crt::Red, crt::LightGray));
        EXPECT_EQ(stdout_, "\a");  // the box's bell and nothing else
        EXPECT_EQ(BoxShownFlag(), 0);
    }
}

TEST_F(GraphicsStartupTest, ForcedDriverWithoutHeapStopsWithTwoLines) {
    for (const char* sw : {"/C", "/E"}) {
        SCOPED_TRACE(sw);
        stdout_.clear();
        dos::heap().reset(1000);
        dos::setCommandLine({sw});
        // Status 0 means the program stopped; had InitGraphics merely returned its error, statusOf
        // would give -1.
        EXPECT_EQ(statusOf([] { InitGraphics(); }), 0);
        EXPECT_EQ(stdout_, "Insufficient heap memory to allocate graphics grdr.\nTerminating\n");
    }
}

TEST_F(GraphicsStartupTest, RefusedRegistrationNamesTheComponentAndStopsWithOne) {
    // A font is offered as a driver and then a driver as a font, so both are refused. The second
    // argument is only the label that opens the message.
    EXPECT_EQ(statusOf([] { registerDriverOrStop(&g::TriplexFontProc, "CGA"); }), 1);
    EXPECT_EQ(statusOf([] { registerFontOrStop(&g::EGAVGADriverProc, "Small"); }), 1);
    EXPECT_EQ(stdout_, "CGA: Invalid device driver file\nSmall: Invalid font file\n");
    EXPECT_EQ(statusOf([] { RegisterBuiltInGraphics(), RegisterBuiltInFonts(); }), -1);
}

TEST_F(GraphicsStartupTest, ProgramFillSelectsOnlyTheUserPatterns) {
    FillPatternSet()[12] = {1, 2, 3, 4, 5, 6, 7, 8};
    FillPatternSet()[48] = {0x80, 0x40, 0x20, 0x10, 8, 4, 2, 1};
    struct Case {
        const char* name;
        g::Adapter adapter;
        int16_t fill;
        uint16_t colour;
        int16_t result;
        uint16_t wantPattern, wantColour;  // the fill settings afterwards
    };
    // Fills 12 to 48 are accepted and give 0; a number outside comes back unchanged as the result
    // and leaves the fill settings alone. Colours are clamped, not masked: 200 becomes 15 on the
    // VGA, where its low four bits would give 8, and 1 on the two-colour CGA screen.
    const Case cases[] = {
        {"11 is a standard fill", g::Adapter::VGA, 11, 4, 11, g::SolidFill, 9},
        {"49 is out of range", g::Adapter::VGA, 49, 4, 49, g::SolidFill, 9},
        {"negative", g::Adapter::VGA, -1, 4, -1, g::SolidFill, 9},
        {"first user pattern", g::Adapter::VGA, 12, 4, 0, g::UserFill, 4},
        {"last user pattern", g::Adapter::VGA, 48, 7, 0, g::UserFill, 7},
        {"colour above the screen's", g::Adapter::VGA, 12, 200, 0, g::UserFill, 15},
        {"two-colour screen", g::Adapter::CGA, 20, 200, 0, g::UserFill, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g::setDetectedAdapter(c.adapter);
        ASSERT_EQ(InitGraphics(), 0);
        // A known starting style, with a colour no case asks for, lets a refused fill show as
        // solid and 9 still in place.
        g::SetFillStyle(g::SolidFill, 9);
        EXPECT_EQ(SetProgramFill(c.fill, c.colour), c.result);
        g::FillSettingsType fs;
        g::GetFillSettings(fs);
        EXPECT_EQ(fs.pattern, c.wantPattern);
        EXPECT_EQ(fs.color, c.wantColour);
        if (c.result == 0) {
            g::FillPatternType got;
            g::GetFillPattern(got);
            EXPECT_EQ(got, FillPatternSet()[static_cast<size_t>(c.fill)]);
        }
        g::CloseGraph();
    }
}

// A clock that notes what one DAC register holds at every pause.
class RecordingBackend : public Backend {
public:
    explicit RecordingBackend(int reg, std::vector<Dac>* seen) : reg_(reg), seen_(seen) {}
    void pump(bool) override {}
    void present() override {}
    uint64_t now() override { return clock_; }
    // No real time passes: the clock jumps by the requested milliseconds, so now() is exactly the
    // sum of the pauses.
    void sleep(uint32_t ms) override {
        clock_ += ms;
        seen_->push_back(machine().video.dac[static_cast<size_t>(reg_)]);
    }
    void speaker(uint32_t) override {}

private:
    int reg_;
    std::vector<Dac>* seen_;
    uint64_t clock_ = 0;
};

class FadeTest : public GraphicsStartupTest {
protected:
    void watch(int reg) {
        installMachine(std::make_unique<Machine>(std::make_unique<RecordingBackend>(reg, &seen_)));
        ASSERT_EQ(InitGraphics(), 0);
        // Samples from the start of graphics are dropped here, but the clock keeps its value, so
        // the exact times in the tests also rely on InitGraphics not pausing.
        seen_.clear();
    }
    static Dac dac(int reg) { return machine().video.dac[static_cast<size_t>(reg)]; }
    static Dac tableColour(int entry) {
        const PaletteColour& c = PaletteTable[static_cast<size_t>(entry)];
        return Dac{c.red, c.green, c.blue};
    }
    static bool same(Dac a, Dac b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
    std::vector<Dac> seen_;
};

// Sample n is taken at level n, from 0 to 63, and each component is the smaller of the level and
// its target. For blue 28, level 10 gives 10 and level 40 gives 28.
TEST_F(FadeTest, FadeInRisesOneStepALevelAndHoldsTheTarget) {
    watch(1);  // (0, 0, 28)
    FadeInColour(1, 30);
    EXPECT_EQ(machine().now(), 64u * 30u);
    ASSERT_EQ(seen_.size(), 64u);
    for (size_t level = 0; level < seen_.size(); ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(seen_[level].b, std::min<size_t>(level, 28));
        EXPECT_EQ(seen_[level].r, 0);
        EXPECT_EQ(seen_[level].g, 0);
    }
}

// Levels run down from 63, so sample i belongs to level 63 - i. Sample 35 is level 28 and still
// shows the full colour; at sample 36 red drops to 27, and by sample 46 green has joined it at 17.
TEST_F(FadeTest, FadeOutHoldsTheTargetUntilTheLevelFallsBelowIt) {
    watch(6);  // (28, 18, 0)
    FadeOutColour(6, 5);
    EXPECT_EQ(machine().now(), 64u * 5u);
    ASSERT_EQ(seen_.size(), 64u);
    EXPECT_TRUE(same(seen_[63 - 28], Dac{28, 18, 0}));
    EXPECT_TRUE(same(seen_[63 - 27], Dac{27, 18, 0}));
    EXPECT_TRUE(same(seen_[63 - 17], Dac{17, 17, 0}));
    EXPECT_TRUE(same(seen_[63], Dac{0, 0, 0}));
}

TEST_F(FadeTest, NoPauseWithoutADelayAndTheFadeEndsAtTheTableColour) {
    watch(15);
    for (int16_t delay : {0, -30}) {
        // Black first, so the table colour can only have come from the fade.
        BlackOutPalette();
        FadeInColour(14, delay);
        EXPECT_TRUE(same(dac(14), tableColour(14)));
    }
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(machine().now(), 0u);
    FadeInColour(16, 10);  // no such entry: nothing happens
    FadeOutColour(-1, 10);
    EXPECT_TRUE(seen_.empty());
}

TEST_F(FadeTest, BlackOutAndRestoreCoverAllSixteenColours) {
    watch(0);
    BlackOutPalette();
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(same(dac(i), Dac{})) << i;
    RestorePalette();
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(same(dac(i), tableColour(i))) << i;
    // The loops compare against the table itself; these two fixed colours also pin down the
    // table's own values.
    EXPECT_TRUE(same(dac(8), Dac{52, 52, 52}));
    EXPECT_TRUE(same(dac(5), Dac{44, 0, 63}));
}

// Each record takes 7 bytes: the byte 2, then segment, offset and size as words with the low byte
// first. Size 0x1234 is therefore stored as 34 12 at byte 5, and the second record's size sits at
// byte 7 + 5 = 12.
TEST_F(GraphicsStartupTest, PrinterBufferRecordsAreAppendedToTheHandOverFile) {
    auto drive = std::make_shared<dos::MemoryDrive>();
    dos::mountDrive('C', drive);
    dos::Heap& heap = dos::heap();
    void* first = heap.getMem(0x1234);
    void* second = heap.getMem(0xFFFF);
    EXPECT_FALSE(RegisterPrinterBuffer(first, 100));  // no file yet
    drive->addFile("BGICNF.$$$", "old");
    ASSERT_TRUE(CreatePrinterBufferFile());
    EXPECT_EQ(drive->content("BGICNF.$$$"), std::string());
    ASSERT_TRUE(RegisterPrinterBuffer(first, 0x1234));
    ASSERT_TRUE(RegisterPrinterBuffer(second, 0xFFFF));
    // Only a block of the machine's heap has an address to hand over.
    EXPECT_FALSE(RegisterPrinterBuffer(this, 10));
    const std::string file = *drive->content("BGICNF.$$$");
    ASSERT_EQ(file.size(), 14u);
    auto word = [&](size_t at) { return uint32_t{uint8_t(file[at])} | uint32_t{uint8_t(file[at + 1])} << 8; };
    const void* blocks[] = {first, second};
    for (size_t r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(file[r * 7], 2);
        EXPECT_EQ(word(r * 7 + 1) * 16 + word(r * 7 + 3), *heap.addressOf(blocks[r]));
        // An offset below 16 makes the pair unique: address 0x12345 is 0x1234:0x0005.
        EXPECT_LT(word(r * 7 + 3), 16u);  // normalised
    }
    EXPECT_EQ(file.substr(5, 2), "\x34\x12");
    EXPECT_EQ(file.substr(12, 2), "\xFF\xFF");
}

}  // namespace
}  // namespace kv::gui::test
