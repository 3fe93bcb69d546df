/*
 * Checks text helpers for padding, cutting, stripping, word lookup and number conversion against
 * tables of results. Every row calls its helper while the table is being built, and a loop then
 * compares outcome with expectation, printing the row's name on a mismatch. Results that are text
 * and results that are integers have separate tables.
 */
#include <string>
#include <vector>

#include "gui/text_entry.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

struct StringCase {
    const char* name;
    // Holds the finished result, so a helper that crashes does so before the loop has named its
    // row.
    std::string got, want;
};

TEST(Strings, Operations) {
    const std::string b = "\\";
    // With a surplus of 3, "ab" in 5 gets one blank before and two behind; cutting "abcdefg" to 4
    // likewise drops one letter in front and two behind. ExtractWords stops at the end of the last
    // word asked for, but when the text runs out first it keeps the trailing blanks.
    const std::vector<StringCase> cases = {
        {"AlignLeft pads", AlignLeft("ab", 5, '.'), "ab..."},
        {"AlignLeft keeps the first", AlignLeft("abcdef", 3, ' '), "abc"},
        {"AlignLeft negative size", AlignLeft("abc", -2, ' '), ""},
        {"AlignRight pads on the left", AlignRight("abc", 5, '0'), "00abc"},
        {"AlignRight keeps the first", AlignRight("abcdef", 3, ' '), "abc"},
        {"AlignCentre odd surplus right", AlignCentre("ab", 5, ' '), " ab  "},
        {"AlignCentre even surplus", AlignCentre("ab", 6, '*'), "**ab**"},
        {"AlignCentre keeps the middle", AlignCentre("abcdef", 2, ' '), "cd"},
        {"AlignCentre keeps the middle, odd", AlignCentre("abcdefg", 4, ' '), "bcde"},
        {"AlignCentre exact", AlignCentre("abc", 3, ' '), "abc"},
        {"AlignLeft at most 255", AlignLeft("", 300, 'x'), std::string(255, 'x')},
        {"FirstChars", FirstChars(2, "abc"), "ab"},
        {"FirstChars shorter", FirstChars(5, "abc"), "abc"},
        {"FirstChars none", FirstChars(-1, "abc"), ""},
        {"LastChars", LastChars(2, "abc"), "bc"},
        {"LastChars shorter", LastChars(9, "abc"), "abc"},
        {"UpperCaseText letters only", UpperCaseText("a:\\maps\\x-1.kom \xe4z"), "A:\\MAPS\\X-1.KOM \xe4Z"},
        {"StripChar L", StripChar('L', ' ', "  a b  "), "a b  "},
        {"StripChar R", StripChar('R', ' ', "  a b  "), "  a b"},
        {"StripChar B", StripChar('B', ' ', "  a b  "), "a b"},
        {"StripChar A", StripChar('A', ' ', "  a b  "), "ab"},
        {"StripChar lower-case mode", StripChar('b', '0', "00700"), "7"},
        {"StripChar all of it", StripChar('R', 'x', "xxx"), ""},
        {"StripChar other mode", StripChar('X', ' ', "  a "), "  a "},
        {"ExtractWords middle", ExtractWords(2, 2, "3 99 T 5"), "99 T"},
        {"ExtractWords inner spaces kept", ExtractWords(1, 2, " a   b   c"), "a   b"},
        {"ExtractWords to the end", ExtractWords(2, 5, "a b c  "), "b c  "},
        {"ExtractWords no such word", ExtractWords(4, 1, "a b c"), ""},
        {"ExtractWords none asked", ExtractWords(1, 0, "a b c"), ""},
        {"IntToText", IntToText(1234), "1234"},
        {"IntToText negative", IntToText(-32768), "-32768"},
        {"IntToText zero", IntToText(0), "0"},
    };
    for (const StringCase& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Strings, Positions) {
    // Positions count from 1, which leaves 0 free to mean "not there". In "  3  99 " the second
    // word starts after two blanks, the 3 and two more blanks, hence 6.
    struct Case {
        const char* name;
        int got, want;
    } cases[] = {
        {"LastPosOf backslash", LastPosOf('\\', "C:\\MAPS\\X.KOM"), 8},
        {"LastPosOf first place", LastPosOf('C', "C:\\MAPS"), 1},
        {"LastPosOf none", LastPosOf('/', "C:\\MAPS"), 0},
        {"WordCount", WordCount("  3  99 "), 2},
        {"WordCount empty", WordCount(""), 0},
        {"WordCount spaces only", WordCount("   "), 0},
        {"WordPosition", WordPosition(2, "  3  99 "), 6},
        {"WordPosition first", WordPosition(1, "ab c"), 1},
        {"WordPosition beyond", WordPosition(3, "  3  99 "), 0},
        {"WordPosition zero", WordPosition(0, "a"), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

}  // namespace
}  // namespace kv
