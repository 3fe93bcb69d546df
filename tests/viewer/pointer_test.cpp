/*
 * Checks the pointer the program draws by comparing the whole screen of a simulated machine with a
 * frame computed here. The fixture opens a VGA screen, fills it with a pattern and keeps a copy;
 * the expected screen is that copy with a text picture of the arrow laid over it. Tests steer the
 * pointer by its position, the simulated mouse or the Shift keys, call show, hide, poll or reset,
 * then compare pixels, pointer state, heap use and the machine's drawing count. Pointer, heap and
 * machine are shared globals, so SetUp rebuilds them in order, and a test calls start before it
 * shows the pointer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "graph/graph.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mouse/mouse.h"
#include "support/fresh_program.h"

namespace kv {
namespace {

namespace g = kv::graph;

// The arrow as it must look: B black, W the highest colour, . the map.
const char* const kArrowPicture[16] = {
    "BB..............", "BWB.............", "BWWB............", "BWWWB...........",
    "BWWWWB..........", "BWWWWWB.........", "BWWWWWWB........", "BWWWWWWWB.......",
    "BWWWWWWWWB......", "BWWWWWBBBBB.....", "BWWBWWB.........", "BWB.BWWB........",
    "BB..BWWB........", ".....BWWB.......", ".....BWWB.......", "......BBB.......",
};

using Frame = std::vector<uint8_t>;

// Holds the pristine screen in `map`, against which expected frames are built. maxX and maxY are
// read once in SetUp, so the pixel helpers fit the 640 by 480 mode opened there; a test that
// enters another mode must not rely on them.
class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        installMachine(makeBareMachine());
        // Images an earlier test may have left are given up before the heap is reset, so the
        // pointer does not go on holding blocks of a heap that has started over.
        releasePointerImages();
        mouse::resetMouseModule();
        dos::heap().reset(200000);
        g::resetGraph();
        // The adapter has to be chosen before InitGraph opens the driver. The ASSERT ends SetUp on
        // failure, before maxX and maxY are read from a screen that is not there.
        g::setDetectedAdapter(g::Adapter::VGA);
        int16_t driver = g::VGA, mode = g::VGAHi;
        g::InitGraph(driver, mode, "");
        ASSERT_EQ(g::GraphResult(), g::grOk);
        maxX = g::GetMaxX();
        maxY = g::GetMaxY();
        paintMap();
    }
    void TearDown() override {
        // The pointer's images live in global state and outlast the fixture, so they are handed
        // back here and not left to the next test.
        releasePointerImages();
        g::resetGraph();
    }

    // A busy "map" of colours 1 to 7, so that a misplaced pixel shows.
    void paintMap() {
        // Neighbours differ: a step right adds 3 and a step down adds 5, modulo 7. At (0, 0) the
        // colour is 1, at (1, 0) it is 4 and at (0, 1) it is 6. Neither 0 nor 15 occurs, so no map
        // pixel can pass for a part of the arrow.
        Frame& f = frame();
        for (int y = 0; y <= maxY; ++y)
            for (int x = 0; x <= maxX; ++x)
                f[static_cast<size_t>(y * (maxX + 1) + x)] = static_cast<uint8_t>(1 + (3 * x + 5 * y) % 7);
        map = f;
    }

    // What the main program does at start and the viewer on entry.
    void start(bool withMouse) {
        // Must be set before resetPointer, whose result the tests read back as mousePresent. The
        // pointer is left hidden at level -1, so a test still has to call showPointer to see the
        // arrow.
        machine().mouse.installed = withMouse;
        resetPointer();
        pointer().programDrawn = true;
    }
    // Changes the position and nothing else: the arrow stays where it was drawn until the next
    // showPointer or pollPointer. The values are not limited, which lets tests place the pointer
    // far off the screen.
    void moveTo(int16_t x, int16_t y) {  // as the key hook steers it, without a mouse
        pointer().x = x;
        pointer().y = y;
    }

    static Frame& frame() { return machine().video.frame; }
    uint8_t& at(int x, int y) { return frame()[static_cast<size_t>(y * (maxX + 1) + x)]; }

    // The map with the arrow drawn for a pointer at (px, py): its corner is
    // one pixel right of and below the position (hot spot -1, -1).
    Frame withArrowAt(int px, int py) const {
        // Works on a copy, so `map` stays clean for later comparisons. With the pointer at (100,
        // 100), the picture's row 0, column 0 lands on (101, 101).
        Frame f = map;
        for (int r = 0; r < 16; ++r)
            for (int j = 0; j < 16; ++j) {
                // Pixels off the screen are skipped one by one, which gives the clipped arrow.
                // Without the test on sx, a pixel past the right edge would wrap to the start of
                // the next row in the flat frame.
                const long sx = long{px} + 1 + j, sy = long{py} + 1 + r;
                if (sx < 0 || sy < 0 || sx > maxX || sy > maxY) continue;
                const char c = kArrowPicture[r][j];
                // A dot in the picture falls through both tests and leaves the map's colour, so
                // the transparent part of the arrow is checked too.
                uint8_t& p = f[static_cast<size_t>(sy * (maxX + 1) + sx)];
                if (c == 'B') p = 0;
                if (c == 'W') p = 15;
            }
        return f;
    }

    // "" when the screen is as expected, else where it first differs.
    std::string differs(const Frame& expected) const {
        // Expects both frames to be the same size, which holds while the mode is the one SetUp
        // opened. An index is turned back into a position by the row length: with 640 pixels a
        // row, index 1283 is (3, 2).
        const Frame& f = machine().video.frame;
        for (size_t i = 0; i < f.size(); ++i)
            if (f[i] != expected[i])
                return "pixel (" + std::to_string(i % static_cast<size_t>(maxX + 1)) + ", " +
                       std::to_string(i / static_cast<size_t>(maxX + 1)) + ") is " + std::to_string(f[i]) +
                       ", expected " + std::to_string(expected[i]);
        return "";
    }

    // Heap bytes taken by the pointer's three 16 by 16 images. The size is rounded up to whole
    // granules before it is multiplied, since the images are separate blocks: with a granule of 8,
    // a size of 100 would count as 104, three times over.
    static uint32_t bufferBytes() {
        const uint32_t size = g::ImageSize(0, 0, 15, 15);
        return 3 * ((size + dos::Heap::kGranule - 1) / dos::Heap::kGranule * dos::Heap::kGranule);
    }

    int16_t maxX = 0, maxY = 0;
    Frame map;
};

// The corner sits one pixel beyond the position, which decides what stays visible. At maxX - 5 =
// 634 the arrow starts at column 635 and five columns show; at y = maxY - 1 just its top row
// shows; at x = maxX it starts at column 640 and nothing does.
TEST_F(PointerTest, ArrowIsDrawnClippedAndLeavesNoTrace) {
    struct Case {
        const char* name;
        int16_t x, y;
    } cases[] = {
        {"inside", 100, 100},
        {"across the bottom right corner", static_cast<int16_t>(maxX - 5), static_cast<int16_t>(maxY - 5)},
        {"across the top left corner", -8, -3},
        {"across the right edge", static_cast<int16_t>(maxX - 10), 200},
        {"across the bottom edge", 300, static_cast<int16_t>(maxY - 1)},
        {"just past the right edge", maxX, 100},
        {"wholly off to the right", static_cast<int16_t>(maxX + 40), 100},
        {"wholly off above", 100, -40},
        {"far off", -30000, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(false);
        moveTo(c.x, c.y);
        showPointer();
        EXPECT_EQ(differs(withArrowAt(c.x, c.y)), "");
        // A pointer counts as drawn even when the whole arrow is off the screen, so the following
        // move and hide take the same path as for a visible one.
        EXPECT_TRUE(pointer().drawn);

        moveTo(200, 150);  // back inside: where it was is restored exactly
        pollPointer();
        EXPECT_EQ(differs(withArrowAt(200, 150)), "");

        hidePointer();
        EXPECT_EQ(differs(map), "");
        resetPointer();
    }
}

// The steps build on one another, starting from the level of -1 that the reset leaves. A hide
// lowers the level by one without a floor in this range; a show raises it by one but stops at 0,
// so two shows at 0 are undone by a single hide.
TEST_F(PointerTest, HideAndShowNest) {
    start(false);
    moveTo(50, 60);
    enum Op { Hide, Show };
    struct Step {
        Op op;
        int16_t level;
        bool arrowShown;
    } steps[] = {
        {Hide, -2, false}, {Show, -1, true},   // a show draws even while the level stays below 0
        {Show, 0, true},   {Show, 0, true},    // drawn again in place
        {Hide, -1, false}, {Hide, -2, false}, {Hide, -3, false},
        {Show, -2, true},  {Hide, -3, false},  // the arrow a nested show drew is not left behind
        {Show, -2, true},  {Show, -1, true},   {Show, 0, true},  {Hide, -1, false},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        s.op == Hide ? hidePointer() : showPointer();
        EXPECT_EQ(pointer().hideLevel, s.level);
        EXPECT_EQ(pointer().drawn, s.arrowShown);
        EXPECT_EQ(differs(s.arrowShown ? withArrowAt(50, 60) : map), "");
    }
}

TEST_F(PointerTest, HidingAHiddenPointerErasesNothing) {
    start(false);
    moveTo(50, 60);
    hidePointer();  // at -1 right after the reset, nothing was ever drawn
    EXPECT_EQ(differs(map), "");

    showPointer();
    showPointer();
    hidePointer();
    EXPECT_EQ(pointer().hideLevel, -1);
    EXPECT_EQ(differs(map), "");
    // Pixel (52, 62) is row 1, column 1 of the arrow drawn at (50, 60). The map has colour 5
    // there, so a second hide that put the saved background back would turn the 15 into 5.
    at(52, 62) = 15;  // drawn over where the arrow was after it was erased
    const uint64_t draws = machine().drawCount();
    hidePointer();
    EXPECT_EQ(at(52, 62), 15);
    EXPECT_EQ(machine().drawCount(), draws);
}

// Both Shift keys together read as 2, not 3: the right one wins. Ctrl and Alt are in the table to
// show that other shift flags do not count as buttons.
TEST_F(PointerTest, ShiftKeysAreTheButtonsWithoutAMouse) {
    start(false);
    ASSERT_FALSE(pointer().mousePresent);
    struct Case {
        uint8_t flags;
        uint16_t buttons;
    } cases[] = {
        {0, 0}, {kLeftShift, 1}, {kRightShift, 2}, {kLeftShift | kRightShift, 2}, {kCtrl | kAlt, 0},
    };
    for (const Case& c : cases) {
        machine().shiftFlags = c.flags;
        pollPointer();
        EXPECT_EQ(pointer().buttons, c.buttons) << "shift flags " << int(c.flags);
    }
}

// Taps between two polls: each press is reported once, down for 50 ms of
// the machine's time, a second one after an up as long; a press still held
// when polled and a press that went with a typed key act as before.
TEST_F(PointerTest, ShiftTapsBetweenPollsAreEachSeenOnce) {
    struct Step {
        const char* host;  // d/u: left Shift down/up, D/U: right, w: 30 ms pass, k: a key is read
        uint16_t buttons;  // what the poll after it reports
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"one tap", {{"du", 1}, {"", 1}, {"w", 1}, {"w", 0}, {"", 0}}},
        {"two taps", {{"dudu", 1}, {"ww", 0}, {"w", 0}, {"w", 1}, {"ww", 0}}},
        {"right tap", {{"DU", 2}, {"ww", 0}}},
        {"held as before", {{"d", 1}, {"", 1}, {"ww", 1}, {"u", 0}}},
        {"released and pressed again", {{"d", 1}, {"ud", 0}, {"ww", 1}, {"u", 0}}},
        {"typing", {{"dku", 0}, {"w", 0}}},
    };
    // The timing follows from 30 ms for each w. A single tap is still down at 30 ms and up at 60.
    // Of two taps, the first is up at 60, the gap still lasts at 90, and the second is down at
    // 120. A key held past 50 ms stays down, and its release shows at the next poll.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(false);
        size_t i = 0;
        for (const Step& step : c.steps) {
            for (const char* h = step.host; *h != 0; ++h) {
                Machine& m = machine();
                switch (*h) {
                // The changes go through setShiftFlags, not straight into the field as in the test
                // above, because a tap that is over before the poll leaves no trace in the current
                // flags.
                case 'd': m.setShiftFlags(m.shiftFlags | kLeftShift); break;
                case 'u': m.setShiftFlags(m.shiftFlags & ~kLeftShift); break;
                case 'D': m.setShiftFlags(m.shiftFlags | kRightShift); break;
                case 'U': m.setShiftFlags(m.shiftFlags & ~kRightShift); break;
                case 'w': m.delay(30); break;
                case 'k':
                    // The key is pushed and read while Shift is down, which marks that press as
                    // typing; the poll after it must report no button.
                    m.pushKey(biosKey(0x1E, 'A'));
                    readKey();
                    break;
                }
            }
            pollPointer();
            EXPECT_EQ(pointer().buttons, step.buttons) << "after step " << i++;
        }
        // Lets go of the Shift keys, so that a case which stopped with one down could not feed a
        // press into the next.
        machine().setShiftFlags(0);
    }
}

TEST_F(PointerTest, PollingFollowsTheMouse) {
    start(true);
    ASSERT_TRUE(pointer().mousePresent);
    showPointer();
    EXPECT_EQ(differs(withArrowAt(320, 240)), "") << "a reset puts the driver's pointer at the centre";

    machine().mouse.x = 300;
    machine().mouse.y = 200;
    // The button bits pass through unchanged, 1 and 4 giving 5, unlike the Shift keys, which yield
    // a single button.
    machine().mouse.buttons = 1 | 4;
    pollPointer();
    EXPECT_EQ(pointer().x, 300);
    EXPECT_EQ(pointer().y, 200);
    EXPECT_EQ(pointer().buttons, 5);
    EXPECT_EQ(pointer().previousX, 320);
    EXPECT_EQ(differs(withArrowAt(300, 200)), "");

    machine().mouse.buttons = 2;  // a button alone changes nothing on the screen
    uint64_t draws = machine().drawCount();
    pollPointer();
    EXPECT_EQ(pointer().buttons, 2);
    EXPECT_EQ(machine().drawCount(), draws);

    hidePointer();  // hidden: it follows the mouse but is not drawn
    machine().mouse.x = 10;
    draws = machine().drawCount();
    pollPointer();
    EXPECT_EQ(pointer().x, 10);
    EXPECT_EQ(machine().drawCount(), draws);
    EXPECT_EQ(differs(map), "");
}

// Counts drawing calls because comparing pixels would not do: an arrow erased and drawn again in
// the same place leaves the same frame, though it would flicker.
TEST_F(PointerTest, UnchangedPollDrawsNothing) {
    for (const bool withMouse : {true, false}) {
        SCOPED_TRACE(withMouse ? "with a mouse" : "without a mouse");
        start(withMouse);
        showPointer();
        const uint64_t draws = machine().drawCount();
        pollPointer();
        pollPointer();
        EXPECT_EQ(machine().drawCount(), draws);
        hidePointer();
    }
}

// The moves depend on their order, as the images left by one are what the next may reuse. Images
// cut at the edge fit no other place, so the first move back inside still pays for a rebuild, and
// the one after it does not.
TEST_F(PointerTest, ImagesAreRebuiltOnlyWhenStale) {
    start(false);
    struct Move {
        const char* name;
        int16_t x, y;
        bool rebuilt;
    } moves[] = {
        {"first draw", 200, 150, true},
        {"inside", 220, 150, false},
        {"inside again", 220, 170, false},
        {"clipped", static_cast<int16_t>(maxX - 5), static_cast<int16_t>(maxY - 5), true},
        {"still clipped", static_cast<int16_t>(maxX - 6), static_cast<int16_t>(maxY - 5), true},
        {"back inside, once more", 300, 300, true},
        {"inside, whole images reused", 310, 300, false},
    };
    bool first = true;
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        moveTo(m.x, m.y);
        const uint64_t draws = machine().drawCount();
        // The first move needs showPointer, since the pointer is hidden after start and a poll
        // would draw nothing.
        first ? showPointer() : pollPointer();
        first = false;
        const uint64_t cost = machine().drawCount() - draws;
        if (m.rebuilt)
            EXPECT_GE(cost, 2u * 16u) << "pixel by pixel";
        else
            EXPECT_LE(cost, 3u) << "the old place restored, then one save and two puts";
        EXPECT_EQ(differs(withArrowAt(m.x, m.y)), "");
    }
}

TEST_F(PointerTest, ResetPutsTheScreenBackAndReleasesTheBuffers) {
    // Taken before start, so the later comparisons show that the reset gives back exactly what
    // showing the pointer took, and that start itself holds on to nothing.
    const uint32_t used = dos::heap().used();
    start(false);
    moveTo(80, 90);
    showPointer();
    EXPECT_EQ(dos::heap().used(), used + bufferBytes());
    EXPECT_NE(pointer().imageSize, 0);

    resetPointer();
    EXPECT_EQ(dos::heap().used(), used);
    EXPECT_EQ(pointer().imageSize, 0);
    EXPECT_EQ(differs(map), "");
    EXPECT_EQ(pointer().hideLevel, -1);
    EXPECT_FALSE(pointer().drawn);

    pointer().programDrawn = true;
    showPointer();  // the buffers are obtained again
    EXPECT_EQ(dos::heap().used(), used + bufferBytes());
    // The reset has moved the pointer away from (80, 90), so the expected place is read from the
    // pointer itself.
    EXPECT_EQ(differs(withArrowAt(pointer().x, pointer().y)), "");

    // The images go back to the heap; a program started afresh has a
    // pointer as it starts.
    pointer().keyStep = 10;
    releasePointerImages();
    EXPECT_EQ(dos::heap().used(), used);
    // Comes after the images are released, because a fresh start forgets the pointer's state. The
    // keyStep of 10 set above must be back at 0, which shows that the state was really started
    // over.
    kv::test::startFreshProgram();
    EXPECT_EQ(pointer().hideLevel, -1);
    EXPECT_EQ(pointer().shape, 1);
    EXPECT_EQ(pointer().keyStep, 0);
    EXPECT_FALSE(pointer().programDrawn);
    EXPECT_FALSE(pointer().drawn);
}

TEST_F(PointerTest, ResetKeepsItsHandsOffBlocksItNoLongerOwns) {
    // The buffers fall to a release back to an earlier mark; the blocks
    // obtained afterwards may sit at the same addresses.
    const dos::Heap::Mark mark = dos::heap().mark();
    start(false);
    showPointer();
    hidePointer();
    dos::heap().release(mark);
    // Six blocks of the image size are taken, more than the three buffers given up, to make it
    // likely that new owners sit at the old addresses. A reset that freed its old pointers would
    // then change the byte or block count.
    std::vector<void*> others;
    for (int i = 0; i < 6; ++i) others.push_back(dos::heap().getMem(g::ImageSize(0, 0, 15, 15)));
    const uint32_t used = dos::heap().used();
    const size_t blocks = dos::heap().blocks();

    resetPointer();
    EXPECT_EQ(dos::heap().used(), used);
    EXPECT_EQ(dos::heap().blocks(), blocks);

    pointer().programDrawn = true;
    moveTo(30, 40);
    showPointer();
    // The arrow must come out right with new buffers, while the six foreign blocks are still held.
    EXPECT_EQ(differs(withArrowAt(30, 40)), "");
    for (void* p : others) dos::heap().freeMem(p);
}

TEST_F(PointerTest, ResetOnANewScreenPutsNoOldPixelsBack) {
    start(false);
    moveTo(100, 100);
    showPointer();
    hidePointer();  // leaving the graphics screen; the images stay until the next reset
    g::RestoreCrtMode();
    g::SetGraphMode(g::VGAHi);  // a cleared screen
    resetPointer();
    // The background saved at (100, 100) had colours 1 to 7, so a single pixel put back would be
    // non-zero on the cleared screen. ASSERT stops at the first one and does not report hundreds.
    for (const uint8_t p : frame()) ASSERT_EQ(p, 0);
}

TEST_F(PointerTest, LimitsReachTheDriverOnlyWithAMouse) {
    for (const bool withMouse : {true, false}) {
        SCOPED_TRACE(withMouse ? "with a mouse" : "without a mouse");
        start(withMouse);
        // A copy, so it keeps the old limits while `m` below refers to the live hardware and sees
        // any change.
        const MouseHardware before = machine().mouse;
        setPointerLimits(10, 20, 300, 400);
        EXPECT_EQ(pointer().limitX1, 10);
        EXPECT_EQ(pointer().limitY1, 20);
        EXPECT_EQ(pointer().limitX2, 300);
        EXPECT_EQ(pointer().limitY2, 400);
        const MouseHardware& m = machine().mouse;
        if (withMouse) {
            EXPECT_EQ(m.minX, 10);
            EXPECT_EQ(m.maxX, 300);
            EXPECT_EQ(m.minY, 20);
            EXPECT_EQ(m.maxY, 400);
            // Outside the limits on both axes: the poll must bring 500 down to 300 and raise 5 to
            // 20.
            machine().mouse.x = 500;
            machine().mouse.y = 5;
            pollPointer();
            EXPECT_EQ(pointer().x, 300);
            EXPECT_EQ(pointer().y, 20);
        } else {
            EXPECT_EQ(m.minX, before.minX);
            EXPECT_EQ(m.maxX, before.maxX);
            EXPECT_EQ(m.minY, before.minY);
            EXPECT_EQ(m.maxY, before.maxY);
        }
    }
}

// Pixel modes 640 wide pass positions through. Text screens give cells counted from 1: with 80
// columns, 80 / 8 + 1 = 11 and 16 / 8 + 1 = 3; with 40 columns a cell is 16 units wide, so 160 /
// 16 + 1 = 11. At 320 pixels x is halved, 300 to 150, while the limit stays at 639 because it is
// in driver units.
TEST_F(PointerTest, ResetDescribesTheScreenAndPositionsFollowTheMode) {
    struct Case {
        const char* name;
        void (*enter)();
        bool textScreen;
        int16_t limitX2, limitY2;
        int16_t mouseX, mouseY;  // driver units
        int16_t x, y;            // what the program sees
    } cases[] = {
        {"VGA high", [] { g::SetGraphMode(g::VGAHi); }, false, 639, 479, 301, 203, 301, 203},
        {"VGA medium", [] { g::SetGraphMode(g::VGAMed); }, false, 639, 349, 17, 300, 17, 300},
        {"VGA low", [] { g::SetGraphMode(g::VGALo); }, false, 639, 199, 600, 199, 600, 199},
        {"text, 80 columns", [] { g::RestoreCrtMode(); }, true, 640, 200, 80, 16, 11, 3},
        {"text, 40 columns", [] { machine().video.mode = 1; }, true, 640, 200, 160, 192, 11, 25},
        {"320 pixels wide",
         [] { machine().setGraphicsMode(0x13, PixelLayout::Linear256, 320, 200); }, false, 639, 199, 300,
         100, 150, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode is entered before start, since the reset inside it takes the limits and the
        // kind of screen from the current mode. The 40-column case changes just the mode number
        // and relies on the text screen the case before it set up.
        c.enter();
        start(true);
        EXPECT_EQ(pointer().textScreen, c.textScreen);
        EXPECT_EQ(pointer().limitX1, 0);
        EXPECT_EQ(pointer().limitY1, 0);
        EXPECT_EQ(pointer().limitX2, c.limitX2);
        EXPECT_EQ(pointer().limitY2, c.limitY2);
        pointer().programDrawn = false;  // the driver's cursor: nothing to draw in odd modes
        machine().mouse.x = c.mouseX;
        machine().mouse.y = c.mouseY;
        pollPointer();
        EXPECT_EQ(pointer().x, c.x);
        EXPECT_EQ(pointer().y, c.y);
    }
}

// The centre is halved in whole numbers from the highest coordinates, 639 / 2 = 319 and 479 / 2 =
// 239, one less than the (320, 240) the mouse driver gives. The previous position must match, so
// that the first poll sees no movement.
TEST_F(PointerTest, WithoutAMouseTheResetCentresThePointer) {
    start(false);
    EXPECT_FALSE(pointer().mousePresent);
    EXPECT_EQ(pointer().x, maxX / 2);
    EXPECT_EQ(pointer().y, maxY / 2);
    EXPECT_EQ(pointer().previousX, pointer().x);
    EXPECT_EQ(pointer().previousY, pointer().y);
}

}  // namespace
}  // namespace kv
