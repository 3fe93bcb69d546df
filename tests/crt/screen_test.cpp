/*
 * Checks the calls that write straight to screen cells: text, attributes, fills, frames, boxes and
 * shadows. Coordinates are 1-based, rectangles include both corners, and what falls off the screen
 * is cut. The tests read back chosen cells, and several also count the changed cells over the
 * whole screen, so that a stray write fails too. The last test checks that each call in its table
 * counts as one drawing.
 */
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"

namespace kv::crt::test {
namespace {

using ScreenWrites = CrtTest;

// Red is 4, so Red + 16 on LightGray is 0x80 for the blink + 0x70 + 4 = 0xF4.
TEST(Attr, ForegroundPlusSixteenTimesBackground) {
    struct Case {
        uint8_t fg, bg, expected;
    } cases[] = {
        {Black, LightGray, 0x70}, {White, Blue, 0x1F}, {Yellow, Blue, 0x1E},
        {Red + 16, LightGray, 0xF4},  // foreground + 16 blinks
        {LightGray, Black, 0x07},
    };
    for (const Case& c : cases) EXPECT_EQ(attr(c.fg, c.bg), c.expected) << int(c.fg) << " on " << int(c.bg);
}

TEST_F(ScreenWrites, WriteAtIsClippedAtTheScreenEdges) {
    struct Case {
        const char* name;
        int col, row;
        const char* text;
        int atCol;            // where the visible part starts
        const char* visible;  // what of the text lands on the screen
    } cases[] = {
        {"inside", 10, 3, "hello", 10, "hello"},
        {"right edge, no wrap", 78, 4, "abcde", 78, "abc"},
        {"left of column 1", -1, 5, "abcde", 1, "cde"},
        {"last cell", 80, 25, "xy", 80, "x"},
        {"row 0", 1, 0, "abc", 0, ""},
        {"row 26", 1, 26, "abc", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine().setTextMode();
        writeAt(c.col, c.row, 0x1E, c.text);
        const std::string visible = c.visible;
        // The count covers the whole screen, so a character wrapped to another row is caught. For
        // the text at column -1, a and b fall on columns -1 and 0, and three cells are left.
        EXPECT_EQ(cellsNot(TextCell{}), static_cast<int>(visible.size()));
        if (visible.empty()) continue;
        EXPECT_EQ(textAt(c.atCol, c.row, static_cast<int>(visible.size())), visible);
        EXPECT_EQ(cellAt(c.atCol, c.row).attr, 0x1E);
        EXPECT_EQ(machine().video.cursorCol, 0) << "fast writes leave the cursor alone";
    }
}

TEST_F(ScreenWrites, WritePlainKeepsAttributesChangeAttrKeepsCharacters) {
    clearRect(1, 1, 80, 25, 0x4F);
    writePlain(5, 2, "abc");
    EXPECT_EQ(textAt(5, 2, 3), "abc");
    EXPECT_EQ(cellAt(6, 2).attr, 0x4F);

    // Of the 10 cells asked for, only columns 78 to 80 exist; cell 1,3 would change if the run
    // went on into the next row.
    changeAttr(78, 2, 10, 0x21);  // stops at the row's end
    EXPECT_EQ(cellAt(80, 2).attr, 0x21);
    EXPECT_EQ(cellAt(1, 3).attr, 0x4F);
    changeAttr(4, 2, 3, 0x30);
    EXPECT_EQ(cellAt(4, 2).attr, 0x30);
    EXPECT_EQ(cellAt(7, 2).attr, 0x4F);
    EXPECT_EQ(textAt(5, 2, 3), "abc");

    changeAttrRect(2, 10, 3, 11, 0x12);
    EXPECT_EQ(cellAt(2, 10).attr, 0x12);
    EXPECT_EQ(cellAt(3, 11).attr, 0x12);
    EXPECT_EQ(cellAt(4, 11).attr, 0x4F);
    EXPECT_EQ(cellAt(2, 12).attr, 0x4F);
}

TEST_F(ScreenWrites, FillAndClearCoverExactlyTheRectangle) {
    // Columns 3 to 5 and rows 4 to 6, both ends included, make 3 x 3 = 9 cells.
    fillRect(3, 4, 5, 6, 177, 0x17);
    EXPECT_EQ(cellsNot(TextCell{}), 9);
    EXPECT_EQ(cellAt(3, 4).ch, 177);
    EXPECT_EQ(cellAt(5, 6).attr, 0x17);
    clearRect(4, 5, 100, 100, 0x30);  // clipped to the screen
    EXPECT_EQ(cellAt(4, 5).ch, ' ');
    EXPECT_EQ(cellAt(80, 25).attr, 0x30);
    EXPECT_EQ(cellAt(3, 5).ch, 177);
}

// The start is col1 plus half the free space, rounded down: 5 columns less 2 characters leave 3,
// half is 1, so ab starts at 2. Columns 11 to 66 are 56 cells, less 27 characters leaves 29, half
// is 14, and the start is 25. Text that does not fit starts at col1 and runs on past col2.
TEST_F(ScreenWrites, CentredTextStartsWithTheOddSpaceOnTheRight) {
    struct Case {
        const char* name;
        int col1, col2;
        const char* text;
        int start;
    } cases[] = {
        {"even in 80", 1, 80, "ab", 40},
        {"odd in 80", 1, 80, "abc", 39},
        {"odd surplus goes right", 1, 5, "ab", 2},
        {"exact fit", 10, 12, "abc", 10},
        {"wider than the field", 10, 11, "abcd", 10},
        {"title over a 55-wide frame", 11, 66, "  Enter filename (or Esc)  ", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine().setTextMode();
        writeCentred(7, c.col1, c.col2, 0x1E, c.text);
        EXPECT_EQ(textAt(c.start, 7, static_cast<int>(std::string(c.text).size())), c.text);
        EXPECT_EQ(cellAt(c.start, 7).attr, 0x1E);
        // The field is not padded: the cell before the text keeps its attribute.
        EXPECT_EQ(cellAt(c.start - 1, 7).attr, 0x07);
    }
}

TEST_F(ScreenWrites, FramesUseTheBoxCharactersAndLeaveTheInside) {
    struct Case {
        BoxStyle style;
        uint8_t tl, tr, bl, br, h, v;
    } cases[] = {
        {BoxStyle::Single, 218, 191, 192, 217, 196, 179},
        {BoxStyle::Double, 201, 187, 200, 188, 205, 186},
        {BoxStyle::SingleShadow, 218, 191, 192, 217, 196, 179},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        machine().setTextMode();
        // The dots stand for old contents, which must survive inside the frame.
        fillRect(1, 1, 80, 25, '.', 0x07);
        drawFrame(10, 5, 20, 9, 0x70, c.style);
        EXPECT_EQ(cellAt(10, 5).ch, c.tl);
        EXPECT_EQ(cellAt(20, 5).ch, c.tr);
        EXPECT_EQ(cellAt(10, 9).ch, c.bl);
        EXPECT_EQ(cellAt(20, 9).ch, c.br);
        EXPECT_EQ(textAt(11, 5, 9), std::string(9, static_cast<char>(c.h)));
        EXPECT_EQ(textAt(11, 9, 9), std::string(9, static_cast<char>(c.h)));
        for (int row = 6; row <= 8; ++row) {
            EXPECT_EQ(cellAt(10, row).ch, c.v);
            EXPECT_EQ(cellAt(20, row).ch, c.v);
            EXPECT_EQ(textAt(11, row, 9), ".........");
        }
        EXPECT_EQ(cellAt(10, 5).attr, 0x70);
        EXPECT_EQ(cellAt(21, 10).attr, 0x07) << "drawFrame draws no shadow";
    }
}

// A rectangle one row high or one column wide draws nothing at all, not even a line, and neither
// does BoxStyle::None.
TEST_F(ScreenWrites, DegenerateRectanglesGetNoFrame) {
    drawFrame(5, 5, 20, 5, 0x70, BoxStyle::Single);
    drawFrame(5, 5, 5, 9, 0x70, BoxStyle::Double);
    drawFrame(5, 5, 9, 9, 0x70, BoxStyle::None);
    EXPECT_EQ(cellsNot(TextCell{}), 0);
}

TEST_F(ScreenWrites, ShadowDimsTwoColumnsRightAndOneRowBelow) {
    // A varied background exposes a shadow that loses characters, which a blank screen would hide.
    paintPattern();
    const auto before = screen();
    drawBox(10, 5, 20, 9, 0x4F, BoxStyle::SingleShadow);

    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenCols; ++col) {
            const bool inBox = col >= 10 && col <= 20 && row >= 5 && row <= 9;
            // The shadow starts one row down and two columns in: columns 21 and 22 in rows 6 to
            // 10, and columns 12 to 20 in row 10. The corner where they meet belongs to the right
            // part.
            const bool right = (col == 21 || col == 22) && row >= 6 && row <= 10;
            const bool below = row == 10 && col >= 12 && col <= 20;
            const TextCell was = before[static_cast<size_t>((row - 1) * 80 + col - 1)];
            const TextCell now = cellAt(col, row);
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
            if (inBox) {
                EXPECT_EQ(now.attr, 0x4F);
            } else {
                EXPECT_EQ(now.ch, was.ch);
                EXPECT_EQ(now.attr, right || below ? kShadowAttr : was.attr);
            }
        }
    EXPECT_EQ(cellAt(15, 7).ch, ' ') << "the inside is cleared";
}

TEST_F(ScreenWrites, ShadowAtTheScreenEdgeIsClipped) {
    drawBox(70, 20, 80, 25, 0x4F, BoxStyle::SingleShadow);
    // The box's 11 columns and 6 rows are all that changes, because its shadow would lie in
    // columns 81 and 82 and row 26.
    EXPECT_EQ(cellsNot(TextCell{}), 11 * 6);
    // The extent is not clipped: the shadow adds 2 columns and 1 row, giving 82 and 26, while the
    // style without a shadow returns the box itself.
    EXPECT_EQ(boxExtent(70, 20, 80, 25, BoxStyle::SingleShadow), (Rect{70, 20, 82, 26}));
    EXPECT_EQ(boxExtent(70, 20, 80, 25, BoxStyle::Double), (Rect{70, 20, 80, 25}));
}

TEST_F(ScreenWrites, EachOperationTouchesTheScreenOnce) {
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"writeAt", [] { writeAt(1, 1, 0x07, "a long string of many cells"); }},
        {"writePlain", [] { writePlain(1, 1, "abc"); }},
        {"writeCentred", [] { writeCentred(1, 1, 80, 0x07, "abc"); }},
        {"changeAttr", [] { changeAttr(1, 1, 40, 0x17); }},
        {"clearRect", [] { clearRect(1, 1, 80, 25, 0x17); }},
        {"drawBox", [] { drawBox(2, 2, 30, 10, 0x17, BoxStyle::SingleShadow); }},
    };
    for (const auto& [name, op] : ops) {
        // The count is read afresh before each call, so the table's order does not matter. drawBox
        // clears, frames and shades, yet must still add just 1.
        const uint64_t before = machine().drawCount();
        op();
        EXPECT_EQ(machine().drawCount() - before, 1u) << name;
    }
}

}  // namespace
}  // namespace kv::crt::test
