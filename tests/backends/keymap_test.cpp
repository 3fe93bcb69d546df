/*
 * Checks how SDL keys and Unicode characters become the codes of a PC BIOS keyboard and code page
 * 437. A table of keys with modifier bits runs through translateKey, and each result is compared
 * with one 16-bit value: scan code in the high byte, character in the low byte. Further checks
 * cover which keys count as typed text, the scan code of a physical key, and the conversion of
 * single characters. Where no code exists the tables hold -1, and the function under test must
 * return an empty optional.
 */
#include "sdl/keymap.h"

#include <gtest/gtest.h>

namespace kv::sdl {
namespace {

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    uint16_t mod;
    // An int, so that -1 lies outside the range of the 16-bit codes.
    int expected;  // BiosKey, or -1 for no key
};

// Ctrl, Alt and kShift are the left-hand bits; a few rows use the right-hand ones to show that
// either side works.
constexpr uint16_t kNum = KMOD_NUM, kShift = KMOD_LSHIFT, kRShift = KMOD_RSHIFT, kCtrl = KMOD_LCTRL,
                   kAlt = KMOD_LALT, kCaps = KMOD_CAPS;

// Caps Lock and Shift cancel out: l with both gives 0x6C, the small letter. Ctrl keeps the scan
// code and leaves the low five bits of the letter, so z, 0x7A, becomes 0x1A. With Alt the low byte
// is 0, even when Ctrl is held too. Keypad 4 with Ctrl gives 0x7300, the same as Ctrl-Left.
const KeyCase kCases[] = {
    // letters: case from Shift and Caps Lock, Ctrl and Alt with the letter's scan code
    {"a", 'a', 0, 0x1E61},
    {"Shift-a", 'a', kShift, 0x1E41},
    {"RightShift-z", 'z', kRShift, 0x2C5A},
    {"Caps l", 'l', kCaps, 0x264C},
    {"Caps Shift l", 'l', kCaps | kShift, 0x266C},
    {"Ctrl-A", 'a', kCtrl, 0x1E01},
    {"Ctrl-Z", 'z', KMOD_RCTRL, 0x2C1A},
    {"Alt-X", 'x', kAlt, 0x2D00},
    {"RightAlt-L", 'l', KMOD_RALT, 0x2600},
    {"Alt beats Ctrl", 'o', kAlt | kCtrl, 0x1800},
    // digits and punctuation
    {"1", '1', 0, 0x0231},
    {"Shift-2", '2', kShift, 0x0340},
    {"Alt-1", '1', kAlt, 0x7800},
    {"Alt-0", '0', kAlt, 0x8100},
    {"Ctrl-2", '2', kCtrl, 0x0300},
    {"Ctrl-1", '1', kCtrl, -1},
    {"Shift-/", '/', kShift, 0x353F},
    {"Shift-'", '\'', kShift, 0x2822},
    {"Ctrl-[", '[', kCtrl, 0x1A1B},
    {"Space", ' ', kShift, 0x3920},
    // editing keys
    {"Enter", SDLK_RETURN, 0, 0x1C0D},
    {"Ctrl-Enter", SDLK_RETURN, kCtrl, 0x1C0A},
    {"Esc", SDLK_ESCAPE, 0, 0x011B},
    {"Tab", SDLK_TAB, 0, 0x0F09},
    {"Shift-Tab", SDLK_TAB, kShift, 0x0F00},
    {"Backspace", SDLK_BACKSPACE, 0, 0x0E08},
    {"Ctrl-Backspace", SDLK_BACKSPACE, kCtrl, 0x0E7F},
    // function keys
    {"F1", SDLK_F1, 0, 0x3B00},
    {"F10", SDLK_F10, 0, 0x4400},
    {"Shift-F1", SDLK_F1, kShift, 0x5400},
    {"Ctrl-F5", SDLK_F5, kCtrl, 0x6200},
    {"Alt-F10", SDLK_F10, kAlt, 0x7100},
    {"F12", SDLK_F12, 0, 0x8600},
    // cursor block, with and without Shift, Ctrl and Alt
    {"Up", SDLK_UP, 0, 0x4800},
    {"Shift-Down", SDLK_DOWN, kShift | kNum, 0x5000},
    {"Ctrl-Left", SDLK_LEFT, kCtrl, 0x7300},
    {"Ctrl-Right", SDLK_RIGHT, kCtrl, 0x7400},
    {"Ctrl-Home", SDLK_HOME, kCtrl, 0x7700},
    {"Ctrl-End", SDLK_END, kCtrl, 0x7500},
    {"Ctrl-PgUp", SDLK_PAGEUP, kCtrl, 0x8400},
    {"Ctrl-PgDn", SDLK_PAGEDOWN, kCtrl, 0x7600},
    {"PgDn", SDLK_PAGEDOWN, 0, 0x5100},
    {"Ins", SDLK_INSERT, 0, 0x5200},
    {"Del", SDLK_DELETE, 0, 0x5300},
    {"Alt-Left", SDLK_LEFT, kAlt, 0x9B00},
    // keypad: Num Lock (inverted by Shift) chooses digits over cursor keys
    {"KP7 NumLock off", SDLK_KP_7, 0, 0x4700},
    {"KP7 NumLock on", SDLK_KP_7, kNum, 0x4737},
    {"KP7 NumLock on Shift", SDLK_KP_7, kNum | kShift, 0x4700},
    {"KP3 NumLock off Shift", SDLK_KP_3, kShift, 0x5133},
    {"KP5 NumLock off", SDLK_KP_5, 0, -1},
    {"KP5 NumLock on", SDLK_KP_5, kNum, 0x4C35},
    {"KP. NumLock off", SDLK_KP_PERIOD, 0, 0x5300},
    {"KP0 NumLock on", SDLK_KP_0, kNum, 0x5230},
    {"Ctrl-KP4", SDLK_KP_4, kCtrl | kNum, 0x7300},
    {"KP+", SDLK_KP_PLUS, kNum, 0x4E2B},
    {"KP Enter", SDLK_KP_ENTER, 0, 0x1C0D},
    // keys the BIOS knows nothing of
    {"lone Shift", SDLK_LSHIFT, kShift, -1},
    {"Caps Lock", SDLK_CAPSLOCK, 0, -1},
};

TEST(TranslateKey, GivesTheBiosCodesOfAUsKeyboard) {
    for (const KeyCase& c : kCases) {
        // The value streamed below is read only when the check fails, and then there is one. In
        // the other branch 0xDEAD stands for a missing code; no row expects it, so an empty result
        // fails.
        const auto got = translateKey(c.key, c.mod);
        if (c.expected < 0)
            EXPECT_FALSE(got.has_value()) << c.name << " gave " << std::hex << *got;
        else
            EXPECT_EQ(got.value_or(0xDEAD), c.expected) << c.name;
    }
}

TEST(TranslateKey, TextInputTakesOnlyUnmodifiedPrintableKeys) {
    EXPECT_TRUE(typesText('a', kShift));
    EXPECT_TRUE(typesText(' ', 0));
    EXPECT_TRUE(typesText(0xFC /* u with diaeresis on a German layout */, 0));
    EXPECT_FALSE(typesText('a', kCtrl));
    EXPECT_FALSE(typesText('1', kAlt));
    EXPECT_FALSE(typesText(SDLK_KP_1, kNum));  // the keypad goes through the table
    EXPECT_FALSE(typesText(SDLK_RETURN, 0));
    // These go by the position of the key and not by the character on it. F1 gives 0 here,
    // although translateKey has a code for it.
    EXPECT_EQ(physicalScan(SDL_SCANCODE_Q), 0x10);
    EXPECT_EQ(physicalScan(SDL_SCANCODE_0), 0x0B);
    EXPECT_EQ(physicalScan(SDL_SCANCODE_LEFTBRACKET), 0x1A);
    EXPECT_EQ(physicalScan(SDL_SCANCODE_F1), 0);
}

TEST(Cp437FromUnicode, MapsAsciiAndTheUpperHalf) {
    const std::pair<char32_t, int> cases[] = {
        {U'A', 0x41}, {U'~', 0x7E}, {U'Ç', 0x80}, {U'ü', 0x81}, {U'ƒ', 0x9F}, {U'»', 0xAF},
        {U'░', 0xB0}, {U'▀', 0xDF}, {U'ß', 0xE1}, {U'·', 0xFA}, {U'■', 0xFE}, {U'\u00A0', 0xFF},
        {U'\n', -1},  {U'€', -1},   {U'\u0100', -1},
    };
    for (const auto& [cp, expected] : cases) {
        // No row expects 0, so the substitute for an empty result below cannot pass as a right
        // answer.
        const auto got = cp437FromUnicode(cp);
        if (expected < 0)
            EXPECT_FALSE(got.has_value()) << uint32_t(cp);
        else
            EXPECT_EQ(got.value_or(0), expected) << uint32_t(cp);
    }
}

}  // namespace
}  // namespace kv::sdl
