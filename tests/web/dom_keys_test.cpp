#include "web/dom_keys.h"

#include <gtest/gtest.h>

namespace kv::web {
namespace {

struct DomCase {
    const char* name;
    const char* code;
    const char* key;
    KeyModifiers mods;
    int expected;  // BiosKey, or -1 for no key
};

constexpr KeyModifiers kNone{}, kShift{true}, kCtrl{false, true}, kAlt{false, false, true};
constexpr KeyModifiers kNumLock{false, false, false, false, true};

const DomCase kCases[] = {
    // typed characters come from the layout, the scan code from the key's place
    {"a", "KeyA", "a", kNone, 0x1E61},
    {"Shift-a", "KeyA", "A", kShift, 0x1E41},
    {"German z on the US y key", "KeyY", "z", kNone, 0x157A},
    {"French a on the US q key", "KeyQ", "a", kNone, 0x1061},
    {"e acute in code page 437", "Digit2", "\xC3\xA9", kNone, 0x0382},
    {"Shift-1", "Digit1", "!", kShift, 0x0221},
    {"space", "Space", " ", kNone, 0x3920},
    {"key left of Z", "IntlBackslash", "<", kNone, 0x563C},
    {"a character code page 437 lacks", "KeyE", "\xE2\x82\xAC", kNone, -1},
    {"dead key", "BracketLeft", "Dead", kNone, -1},
    // Ctrl and Alt go by the key's place, as on a US keyboard
    {"Ctrl-Z on a German y key", "KeyZ", "y", kCtrl, 0x2C1A},
    {"Alt-X", "KeyX", "x", kAlt, 0x2D00},
    {"Ctrl-[", "BracketLeft", "[", kCtrl, 0x1A1B},
    {"Ctrl-1", "Digit1", "1", kCtrl, -1},
    // named keys by their place, whatever they type
    {"Enter", "Enter", "Enter", kNone, 0x1C0D},
    {"Escape", "Escape", "Escape", kNone, 0x011B},
    {"Up", "ArrowUp", "ArrowUp", kNone, 0x4800},
    {"Ctrl-Left", "ArrowLeft", "ArrowLeft", kCtrl, 0x7300},
    {"PgDn", "PageDown", "PageDown", kNone, 0x5100},
    {"F1", "F1", "F1", kNone, 0x3B00},
    {"Alt-F10", "F10", "F10", kAlt, 0x7100},
    {"keypad 7 with Num Lock", "Numpad7", "7", kNumLock, 0x4737},
    {"keypad 7 without", "Numpad7", "Home", kNone, 0x4700},
    {"keypad Enter", "NumpadEnter", "Enter", kNone, 0x1C0D},
    {"keypad minus", "NumpadSubtract", "-", kNumLock, 0x4A2D},
    // the browser keeps these
    {"F11", "F11", "F11", kNone, -1},
    {"F12", "F12", "F12", kNone, -1},
    {"lone Shift", "ShiftLeft", "Shift", kShift, -1},
    {"unknown place", "", "a", kNone, -1},
};

TEST(TranslateDomKey, LayoutCharactersAtTheirPlacesAndEveryOtherKeyByPlace) {
    for (const DomCase& c : kCases) {
        const auto got = translateDomKey(c.code, c.key, c.mods);
        if (c.expected < 0)
            EXPECT_FALSE(got.has_value()) << c.name << " gave " << std::hex << *got;
        else
            EXPECT_EQ(got.value_or(0xDEAD), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kv::web
