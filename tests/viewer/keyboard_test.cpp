/*
 * Checks keyboard input from raw BIOS key words up to pointer steering, plus the timing of a held
 * button. Key tests push scan and character pairs into a fresh machine, then read them back
 * through readKey, which translates each one and passes it to the installed hook. The hook must be
 * set before the keys are read. The HeldRepeat test needs no machine, since it passes its own
 * times in.
 */
#include <gtest/gtest.h>

#include "input/pointer.h"
#include "machine/machine.h"

namespace kv {
namespace {

class KeyboardTest : public ::testing::Test {
protected:
    // A new machine and a default PointerState keep queued keys, shift flags and pointer position
    // from leaking between tests.
    void SetUp() override {
        installMachine(makeBareMachine());
        pointer() = PointerState{};
    }
    void TearDown() override {}
};

// A nonzero character passes through as it is. With character 0 the code is scan + 128, so Up is
// 0x48 + 128 = 200. From 0x85 that sum would overflow a byte, so those scans map to scan + 6
// instead, 0x85 giving 139. A result of 0 means the key is discarded.
TEST_F(KeyboardTest, TranslatesBiosKeysToProgramCodes) {
    struct Case {
        uint8_t ch, scan, code;
    } cases[] = {
        {'a', 0x1E, 'a'},   {13, 0x1C, 13},   {27, 0x01, 27},   {0, 15, 143},    // Shift-Tab
        {0, 0x2D, 173},     {0, 0x2C, 172},   {0, 0x47, 199},   {0, 0x48, 200},  // Alt-X, Alt-Z, Home, Up
        {0, 0x49, 201},     {0, 0x4B, 203},   {0, 0x4D, 205},   {0, 0x4F, 207},  // PgUp, Left, Right, End
        {0, 0x50, 208},     {0, 0x51, 209},   {0, 0x73, 243},   {0, 0x74, 244},  // Down, PgDn, Ctrl-Left/Right
        {0, 0x3B, 187},     {0, 0x44, 196},   {0, 0x53, 211},   {0, 0x52, 210},  // F1, F10, Del, Ins
        {0, 0x85, 0x85 + 6}, {0, 0x8C, 0x8C + 6},                                 // F11, Ctrl-F12 range
        {0, 3, 0},          {0, 0x4C, 0},     {0, 0x27, 0},     {0, 0x2B, 0},    // discarded: Ctrl-2, keypad 5, Alt-;, Alt-backslash
        {0, 0x8D, 0},       {0, 0x4E, 0},     {0, 0x7F, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translateKey(c.ch, c.scan), c.code) << "ch " << int(c.ch) << " scan " << int(c.scan);
}

// One readKey call skips the discarded key and returns the next usable one; 0 from
// readKeyIfWaiting means nothing was waiting.
TEST_F(KeyboardTest, DiscardedExtendedKeyIsSwallowed) {
    machine().pushKey(biosKey(3, 0));  // Ctrl-2
    machine().pushKey(biosKey(0x48, 0));
    EXPECT_EQ(readKey(), key::Up);
    EXPECT_FALSE(keyWaiting());
    EXPECT_EQ(readKeyIfWaiting(), 0);
}

TEST_F(KeyboardTest, HookSeesAndMayChangeEveryKey) {
    // Static because the hook lambda captures nothing and could not reach an ordinary local.
    static int seen = 0;
    setKeyHook([](uint8_t& code) {
        ++seen;
        if (code == 'q') code = 'Q';
    });
    machine().pushKey(biosKey(0x10, 'q'));
    machine().pushKey(biosKey(0x1E, 'a'));
    EXPECT_EQ(readKey(), 'Q');
    EXPECT_EQ(readKey(), 'a');
    EXPECT_EQ(seen, 2);
}

TEST_F(KeyboardTest, MainHookSteersThePointerAndLimitsKeyStep) {
    pointer().keyStep = 10;
    pointer().x = 100;
    pointer().y = 100;
    setKeyHook(mainKeyHook);
    struct Step {
        uint8_t scan;
        // Expected state after each key, carried over from step to step: Ctrl-Right and Ctrl-Left
        // change keyStep by 10 within 10 to 50, and arrows move by the current step, so Left at
        // step 50 takes x from 110 to 60.
        int16_t x, y, step;
    } steps[] = {
        {0x4D, 110, 100, 10}, {0x50, 110, 110, 10}, {0x74, 110, 110, 20}, {0x74, 110, 110, 30},
        {0x74, 110, 110, 40}, {0x74, 110, 110, 50}, {0x74, 110, 110, 50}, {0x4B, 60, 110, 50},
        {0x48, 60, 60, 50},   {0x73, 60, 60, 40},   {0x73, 60, 60, 30},   {0x73, 60, 60, 20},
        {0x73, 60, 60, 10},   {0x73, 60, 60, 10},   {0x4B, 50, 60, 10},
    };
    for (const Step& s : steps) {
        machine().pushKey(biosKey(s.scan, 0));
        const uint8_t code = readKey();
        EXPECT_EQ(code, s.scan + 128) << "the hook passes the code on unchanged";
        EXPECT_EQ(pointer().x, s.x);
        EXPECT_EQ(pointer().y, s.y);
        EXPECT_EQ(pointer().keyStep, s.step);
    }
}

TEST_F(KeyboardTest, ShiftFlagsReadTheBiosBits) {
    machine().shiftFlags = kLeftShift | kCtrl;
    EXPECT_TRUE(leftShiftDown());
    EXPECT_FALSE(rightShiftDown());
    EXPECT_TRUE(ctrlDown());
    machine().shiftFlags = kRightShift;
    EXPECT_TRUE(rightShiftDown());
    EXPECT_FALSE(ctrlDown());
}

}  // namespace
}  // namespace kv

#include "viewer/held_repeat.h"

namespace kv {
namespace {

TEST(HeldRepeat, ActsOnPressThenPacesLikeAutoRepeat) {
    HeldRepeat r;
    struct Step {
        int32_t pressed;
        uint64_t t;
        // The press at 10 fires at once, then 500 later at 510, then every 100. A release, or a
        // change from 7 to 8, restarts the cycle, so 731 is followed by 1231.
        bool fires;
    } steps[] = {
        {0, 0, false},   {7, 10, true},    {7, 11, false},  {7, 509, false}, {7, 510, true},
        {7, 600, false}, {7, 610, true},   {7, 710, true},  {0, 720, false}, {7, 730, true},
        {8, 731, true},  {8, 1230, false}, {8, 1231, true},
    };
    for (const Step& s : steps) EXPECT_EQ(r.fire(s.pressed, s.t), s.fires) << "at " << s.t;
}

}  // namespace
}  // namespace kv
