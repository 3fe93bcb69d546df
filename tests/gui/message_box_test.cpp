/*
 * Checks the message boxes: how a text is split and framed, which colours and prompt each kind
 * shows, what removal puts back, and which keys answer a question. ShowPleaseWait returns with its
 * box still up, so the screen can be read directly; the other faces wait for a key and then remove
 * their box, so the key is queued beforehand and whileWaiting looks at the screen. Table-driven
 * tests that draw boxes call SetUp and TearDown around each case, so no box, key or bell carries
 * over.
 */
#include <string>
#include <vector>

#include "fixture.h"

namespace kv::gui::test {
namespace {

const std::string kBreak(1, kBreakLine), kBreakBlink(1, kBreakLineBlink);
std::string run(int n, char c) { return std::string(static_cast<size_t>(n), c); }

std::string trim(std::string s) {
    // On an all-blank string find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

class MessageBoxTest : public GuiTest {};

// --- splitting and geometry ---------------------------------------------------

struct GeometryCase {
    const char* name;
    std::string message;
    std::string first, second;
    bool blink;
    int bells;   // from the split (ShowPleaseWait itself is silent)
    // Lines are padded to an even length and the frame is 4 columns wider, at least 20. With 49
    // characters: 50 + 4 = 54 columns, starting at (80 - 54) / 2 + 1 = 14 and ending at 67.
    int x1, x2;  // frame columns
};

// An explicit break is looked for first, 254 before 253; a resulting line over 70 characters is
// cut to 68 plus dots without a bell. Without a break, up to 70 characters stay on one line, and
// longer text splits at a space, which counts at position 20 but not at 19 or 71. Failing that, it
// is cut to 70 plus dots and rings.
TEST_F(MessageBoxTest, SplitsAndPlacesTheBox) {
    const std::string gfx = "Error in graphics initialisation", bgi = "Graphics hardware not detected";
    const std::vector<GeometryCase> cases = {
        {"empty: smallest box", "", "", "", false, 0, 31, 50},
        {"short", "abc", "abc", "", false, 0, 31, 50},
        {"254 splits", gfx + kBreak + bgi, gfx, bgi, false, 0, 23, 58},
        {"253 splits and blinks", gfx + kBreakBlink + bgi, gfx, bgi, true, 0, 23, 58},
        {"first 254 wins over 253", "a" + kBreakBlink + "b" + kBreak + "c", "a" + kBreakBlink + "b", "c", false, 0,
         31, 50},
        {"70 characters fit", run(70, 'x'), run(70, 'x'), "", false, 0, 4, 77},
        {"71, space at 50", run(49, 'a') + " " + run(21, 'b'), run(49, 'a'), run(21, 'b'), false, 0, 14, 67},
        {"space at 20 splits", run(19, 'a') + " " + run(60, 'b'), run(19, 'a'), run(60, 'b'), false, 0, 9, 72},
        {"space at 19 is too early", run(18, 'a') + " " + run(60, 'b'),
         run(18, 'a') + " " + run(51, 'b') + "...", "", false, 1, 2, 79},
        {"space at 71 is too late", run(70, 'a') + " bbbbb", run(70, 'a') + "...", "", false, 1, 2, 79},
        {"80 without spaces", run(80, 'x'), run(70, 'x') + "...", "", false, 1, 2, 79},
        {"explicit line over 70 cut", run(75, 'x') + kBreak + "ab", run(68, 'x') + "...", "ab", false, 0, 3, 78},
        {"explicit second line cut", "ab" + kBreakBlink + run(200, 'y'), "ab", run(68, 'y') + "...", true, 0, 3,
         78},
        {"long second line of a split cut", run(30, 'a') + " " + run(100, 'b'), run(30, 'a'), run(68, 'b') + "...",
         false, 0, 3, 78},
    };
    const crt::FrameChars frame = crt::frameChars(crt::BoxStyle::SingleShadow);
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const BoxLines lines = SplitBoxMessage(c.message);
        EXPECT_EQ(lines.first, c.first);
        EXPECT_EQ(lines.second, c.second);
        EXPECT_EQ(lines.blink, c.blink);
        EXPECT_EQ(lines.bell, c.bells > 0);

        paintPattern();
        const Screen before = screen();
        ShowPleaseWait(c.message);
        EXPECT_EQ(BoxShownFlag(), 1);
        EXPECT_EQ(bells(), c.bells);
        EXPECT_EQ(crt::cellAt(c.x1, 9).ch, frame.topLeft);
        EXPECT_EQ(crt::cellAt(c.x2, 15).ch, frame.bottomRight);
        // The copied screen is row-major from 0, so column x, row y is at (y - 1) * 80 + x - 1.
        // Even the widest frame starts at column 2, which leaves a column to its left to compare.
        EXPECT_EQ(crt::cellAt(c.x1 - 1, 12).ch, before[11 * 80 + c.x1 - 2].ch) << "left of the box";
        EXPECT_EQ(crt::cellAt(c.x1, 8).ch, before[7 * 80 + c.x1 - 1].ch) << "above the box";
        const int inside = c.x2 - c.x1 - 1;
        EXPECT_EQ(trim(crt::textAt(c.x1 + 1, 11, inside)), c.first);
        EXPECT_EQ(trim(crt::textAt(c.x1 + 1, 12, inside)), c.second);
        EXPECT_EQ(crt::textAt(c.x1 + 1, 13, inside), AlignCentre("Please Wait ", inside, ' '));
        EXPECT_EQ(crt::textWindow(), (crt::TextWindow{c.x1 + 1, 10, c.x2 - 1, 14}));
        TearDown();
    }
}

TEST_F(MessageBoxTest, LinesAreEvenedThenCentred) {
    ShowPleaseWait("abc");
    // "abc" becomes "abc " and sits in the middle of the 18 columns inside the frame.
    EXPECT_EQ(crt::textAt(32, 11, 18), "       abc        ");
    EXPECT_EQ(crt::textAt(32, 12, 18), run(18, ' '));
    // The 11 characters are padded to 12, so (18 - 12) / 2 = 3 blanks come before them and 4
    // after.
    EXPECT_EQ(crt::textAt(32, 13, 18), "   Please Wait    ");
}

// --- faces: colours, prompt, bells, blinking -----------------------------------

struct FaceCase {
    const char* name;
    // A plain function pointer, which only lambdas without captures convert to; the text they show
    // is therefore a static.
    void (*show)();
    std::vector<std::string> params;
    uint8_t videoMode;
    const char* prompt;
    // In a text attribute bits 4 to 6 are the background and bit 7 is blinking: 0x74 is red on
    // light gray, and a blinking 0x72 becomes 0xF2. Only the prompt blinks.
    uint8_t boxAttr, lineAttr, promptAttr;
    int bells;
};

TEST_F(MessageBoxTest, FacesColoursAndBlink) {
    const std::string blinking = "Reading" + kBreakBlink + "maps";
    static std::string message;
    const std::vector<FaceCase> cases = {
        {"error", [] { ShowError(message); }, {}, 3, "Press any key", 0x74, 0x74, 0x74, 1},
        {"notice", [] { ShowNotice(message); }, {}, 3, "Press any key", 0x71, 0x71, 0x71, 1},
        {"question", [] { AskYesNo(message); }, {}, 3, "Press Y or N", 0x76, 0x76, 0x76, 1},
        {"please wait", [] { ShowPleaseWait(message); }, {}, 3, "Please Wait", 0x72, 0x72, 0x72, 0},
        {"253 blinks", [] { ShowPleaseWait(message + kBreakBlink + "b"); }, {}, 3, "Please Wait", 0x72, 0x72, 0xF2,
         0},
        {"253 blinks the question", [] { AskYesNo(message + kBreakBlink + "b"); }, {"/x"}, 3, "Press Y or N", 0x76,
         0x76, 0xF6, 1},
        {"254 does not blink", [] { ShowPleaseWait(message + kBreak + "b"); }, {}, 3, "Please Wait", 0x72, 0x72,
         0x72, 0},
        {"/m: no blink", [] { ShowPleaseWait(message + kBreakBlink + "b"); }, {"/SVGA", "/m"}, 3, "Please Wait",
         0x72, 0x72, 0x72, 0},
        {"/M: no blink", [] { ShowError(message + kBreakBlink + "b"); }, {"/M"}, 3, "Press any key", 0x74, 0x74,
         0x74, 1},
        // A monochrome screen keeps the console's attribute for the lines and never blinks.
        {"monochrome", [] { ShowPleaseWait(message + kBreakBlink + "b"); }, {}, 7, "Please Wait", 0x72, 0x07, 0x07,
         0},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        message = "Disk error";
        dos::setCommandLine(c.params);
        readMessageBoxSwitches();
        machine().video.mode = c.videoMode;
        Screen shown{};
        whileWaiting([&] { shown = screen(); });
        push({ch('y')});  // ends any face that waits
        c.show();
        // ShowPleaseWait leaves the queued key alone, and its box is still on screen. A face that
        // waited has used the key, and its screen was captured by the hook.
        if (machine().keysBuffered() != 0) shown = screen();  // a face that does not wait
        const TextCell corner = shown[8 * 80 + 30];           // (31, 9)
        const TextCell line = shown[10 * 80 + 39];            // (40, 11)
        const TextCell prompt = shown[12 * 80 + 39];          // (40, 13)
        EXPECT_EQ(corner.attr, c.boxAttr);
        EXPECT_EQ(line.attr, c.lineAttr);
        EXPECT_EQ(prompt.attr, c.promptAttr);
        std::string promptRow;
        for (int col = 32; col <= 49; ++col) promptRow += static_cast<char>(shown[12 * 80 + col - 1].ch);
        EXPECT_EQ(trim(promptRow), c.prompt);
        EXPECT_EQ(bells(), c.bells);
        TearDown();
    }
}

// The flag is 1 unless a parameter is exactly /m in either case, in first or later place; /mono, m
// and /m with a trailing blank do not count.
TEST_F(MessageBoxTest, ColourTextFlagFromTheCommandLine) {
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{}, 1}, {{"/m"}, 0}, {{"/M"}, 0}, {{"/SVGA", "/m"}, 0}, {{"/mono"}, 1}, {{"m"}, 1}, {{"/m "}, 1},
    };
    for (const auto& [params, flag] : cases) {
        SCOPED_TRACE(params.empty() ? "none" : params.back());
        dos::setCommandLine(params);
        readMessageBoxSwitches();
        EXPECT_EQ(ColourTextFlag(), flag);
    }
}

