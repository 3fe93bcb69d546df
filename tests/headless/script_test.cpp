/*
 * Feeds short script texts to parseScript and checks what comes back: the order of the steps, the
 * values in them, and the line and message of a refusal. The first test compares op sequences
 * alone, through ops(), so the waits for idle that the parser puts in are spelled out in its
 * table. The second indexes into one long script and so depends on that same layout. The third
 * goes through texts that must be refused.
 */
#include <gtest/gtest.h>

#include "headless/script.h"

namespace kv::headless {
namespace {

std::vector<Op> ops(const Script& s) {
    std::vector<Op> out;
    for (const Step& st : s.steps) out.push_back(st.op);
    return out;
}

// One more WaitIdle stands before the closing End, so keynow Esc still gives Key, WaitIdle, End. A
// click waits between move, press and release, while shift left tap 2 gives four Shift steps in a
// row after a single wait. Lines after quit are still parsed; quit itself only adds an End.
TEST(ScriptParser, WaitsForIdleBeforeEveryCommandButKeynowAndWait) {
    using enum Op;
    struct Case {
        const char* text;
        std::vector<Op> steps;
    };
    const Case kCases[] = {
        {"", {WaitIdle, End}},
        {"# only a comment\n\n   \n", {WaitIdle, End}},
        {"key a Enter", {WaitIdle, Key, WaitIdle, Key, WaitIdle, End}},
        {"type ab", {WaitIdle, Key, WaitIdle, Key, WaitIdle, End}},
        {"keynow Esc", {Key, WaitIdle, End}},
        {"wait 10", {Wait, WaitIdle, End}},
        {"mouse 1 2", {WaitIdle, Mouse, WaitIdle, End}},
        {"click left 1 2", {WaitIdle, Mouse, WaitIdle, Button, WaitIdle, Button, WaitIdle, End}},
        {"shift left down", {WaitIdle, Shift, WaitIdle, End}},
        {"wheel -2", {WaitIdle, Wheel, WaitIdle, End}},
        {"expect-cursor hidden", {WaitIdle, ExpectCursor, WaitIdle, End}},
        {"shift right tap", {WaitIdle, Shift, Shift, WaitIdle, End}},
        {"shift left tap 2", {WaitIdle, Shift, Shift, Shift, Shift, WaitIdle, End}},
        {"text t.txt\nattrs a.txt\nshot s.png",
         {WaitIdle, Text, WaitIdle, Attrs, WaitIdle, Shot, WaitIdle, End}},
        {"expect x\nexpect-pixel 1 2 3", {WaitIdle, Expect, WaitIdle, ExpectPixel, WaitIdle, End}},
        {"quit\nkey a", {WaitIdle, End, WaitIdle, Key, WaitIdle, End}},
    };
    for (const Case& c : kCases) {
        ParsedScript p = parseScript(c.text);
        ASSERT_FALSE(p.error) << c.text << ": " << p.error->message;
        EXPECT_EQ(ops(p.script), c.steps) << c.text;
    }
}

TEST(ScriptParser, ReadsArguments) {
    ParsedScript p = parseScript(
        "  key Alt-L\r\n"
        "mouse -5 700\n"
        "click right 3 4\n"
        "shift right up\n"
        "wait 250\n"
        "type  a b \n"
        "expect K\xC3\xB6ln  \n"
        "expect-pixel 639 479 15\n"
        "text  dumps/screen.txt  \n");
    ASSERT_FALSE(p.error) << p.error->message;
    // The indexes count the waits too: 0 and 1 belong to key, 2 and 3 to mouse, 4 to 9 to click,
    // 10 and 11 to shift. The wait command brings no WaitIdle, so it sits at 12 and type begins at
    // 13.
    const auto& s = p.script.steps;
    EXPECT_EQ(s[1].key, 0x2600);
    EXPECT_EQ(s[1].line, 1);
    EXPECT_EQ(s[3].x, -5);
    EXPECT_EQ(s[3].y, 700);
    EXPECT_EQ(s[3].line, 2);
    EXPECT_EQ(s[5].x, 3);  // click: mouse, down right, up right
    EXPECT_TRUE(s[7].down);
    EXPECT_EQ(s[7].bits, 2);
    EXPECT_FALSE(s[9].down);
    EXPECT_EQ(s[11].bits, kRightShift);
    EXPECT_FALSE(s[11].down);
    EXPECT_EQ(s[12].ms, 250u);
    // type: everything after the one blank that ends the command, blanks included
    std::vector<BiosKey> typed;
    size_t i = 13;
    // Ends at the Expect step, so the script must keep an expect line after type.
    for (; s[i].op != Op::Expect; ++i)
        if (s[i].op == Op::Key) typed.push_back(s[i].key);
    EXPECT_EQ(typed, (std::vector<BiosKey>{0x3920, 0x1E61, 0x3920, 0x3062, 0x3920}));
    // The expected text keeps its trailing blanks, unlike the file name checked last. The UTF-8
    // bytes C3 B6 become the one byte 94 in cp437.
    EXPECT_EQ(s[i].arg, "K\xC3\xB6ln  ");
    EXPECT_EQ(s[i].cp437, "K\x94ln  ");
    EXPECT_EQ(s[i + 2].x, 639);
    EXPECT_EQ(s[i + 2].bits, 15);
    EXPECT_EQ(s[i + 4].arg, "dumps/screen.txt");
}

TEST(ScriptParser, ReportsTheFirstBadLine) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    static constexpr Case kCases[] = {
        {"key a\nfrobnicate\nkey b", 2, "unknown command 'frobnicate'"},
        {"key", 1, "key needs"},
        {"key a Nope", 1, "unknown key 'Nope'"},
        // Found by fuzz_script: the digits once overflowed and wrapped round to F1.
        {"key F4294967297", 1, "unknown key 'F4294967297'"},
        {"key Ctrl-1", 1, "no key 'Ctrl-1'"},
        {"keynow a b", 1, "keynow needs one key"},
        {"type", 1, "type needs a text"},
        {"type \xE2\x82\xAC", 1, "not in code page 437"},
        {"mouse 1", 1, "mouse needs X Y"},
        {"mouse 1 40000", 1, "bad y '40000'"},
        {"mouse x 1", 1, "bad x 'x'"},
        {"down", 1, "down needs a button"},
        {"up thumb", 1, "bad button 'thumb'"},
        {"click left 1", 1, "click needs B X Y"},
        {"shift middle down", 1, "bad shift key 'middle'"},
        {"shift left sideways", 1, "expected down or up"},
        {"shift left down 2", 1, "shift needs left|right down|up|tap [N]"},
        {"shift left tap 0", 1, "bad taps '0'"},
        {"wheel", 1, "wheel needs N"},
        {"expect-cursor blinking", 1, "expect-cursor needs shown or hidden"},
        {"wheel 1 2", 1, "wheel needs N"},
        {"wheel 40000", 1, "bad notches '40000'"},
        {"wheel up", 1, "bad notches 'up'"},
        {"wait", 1, "wait needs MS"},
        {"wait -1", 1, "bad time '-1'"},
        {"wait 1.5", 1, "bad time '1.5'"},
        {"\n\nshot", 3, "shot needs a file name"},
        {"text   ", 1, "text needs a file name"},
        {"expect", 1, "expect needs a text"},
        {"expect-pixel 1 2", 1, "expect-pixel needs X Y C"},
        {"expect-pixel 1 2 256", 1, "bad colour '256'"},
        {"expect-pixel -1 2 3", 1, "bad x '-1'"},
        {"quit now", 1, "quit takes nothing"},
        {"Key a", 1, "unknown command 'Key'"},
    };
    for (const Case& c : kCases) {
        ParsedScript p = parseScript(c.text);
        ASSERT_TRUE(p.error) << c.text;
        EXPECT_EQ(p.error->line, c.line) << c.text;
        EXPECT_NE(p.error->message.find(c.says), std::string::npos) << c.text << " -> " << p.error->message;
        // A refused script gives no steps at all, not even those of a good line ahead of the bad
        // one, such as key a before frobnicate.
        EXPECT_TRUE(p.script.steps.empty());
    }
}

}  // namespace
}  // namespace kv::headless
