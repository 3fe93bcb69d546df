/*
 * Feeds ReadUpperString, the editor of a one-line field, with keys queued beforehand and checks
 * what it returns, sounds and shows. The queue has to end in Enter or Esc, because those are the
 * keys that end an entry here. Callbacks given to whileWaiting sample the cursor or the screen as
 * the editor waits for a key, so they see the state that key meets, not what it causes.
 */
#include <string>
#include <vector>

#include "fixture.h"

namespace kv::gui::test {
namespace {

// Shown in the cells of a field behind its text. 250 does not fit a signed char, hence the cast.
constexpr char kFill = static_cast<char>(250);
std::string run(int n, char c) { return std::string(static_cast<size_t>(n), c); }
// The text must not be longer than width: a negative difference would turn into a huge size_t in
// run(). field("AB", 8) is AB and six fill characters.
std::string field(const std::string& text, int width) { return text + run(width - static_cast<int>(text.size()), kFill); }

class TextEntryTest : public GuiTest {};

struct EditCase {
    const char* name;
    int width;
    std::string start;
    Keys keys;
    std::string result;
    // The defaults suit a row that ends with Enter (13) and rings no bell; rows ending with Esc
    // expect 27.
    uint8_t lastKey = 13;
    int bells = 0;  // 500 Hz tones
};

TEST_F(TextEntryTest, EditingKeys) {
    std::string full53;
    // Gives the alphabet twice and then an 'a', so the last letter differs from the 'z' typed over
    // it below.
    for (int i = 0; i < 53; ++i) full53 += static_cast<char>('a' + i % 26);
    const std::string full53Upper = UpperCaseText(full53);
    // An entry starts in overwrite mode with the cursor behind the text, or on the last cell when
    // the field is full. That is why Backspace on "abc" in width 3 removes the B and leaves AC,
    // and why "abcd" typed into width 3 ends as ABD. Letters typed in insert mode into a full
    // field are dropped without a bell.
    const std::vector<EditCase> cases = {
        {"lower case typed into an empty field", 53, "", typed("a:\\maps\\x.kom") + Keys{kEnter}, "A:\\MAPS\\X.KOM"},
        {"full field: overwrite replaces the last", 53, full53, {ch('z'), kEnter}, full53Upper.substr(0, 52) + "Z"},
        {"full field: insert changes nothing", 53, full53, {kIns, ch('z'), kEnter}, full53Upper},
        {"insert until full, then nothing", 4, "ab", {kIns, ch('c'), ch('d'), ch('e'), kEnter}, "ABCD"},
        {"overwrite in the middle", 10, "abcd", {kHome, kRight, ch('x'), kEnter}, "AXCD"},
        {"insert in the middle", 10, "abcd", {kHome, kIns, ch('x'), ch('y'), kEnter}, "XYABCD"},
        {"Ins twice: overwrite again", 10, "abc", {kHome, kIns, kIns, ch('x'), kEnter}, "XBC"},
        {"printable range", 10, "", {ch(' '), ch('~'), ch('!'), kEnter}, " ~!"},
        {"typing stays on the last position", 3, "", typed("abcd") + Keys{kEnter}, "ABD"},
        {"Backspace at 1", 10, "abc", {kHome, kBackspace, kEnter}, "ABC"},
        {"Backspace at the end", 10, "abc", {kBackspace, kEnter}, "AB"},
        {"Backspace on a full field", 3, "abc", {kBackspace, kEnter}, "AC"},
        {"Del after the end", 10, "abc", {kDel, kEnter}, "ABC"},
        {"Del at the start", 10, "abc", {kHome, kDel, kEnter}, "BC"},
        {"Left stops at 1", 10, "ab", {kLeft, kLeft, kLeft, ch('x'), kEnter}, "XB"},
        {"Right stops after the text", 10, "ab", {kRight, kRight, ch('x'), kEnter}, "ABX"},
        {"Right stops at the width", 3, "abc", {kHome, kRight, kRight, kRight, ch('x'), kEnter}, "ABX"},
        {"Home and End", 10, "abc", {kHome, ch('x'), kEnd, ch('y'), kEnter}, "XBCY"},
        {"End on a full field", 5, "abcde", {kHome, kEnd, ch('z'), kEnter}, "ABCDZ"},
        {"Alt-D clears", 10, "abc", {kAltD, ch('q'), kEnter}, "Q"},
        {"refused keys ring and change nothing", 10, "abc",
         {kTab, kF1, ch(1), ch(127), kAltX, ch(static_cast<char>(200)), ch('x'), kEnter}, "ABCX", 13, 6},
        {"Esc gives back the start, upper-cased", 10, "abc", {kBackspace, ch('z'), ch('z'), kEsc}, "ABC", 27},
        {"Enter keeps what fits the field", 3, "abcdef", {kEnter}, "ABC"},
        {"Esc keeps text wider than the field", 3, "abcdef", {kEsc}, "ABCDEF", 27},
        {"text over 80 cut", 10, run(90, 'q'), {kEsc}, run(80, 'Q'), 27},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the fixture up afresh for the row. Google Test has already called SetUp before the
        // body and calls TearDown after it, so both must stand being run twice in succession.
        SetUp();
        push(c.keys);
        std::string text = c.start;
        ReadUpperString(1, 5, c.width, text);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(LastEntryKey(), c.lastKey);
        // The editor must have read the queue up to its last key, so an entry that ended early
        // would show here.
        EXPECT_EQ(machine().keysBuffered(), 0u);
        // Compares the whole list of tones, so a missing, extra or different one fails the row.
        EXPECT_EQ(tones(), std::vector<std::string>(static_cast<size_t>(c.bells), "tone 500 50"));
        EXPECT_EQ(bells(), 0) << "the editor's bell is a tone";
        TearDown();
    }
}

TEST_F(TextEntryTest, CursorFollowsTheKeys) {
    // Column of the cursor as each key arrives: field from column 5, 5 wide, "abc".
    std::vector<int> columns;
    // Nine keys give nine samples. The first, 8, is the cursor behind "abc" before Home acts;
    // typing 'd' moves it to 9, the field's last column (5 + 5 - 1), where 'e' and End leave it.
    whileWaiting([&] { columns.push_back(crt::whereXAbs()); });
    push({kHome, kEnd, kLeft, kRight, kRight, ch('d'), ch('e'), kEnd, kEnter});
    std::string text = "abc";
    ReadUpperString(5, 7, 5, text);
    EXPECT_EQ(columns, (std::vector<int>{8, 5, 8, 7, 8, 8, 9, 9, 9}));
    EXPECT_EQ(text, "ABCDE");
}

TEST_F(TextEntryTest, FieldColoursCursorShapesAndRestore) {
    struct Case {
        const char* name;
        uint8_t mode;
        crt::CursorShape overwrite, insert;
    } cases[] = {{"colour", 3, {6, 7}, {4, 7}}, {"monochrome", 7, {12, 13}, {8, 13}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        machine().video.mode = c.mode;
        paintPattern();
        const Screen before = screen();
        crt::gotoXYAbs(1, 1);
        // Position and shape are set to values the editor does not use for this field, so the
        // checks at the end can tell a restored cursor from one left behind.
        crt::setCursorShape(crt::blockCursor());

        std::vector<std::string> rows;
        std::vector<crt::CursorShape> shapes;
        bool fieldColours = true;
        whileWaiting([&] {
            rows.push_back(crt::textAt(10, 5, 8));
            shapes.push_back(crt::cursorShape());
            // One wrong cell at any wait leaves the flag false for good. The field covers columns
            // 10 to 17.
            for (int col = 10; col < 18; ++col) fieldColours = fieldColours && crt::cellAt(col, 5).attr == 0x70;
        });
        push({kIns, ch('x'), kIns, kEsc});
        std::string text = "ab";
        ReadUpperString(10, 5, 8, text);

        // The four samples precede Ins, x, Ins and Esc: the X shows from the third on, and the
        // insert shape from the second to the third.
        EXPECT_EQ(rows, (std::vector<std::string>{field("AB", 8), field("AB", 8), field("ABX", 8), field("ABX", 8)}));
        EXPECT_EQ(shapes, (std::vector<crt::CursorShape>{c.overwrite, c.insert, c.insert, c.overwrite}));
        EXPECT_TRUE(fieldColours);
        // After Esc the field shows the text the entry came with.
        EXPECT_EQ(crt::textAt(10, 5, 8), field("AB", 8));
        // The snapshot counts from 0 with 80 cells a row, so column 9 of row 5 is index 4 * 80 +
        // 8.
        EXPECT_EQ(crt::cellAt(9, 5).attr, before[4 * 80 + 8].attr) << "left of the field";
        EXPECT_EQ(crt::cellAt(18, 5).attr, before[4 * 80 + 17].attr) << "right of the field";
        EXPECT_EQ(crt::cursorShape(), crt::blockCursor());
        EXPECT_EQ(crt::whereXAbs(), 1);
        EXPECT_EQ(crt::whereYAbs(), 1);
        TearDown();
    }
}

TEST_F(TextEntryTest, FieldMovedLeftToEndInColumn80) {
    struct Case {
        // A field that would pass column 80 starts at 81 - width instead: 70 + 20 - 1 is 89, so it
        // moves to 61, while 75 + 6 - 1 is just 80 and stays. A width of 90 is cut to 80 and
        // starts at 1.
        int x, width, shownAt;
    } cases[] = {{70, 20, 61}, {75, 6, 75}, {76, 6, 75}, {1, 80, 1}, {40, 90, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "+" + std::to_string(c.width));
        SetUp();
        int cursorAt = 0;
        whileWaiting([&] { cursorAt = crt::whereXAbs(); });
        push({kEnter});
        std::string text = "abc";
        ReadUpperString(c.x, 3, c.width, text);
        const int width = std::min(c.width, 80);
        EXPECT_EQ(crt::textAt(c.shownAt, 3, width), field("ABC", width));
        EXPECT_EQ(cursorAt, c.shownAt + 3);
        TearDown();
    }
}

}  // namespace
}  // namespace kv::gui::test