// --- removing the box --------------------------------------------------------

TEST_F(MessageBoxTest, RemoveBoxPutsEverythingBack) {
    paintPattern();
    // Window, cursor and colour are moved away from their defaults, so a removal that merely reset
    // them would fail the checks below.
    crt::window(5, 3, 60, 20);
    crt::gotoXYAbs(7, 4);
    crt::setTextAttr(0x1E);
    const Screen before = screen();

    ShowPleaseWait("Loading" + kBreakBlink + "the map");
    EXPECT_FALSE(sameScreen(screen(), before));
    EXPECT_NE(crt::textWindow(), (crt::TextWindow{5, 3, 60, 20}));
    ShowPleaseWait("A second box replaces the first one");  // removes the first before opening
    // Had the second box saved the screen with the first still up, the single RemoveBox below
    // could not bring the pattern back.
    EXPECT_EQ(crt::openWindowCount(), 1);

    RemoveBox();
    EXPECT_EQ(BoxShownFlag(), 0);
    EXPECT_TRUE(sameScreen(screen(), before));
    EXPECT_EQ(crt::textWindow(), (crt::TextWindow{5, 3, 60, 20}));
    EXPECT_EQ(crt::whereXAbs(), 7);
    EXPECT_EQ(crt::whereYAbs(), 4);
    EXPECT_EQ(crt::textAttr(), 0x1E);

    // A second RemoveBox leaves alone whatever was opened since.
    crt::openWindow(1, 1, 10, 5, 0x1F, crt::BoxStyle::Single);
    const Screen withOther = screen();
    // The flag is already 0, so this must not close the window that is now on top.
    RemoveBox();
    EXPECT_EQ(crt::openWindowCount(), 1);
    EXPECT_TRUE(sameScreen(screen(), withOther));
    EXPECT_EQ(crt::textAttr(), 0x1E);
}

