/*
 * Checks two tables that scripted input and screen dumps can rest on: key names to BIOS key codes,
 * and code page 437 to and from Unicode. Samples pin down known values, and loops over the
 * character codes check the properties that must hold throughout, such as one-to-one mapping and
 * round trips. Refusals are tested as well, with the reason or the offending character handed
 * back.
 */
#include <gtest/gtest.h>

#include <set>

#include "machine/cp437.h"
#include "headless/keys.h"

namespace kv::headless {
namespace {

struct Named {
    const char* name;
    // The scan code is in the high byte and the character in the low one: 0x1E61 is scan code 0x1E
    // with 'a' (0x61). Keys without a character, such as Up with 0x4800, have 0 there.
    BiosKey code;
};

TEST(KeyNames, GiveTheBiosCodes) {
    // Names of keys match in either case, but a lone letter does not: "a" and "A" differ. Ctrl
    // turns a letter into its place in the alphabet, so Ctrl-O ends in 0x0F, 15. Alt leaves no
    // character, and Alt-1 has another scan code than 1.
    static constexpr Named kCases[] = {
        {"a", 0x1E61},         {"A", 0x1E41},          {"Shift-a", 0x1E41},   {"z", 0x2C7A},
        {"1", 0x0231},         {"Shift-1", 0x0221},    {"!", 0x0221},         {"0", 0x0B30},
        {"-", 0x0C2D},         {"#", 0x0423},          {"?", 0x353F}, {"~", 0x297E},
        {"Enter", 0x1C0D},     {"enter", 0x1C0D},      {"Esc", 0x011B},       {"Tab", 0x0F09},
        {"Backspace", 0x0E08}, {"Space", 0x3920},      {"Shift-Tab", 0x0F00}, {"Ctrl-Enter", 0x1C0A},
        {"Up", 0x4800},        {"Down", 0x5000},       {"Left", 0x4B00},      {"Right", 0x4D00},
        {"Home", 0x4700},      {"End", 0x4F00},        {"PgUp", 0x4900},      {"PgDn", 0x5100},
        {"Ins", 0x5200},       {"Del", 0x5300},        {"Ctrl-Left", 0x7300}, {"Ctrl-Right", 0x7400},
        {"Ctrl-Home", 0x7700}, {"Ctrl-End", 0x7500},   {"Ctrl-PgUp", 0x8400}, {"Ctrl-PgDn", 0x7600},
        {"F1", 0x3B00},        {"F10", 0x4400},        {"Shift-F1", 0x5400},  {"Ctrl-F1", 0x5E00},
        {"Alt-F10", 0x7100},   {"F11", 0x8500},        {"Alt-F12", 0x8C00},   {"Alt-L", 0x2600},
        {"Alt-l", 0x2600},     {"alt-x", 0x2D00},      {"Alt-Z", 0x2C00},     {"Alt-P", 0x1900},
        {"Alt-1", 0x7800},     {"Alt-9", 0x8000},      {"Alt-0", 0x8100},     {"Alt--", 0x8200},
        {"Ctrl-O", 0x180F},    {"Ctrl-z", 0x2C1A},     {"Ctrl-[", 0x1A1B},    {"Ctrl-2", 0x0300},
        {"Ctrl-6", 0x071E},    {"Ctrl-Backspace", 0x0E7F},
        {"\xC3\xA9", 0x0082},  // e acute, typed on the numeric pad
    };
    for (const Named& c : kCases) {
        std::string why;
        auto k = keyByName(c.name, &why);
        // Must stop here on a failure, as the next line reads the optional's value.
        ASSERT_TRUE(k.has_value()) << c.name << ": " << why;
        EXPECT_EQ(*k, c.code) << c.name;
    }
}

TEST(KeyNames, RejectWhatTheKeyboardCannotType) {
    // Ctrl-1 is refused although Ctrl-2 has a code. "F01" shows that a leading zero does not
    // count, and the last entry is the euro sign, which code page 437 lacks.
    static constexpr const char* kBad[] = {"Foo", "Ctrl-1", "Ctrl-;", "Alt-", "Ctrl-Alt-X", "F0",
                                           "F13", "F01", "Alt-\xC3\xA9", "\x01", "\xE2\x82\xAC"};
    for (const char* name : kBad) {
        std::string why;
        EXPECT_FALSE(keyByName(name, &why).has_value()) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
}

TEST(KeyNames, EveryTypeableCharacterComesBackAsItself) {
    // The counter is an int because a uint8_t would wrap to 0 before reaching 0x100 and the loop
    // would not end.
    for (int c = 0x20; c < 0x100; ++c) {
        // 0x7F is the character of Ctrl-Backspace in the table above.
        if (c == 0x7F) continue;
        auto k = keyForChar(static_cast<uint8_t>(c));
        ASSERT_TRUE(k.has_value()) << c;
        EXPECT_EQ(*k & 0xFF, c);
        // Both sides are truth values: a scan code of 0 must go with codes from 0x80 up, as with
        // 0x0082, and with no others.
        EXPECT_EQ(*k >> 8 == 0, c >= 0x80) << c;  // only the main block has scan codes
    }
}

TEST(CodePage437, IsOneToOneAndRoundTrips) {
    std::set<char32_t> seen;
    for (int c = 0; c < 256; ++c) {
        const char32_t u = cp437ToUnicode(static_cast<uint8_t>(c));
        // insert() reports false when the character was there already, which means two codes share
        // it.
        EXPECT_TRUE(seen.insert(u).second) << "code " << c << " repeats U+" << std::hex << uint32_t{u};
        EXPECT_EQ(unicodeToCp437(u), std::optional<uint8_t>(static_cast<uint8_t>(c)));
        // Code 0 becomes a blank in UTF-8, and that would come back as 0x20.
        if (c == 0) continue;
        auto back = utf8ToCp437(cp437ToUtf8(static_cast<uint8_t>(c)));
        ASSERT_TRUE(back.has_value()) << c;
        EXPECT_EQ(*back, std::string(1, static_cast<char>(c)));
    }
}

TEST(CodePage437, KnownCharacters) {
    struct Case {
        uint8_t code;
        const char* utf8;
    };
    static constexpr Case kCases[] = {
        {0x01, "\u263A"}, {0x0F, "\u263C"}, {0x1E, "\u25B2"}, {0x41, "A"},        {0x7F, "\u2302"},
        {0x82, "\u00E9"}, {0x9E, "\u20A7"}, {0xB0, "\u2591"}, {0xB3, "\u2502"},   {0xC9, "\u2554"},
        {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xE6, "\u00B5"}, {0xF9, "\u2219"},   {0xFF, "\u00A0"},
        {0x00, " "},  // a cell holding 0 shows blank
    };
    for (const Case& c : kCases) EXPECT_EQ(cp437ToUtf8(c.code), c.utf8) << int(c.code);
}

TEST(CodePage437, ConvertsTextAndRefusesWhatItLacks) {
    EXPECT_EQ(utf8ToCp437("\u2554\u2550 K\u00F6ln"), std::string("\xC9\xCD K\x94ln"));
    // One way only: 0xE1 itself converts to sharp s, as the table above shows.
    EXPECT_EQ(utf8ToCp437("\u03B2"), std::string("\xE1"));  // beta stands for sharp s
    std::string bad;
    EXPECT_FALSE(utf8ToCp437("price \u20AC", &bad).has_value());
    // The whole three-byte character is handed back, not just its first byte.
    EXPECT_EQ(bad, "\u20AC");
    EXPECT_FALSE(utf8ToCp437("\xC3").has_value());        // cut short
    EXPECT_FALSE(utf8ToCp437("\x80").has_value());        // stray continuation byte
    // The length is given because a plain "\0" literal would make an empty string.
    EXPECT_FALSE(utf8ToCp437(std::string("\0", 1)).has_value());
}

}  // namespace
}  // namespace kv::headless
