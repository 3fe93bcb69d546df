/*
 * Checks the windowed text console, the cursor, the keyboard and the speaker by calling them and
 * reading back the machine they act on. The suite names all stand for the same fixture, so each
 * test starts on a newly installed machine. Positions are 1-based: gotoXY, whereX and whereY count
 * from the window's corner, the Abs forms from the screen's.
 */
#include <vector>

#include "fixture.h"

namespace kv::crt::test {
namespace {

using Console = CrtTest;
using Keyboard = CrtTest;
using Speaker = CrtTest;

TEST_F(Console, WindowMakesPositionsRelative) {
    window(11, 6, 15, 8);
    EXPECT_EQ(whereXAbs(), 11);
    EXPECT_EQ(whereYAbs(), 6);
    // The window's corner counts as 1,1, so the screen column is 11 + 3 - 1 = 13 and the row 6 + 2
    // - 1 = 7.
    gotoXY(3, 2);
    EXPECT_EQ(whereX(), 3);
    EXPECT_EQ(whereY(), 2);
    EXPECT_EQ(whereXAbs(), 13);
    EXPECT_EQ(whereYAbs(), 7);

    // The window is 5 wide and 3 high, so each call has one coordinate a single step out of range;
    // the whole move is dropped, not clipped.
    gotoXY(6, 1);  // outside the window: ignored
    gotoXY(1, 4);
    gotoXY(0, 1);
    EXPECT_EQ(whereXAbs(), 13);
    EXPECT_EQ(whereYAbs(), 7);

    window(10, 5, 81, 6);  // not on the screen: ignored
    window(20, 5, 10, 6);
    EXPECT_EQ(textWindow(), (TextWindow{11, 6, 15, 8}));
}

TEST_F(Console, WriteWrapsAtTheWindowEdgeAndScrollsInsideIt) {
    fillRect(1, 1, 80, 25, '.', 0x07);
    window(11, 6, 15, 8);
    setTextAttr(0x1E);
    write("abcdefghijklmnopq");  // 17 characters into a 5 x 3 window

    // Fifteen characters fill the window and the wrap after o scrolls abcde away, so pq opens the
    // new last line. Each read takes one extra column on both sides, where the dots show that
    // nothing outside moved.
    EXPECT_EQ(textAt(10, 6, 7), ".fghij.");
    EXPECT_EQ(textAt(10, 7, 7), ".klmno.");
    EXPECT_EQ(textAt(10, 8, 7), ".pq   .");
    EXPECT_EQ(textAt(10, 5, 7), ".......");
    EXPECT_EQ(textAt(10, 9, 7), ".......");
    EXPECT_EQ(cellAt(15, 8).attr, 0x1E) << "the scrolled-in line is blank in textAttr";
    EXPECT_EQ(whereX(), 3);
    EXPECT_EQ(whereY(), 3);

    writeln("X");
    EXPECT_EQ(textAt(11, 7, 5), "pqX  ");
    EXPECT_EQ(whereX(), 1);
    EXPECT_EQ(whereY(), 3);
}

TEST_F(Console, ControlCharactersActLikeAConsole) {
    struct Case {
        const char* name;
        const char* text;
        const char* row1;  // columns 1..6 of the window's first row
        const char* row2;
        int x, y;
    } cases[] = {
        {"backspace moves left without erasing", "abc\b\bX", "aXc   ", "      ", 3, 1},
        {"backspace stops at the left edge", "\b\bX", "X     ", "      ", 2, 1},
        {"carriage return", "abc\rX", "Xbc   ", "      ", 2, 1},
        {"line feed keeps the column", "ab\nc", "ab    ", "  c   ", 4, 2},
        {"bell writes nothing", "a\ab", "ab    ", "      ", 3, 1},
        {"writing the last column wraps", "abcdefg", "abcdef", "g     ", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine().setTextMode();
        window(1, 1, 6, 3);
        write(c.text);
        EXPECT_EQ(textAt(1, 1, 6), c.row1);
        EXPECT_EQ(textAt(1, 2, 6), c.row2);
        EXPECT_EQ(whereX(), c.x);
        EXPECT_EQ(whereY(), c.y);
    }
}

TEST_F(Console, BellGoesToStandardOutput) {
    write("\a");
    EXPECT_EQ(stdout_, "\a");
    ASSERT_EQ(machine().soundEvents().size(), 1u);
    EXPECT_EQ(machine().soundEvents()[0], "0 bell");
}

TEST_F(Console, ClearingStaysInsideTheWindow) {
    fillRect(1, 1, 80, 25, '.', 0x07);
    window(5, 5, 9, 7);
    setTextAttr(0x30);
    gotoXY(3, 2);
    clrEol();
    // The read covers columns 4 to 10: 5 and 6 lie left of the cursor and keep their dots, 7 to 9
    // are cleared, 4 and 10 are outside.
    EXPECT_EQ(textAt(4, 6, 7), "...   .");
    EXPECT_EQ(cellAt(9, 6).attr, 0x30);

    clrScr();
    EXPECT_EQ(textAt(4, 5, 7), ".     .");
    EXPECT_EQ(textAt(4, 8, 7), ".......");
    EXPECT_EQ(whereX(), 1);
    EXPECT_EQ(whereY(), 1);
}

TEST_F(Console, InsertAndDeleteLinesMoveTheRowsBelowTheCursor) {
    window(1, 1, 3, 3);
    // Eight characters, not nine: filling the last cell would wrap and scroll aaa away.
    write("aaabbbcc");
    gotoXY(1, 2);
    insLine();
    EXPECT_EQ(textAt(1, 2, 3), "   ");
    EXPECT_EQ(textAt(1, 3, 3), "bbb");
    // insLine pushed cc out of the window; the first delLine brings bbb back to row 2 and the
    // second removes it.
    delLine();
    delLine();
    EXPECT_EQ(textAt(1, 1, 3), "aaa");
    EXPECT_EQ(textAt(1, 2, 3), "   ");
    EXPECT_EQ(textAt(4, 1, 1), " ");
}

// Bits 0 to 3 hold the foreground, 4 to 6 the background and bit 7 the blink. Red + 16 on 0x47
// therefore gives 0x80 + 0x40 + 4 = 0xC4, and background 9 is cut to 9 & 7 = 1.
TEST_F(Console, AttributeOperations) {
    struct Case {
        const char* name;
        uint8_t start;
        void (*op)();
        uint8_t expected;
    } cases[] = {
        {"textColor keeps the background", 0x47, [] { textColor(Yellow); }, 0x4E},
        {"textColor + 16 blinks", 0x47, [] { textColor(Red + 16); }, 0xC4},
        {"textColor clears blink", 0xC4, [] { textColor(Blue); }, 0x41},
        {"textBackground keeps foreground and blink", 0x8E, [] { textBackground(Cyan); }, 0xBE},
        {"textBackground takes 0..7", 0x0E, [] { textBackground(9); }, 0x1E},
        {"highVideo", 0x17, [] { highVideo(); }, 0x1F},
        {"lowVideo", 0x1F, [] { lowVideo(); }, 0x17},
        {"normVideo", 0xCE, [] { normVideo(); }, 0x07},
    };
    for (const Case& c : cases) {
        setTextAttr(c.start);
        c.op();
        EXPECT_EQ(textAttr(), c.expected) << c.name;
    }
}

TEST_F(Console, CursorShapeVisibilityAndRestore) {
    EXPECT_EQ(normalCursor(), (CursorShape{6, 7}));
    EXPECT_EQ(blockCursor(), (CursorShape{0, 7}));
    EXPECT_EQ(insertCursor(), (CursorShape{4, 7}));

    gotoXYAbs(12, 4);
    setCursorShape(insertCursor());
    const CursorState saved = saveCursor();

    hideCursor();
    EXPECT_TRUE(cursorHidden());
    EXPECT_EQ(cursorShape(), insertCursor()) << "hiding keeps the shape";
    showCursor();
    EXPECT_FALSE(cursorHidden());

    setCursorShape(CursorShape{0x20, 0});  // the BIOS way of hiding
    EXPECT_TRUE(cursorHidden());
    // Setting an ordinary shape makes the cursor visible again without a call to showCursor.
    setCursorShape(normalCursor());
    EXPECT_FALSE(cursorHidden());

    hideCursor();
    gotoXYAbs(90, 0);  // clipped to the screen
    EXPECT_EQ(whereXAbs(), 80);
    EXPECT_EQ(whereYAbs(), 1);

    // Position, shape and visibility all differ from the saved state by now, so the restore has to
    // bring back all three.
    restoreCursor(saved);
    EXPECT_EQ(whereXAbs(), 12);
    EXPECT_EQ(whereYAbs(), 4);
    EXPECT_EQ(cursorShape(), insertCursor());
    EXPECT_FALSE(cursorHidden());
}

TEST_F(Console, MonochromeScreensHaveTallerCursors) {
    machine().video.mode = 7;
    EXPECT_FALSE(colourScreen());
    EXPECT_EQ(normalCursor(), (CursorShape{12, 13}));
    EXPECT_EQ(insertCursor(), (CursorShape{8, 13}));
}

TEST_F(Console, CursorMovesTouchTheScreenOnlyWhenTheyChangeIt) {
    gotoXYAbs(5, 5);
    // A redundant move, show or shape must not count as drawing, while three characters in one
    // write count once.
    const uint64_t before = machine().drawCount();
    gotoXYAbs(5, 5);
    showCursor();
    setCursorShape(normalCursor());
    EXPECT_EQ(machine().drawCount(), before);
    write("abc");
    EXPECT_EQ(machine().drawCount(), before + 1);
}

TEST_F(Keyboard, ExtendedKeysReadAsZeroThenTheScanCode) {
    machine().pushKey(biosKey(0x1E, 'a'));
    machine().pushKey(biosKey(0x48, 0));  // Up
    machine().pushKey(biosKey(0x1C, 13));
    std::vector<int> read;
    std::vector<bool> waiting;
    while (keyPressed()) {
        // Up has no character, so it takes two reads, 0 and then 0x48; keyPressed must stay true
        // between them, or this loop would stop halfway through a key.
        read.push_back(static_cast<uint8_t>(readKey()));
        waiting.push_back(keyPressed());
    }
    EXPECT_EQ(read, (std::vector<int>{'a', 0, 0x48, 13}));
    EXPECT_EQ(waiting, (std::vector<bool>{true, true, true, false}));
}

TEST_F(Keyboard, ShiftFlagsComeFromTheMachine) {
    machine().shiftFlags = kLeftShift | kCtrl;
    EXPECT_EQ(shiftFlags(), kLeftShift | kCtrl);
}

TEST_F(Speaker, ToneLastsUntilNoSound) {
    delay(100);
    sound(500);
    delay(50);
    noSound();
    EXPECT_EQ(machine().now(), 150u);
    // The entry holds the start time 100, the 500 given to sound and the length 50, which is known
    // only once noSound is called.
    EXPECT_EQ(machine().soundEvents(), (std::vector<std::string>{"100 tone 500 50"}));
}

}  // namespace
}  // namespace kv::crt::test