TEST_F(MessageBoxTest, WaitingFacesRemoveTheirBox) {
    paintPattern();
    crt::gotoXYAbs(3, 22);
    const Screen before = screen();
    push({ch('a'), ch('b')});
    ShowError("Cannot open file");
    EXPECT_EQ(machine().keysBuffered(), 1u) << "one key read";
    EXPECT_EQ(BoxShownFlag(), 0);
    EXPECT_TRUE(sameScreen(screen(), before));
    EXPECT_EQ(crt::whereXAbs(), 3);
    EXPECT_EQ(crt::whereYAbs(), 22);
    EXPECT_EQ(crt::textWindow(), crt::TextWindow{});
    EXPECT_EQ(crt::textAttr(), 0x07);
}

TEST_F(MessageBoxTest, NoRoomToSaveTheScreenStillShowsTheMessage) {
    // Even the smallest box covers 20 x 7 cells, 280 bytes with their attributes, so 100 bytes
    // cannot hold what lies beneath.
    dos::heap().reset(100);
    push({ch('a')});
    std::string seen;
    whileWaiting([&] { seen = crt::textAt(32, 11, 18); });
    ShowError("Out of memory");
    EXPECT_EQ(trim(seen), "Out of memory");
    EXPECT_EQ(BoxShownFlag(), 0);
    EXPECT_EQ(crt::textWindow(), crt::TextWindow{});
}

