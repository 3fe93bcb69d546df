/*
 * Tests the mouse driver by setting fields of an emulated mouse and checking what the driver calls
 * and the int33 register interface make of them. SetUp gives each test a fresh bare machine and a
 * reset mouse module. The usual path is to choose a screen mode, call reset so the ranges follow
 * that mode, write a raw position, buttons or wheel notches into the hardware, and read them back
 * through the driver.
 */
#include <gtest/gtest.h>

#include "machine/machine.h"
#include "mouse/mouse.h"

namespace kv::mouse {
namespace {

class MouseDriver : public ::testing::Test {
protected:
    void SetUp() override {
        // The machine goes in first, because hw() looks up the installed machine at each call.
        installMachine(makeBareMachine());
        resetMouseModule();
    }
    static MouseHardware& hw() { return machine().mouse; }
    static void vga() { machine().setGraphicsMode(0x12, PixelLayout::Planar16, 640, 480); }
};

TEST_F(MouseDriver, ResetFindsTheMouseAndCentresItOnTheScreen) {
    struct Case {
        const char* name;
        void (*mode)();
        int16_t maxX, maxY, x, y;
    } cases[] = {
        {"text 80 x 25", [] { machine().setTextMode(); }, 639, 199, 320, 100},
        {"640 x 480", [] { vga(); }, 639, 479, 320, 240},
        {"320 x 200 counts 640 across", [] { machine().setGraphicsMode(0x13, PixelLayout::Linear256, 320, 200); },
         639, 199, 320, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.mode();
        // The off-centre position, the narrow range and the shown cursor give the reset something
        // to undo.
        hw().x = 5;
        hw().y = 7;
        setHorizontalRange(10, 20);
        showCursor();

        Regs r;
        // A new Regs asks for function 0, the reset. The centre is half the range's width: (639 +
        // 1) / 2 = 320 and (199 + 1) / 2 = 100.
        int33(r);
        EXPECT_EQ(r.ax, 0xFFFF);
        EXPECT_EQ(r.bx, kButtonCount);
        EXPECT_EQ(hw().minX, 0);
        EXPECT_EQ(hw().maxX, c.maxX);
        EXPECT_EQ(hw().minY, 0);
        EXPECT_EQ(hw().maxY, c.maxY);
        EXPECT_EQ(hw().x, c.x);
        EXPECT_EQ(hw().y, c.y);
        EXPECT_EQ(cursorLevel(), -1) << "reset hides the driver's cursor";
    }
}

TEST_F(MouseDriver, AbsentDriverAnswersNothing) {
    hw().installed = false;
    hw().x = 100;
    hw().buttons = 1;
    EXPECT_FALSE(vectorSet());
    const ResetResult res = reset();
    EXPECT_FALSE(res.present);
    EXPECT_EQ(res.buttons, 0);

    Regs r;
    r.ax = 3;
    // A marker value, so that a write to bx would show.
    r.bx = 0x1234;
    int33(r);
    EXPECT_EQ(r.ax, 3);
    EXPECT_EQ(r.bx, 0x1234) << "no driver: the registers come back unchanged";
    EXPECT_EQ(readState().buttons, 0);
    setHorizontalRange(0, 10);
    // The range call is ignored as well: maxX keeps 639 and does not become 10.
    EXPECT_EQ(hw().maxX, 639);
}

TEST_F(MouseDriver, ReadStateReportsPositionAndButtons) {
    vga();
    ASSERT_TRUE(reset().present);
    hw().x = 123;
    hw().y = 456;
    // Buttons are separate bits, so bits 0 and 2 together read back as 5.
    hw().buttons = 1 | 4;
    Regs r;
    r.ax = 3;
    int33(r);
    EXPECT_EQ(r.bx, 5);
    EXPECT_EQ(r.cx, 123);
    EXPECT_EQ(r.dx, 456);
}

TEST_F(MouseDriver, PositionsAreClampedToTheRanges) {
    vga();
    reset();
    struct Case {
        const char* name;
        int16_t minX, maxX, minY, maxY;
        int16_t hwX, hwY;
        int16_t x, y;
    } cases[] = {
        {"inside", 100, 200, 50, 60, 150, 55, 150, 55},
        {"beyond the maximum", 100, 200, 50, 60, 500, 400, 200, 60},
        {"below the minimum", 100, 200, 50, 60, 3, -9, 100, 50},
        {"range given backwards", 200, 100, 60, 50, 500, 0, 200, 50},
        {"a single column", 42, 42, 0, 479, 0, 479, 42, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setHorizontalRange(c.minX, c.maxX);
        setVerticalRange(c.minY, c.maxY);
        // Limits given backwards are stored in order: 200 to 100 becomes 100 to 200, so a hardware
        // x of 500 reads as 200.
        EXPECT_LE(hw().minX, hw().maxX);
        hw().x = c.hwX;
        hw().y = c.hwY;
        const MouseState s = readState();
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
    }
}

TEST_F(MouseDriver, SettingARangeMovesThePositionIntoIt) {
    vga();
    reset();  // at 320, 240
    setHorizontalRange(0, 99);
    setVerticalRange(300, 400);
    EXPECT_EQ(hw().x, 99);
    EXPECT_EQ(hw().y, 300);
    // Each coordinate stops at the nearer end of its range, here 0..99 across and 300..400 down.
    setPosition(-5, 1000);
    EXPECT_EQ(readState().x, 0);
    EXPECT_EQ(readState().y, 400);
}

TEST_F(MouseDriver, TextModeCountsEightUnitsACell) {
    reset();
    struct Case {
        int16_t hwX, hwY, x, y;
    } cases[] = {{0, 0, 0, 0}, {13, 21, 8, 16}, {639, 199, 632, 192}, {320, 100, 320, 96}};
    // In text mode a position rounds down to a multiple of 8: 13 gives 8, 21 gives 16 and 639
    // gives 632.
    for (const Case& c : cases) {
        hw().x = c.hwX;
        hw().y = c.hwY;
        const MouseState s = readState();
        EXPECT_EQ(s.x, c.x) << c.hwX;
        EXPECT_EQ(s.y, c.y) << c.hwY;
    }
}

TEST_F(MouseDriver, CursorCounterNestsLikeTheRealDriver) {
    reset();
    EXPECT_EQ(cursorLevel(), -1);
    showCursor();
    showCursor();  // shown is as far as it goes
    EXPECT_EQ(cursorLevel(), 0);
    // The level stops at 0 going up but keeps counting down, so after two hides one show reaches
    // only -1 and the cursor stays hidden.
    hideCursor();
    hideCursor();
    EXPECT_EQ(cursorLevel(), -2);
    showCursor();
    EXPECT_EQ(cursorLevel(), -1);
}

// The wheel counter: read and cleared at once, signed, cleared by a reset,
// and nothing without a driver.
TEST_F(MouseDriver, WheelCountsNotchesUntilRead) {
    vga();
    ASSERT_TRUE(reset().present);
    EXPECT_EQ(readWheel(), 0);
    hw().wheel = 3;
    // The subtraction is done in int, hence the cast back; 3 - 5 leaves -2.
    hw().wheel = static_cast<int16_t>(hw().wheel - 5);
    EXPECT_EQ(readWheel(), -2);
    EXPECT_EQ(readWheel(), 0) << "a read takes the notches";
    hw().wheel = 4;
    reset();
    EXPECT_EQ(readWheel(), 0) << "a reset starts the count again";
    hw().wheel = 4;
    hw().installed = false;
    EXPECT_EQ(readWheel(), 0);
    // Without the driver the read returns 0 and leaves the 4 notches uncleared.
    EXPECT_EQ(hw().wheel, 4);
}

}  // namespace
}  // namespace kv::mouse
