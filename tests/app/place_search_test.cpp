#include "app/place_search.h"

#include <gtest/gtest.h>

namespace kv::tools {
namespace {

// Texts are in code page 437: 0x99 is the capital O with diaeresis, 0x94 its
// small letter; 0x9A and 0x81 the same pair for U.
TEST(HoldsText, LettersMatchWithoutRegardToCase) {
    struct Case {
        const char* text;
        const char* needle;
        bool holds;
    } cases[] = {
        {"Harbour of Merrow", "MERROW", true},
        {"Harbour of Merrow", "oF mE", true},
        {"#Old Ford", "#old", true},
        {"\x99lm\x81hle", "\x94LM\x9AHLE", true},
        {"\x94lm\x81hle", "\x99lm\x9Ahle", true},
        {"Merrow", "Merrows", false},
        {"Ford", "Fjord", false},
        {"Forest", "", true},
        {"", "a", false},
        // Only letters fold: "@" and "`", "[" and "{" lie as far apart as "A" and "a".
        {"@The Old Keep", "`the", false},
        {"[Quay]", "{quay}", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(holdsText(c.text, c.needle), c.holds) << '"' << c.text << "\" / \"" << c.needle << '"';
}

}  // namespace
}  // namespace kv::tools