// --- questions -----------------------------------------------------------------

TEST_F(MessageBoxTest, AskTakesOnlyItsTwoKeysInEitherCase) {
    struct Case {
        const char* name;
        Keys keys;
        char first, second;
        char answer;
        // Keys still queued after the answer: in the long case five keys are ignored, N answers
        // and the y behind it stays.
        size_t left;
    } cases[] = {
        {"y", {ch('y')}, 'Y', 'N', 'Y', 0},
        {"n", {ch('n')}, 'Y', 'N', 'N', 0},
        {"upper case", {ch('Y')}, 'Y', 'N', 'Y', 0},
        {"others ignored", {kEsc, ch('x'), kEnter, ch(' '), kF1, ch('N'), ch('y')}, 'Y', 'N', 'N', 1},
        {"other pair", {ch('y'), ch('b')}, 'A', 'B', 'B', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        push(c.keys);
        // AskYesNo covers the Y and N pair; the last case goes through AskKey and shows that y
        // means nothing when the pair is A and B.
        const char answer = c.first == 'Y' ? AskYesNo("Exit System?") : AskKey("Which?", c.first, c.second);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(machine().keysBuffered(), c.left);
        EXPECT_EQ(bells(), 1) << "one bell, none for ignored keys";
        EXPECT_TRUE(tones().empty());
        EXPECT_EQ(BoxShownFlag(), 0);
        TearDown();
    }
}

// Zero and negative counts ring nothing. stdout_ is cleared for each count but the sound log is
// not, so it ends with 1 + 3 = 4 events.
TEST_F(MessageBoxTest, BeepRingsCountTimes) {
    for (const auto& [count, rung] : std::vector<std::pair<int16_t, int>>{{-1, 0}, {0, 0}, {1, 1}, {3, 3}}) {
        stdout_.clear();
        Beep(count);
        EXPECT_EQ(bells(), rung) << count;
    }
    EXPECT_EQ(machine().soundEvents().size(), 4u) << "each bell is logged";
}

}  // namespace
}  // namespace kv::gui::test
