#include "render/notes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "map_canvas.h"

namespace kv {
namespace {

using graph::CenterText;
using graph::LeftText;
using graph::TopText;

// Location (2, 2) at magnification 2 is the square (40, 30)..(60, 50) with
// its centre at (50, 40). Room for a note: 60 pixels, or 20 beside a note.
// Widths in the small font: "Town" at size 4 is 24 pixels, "#Town" 31 (17 at
// size 1), "@Town" 33 by 7 high, "#Townsville" 57 at size 4, 72 at size 5
// and 29 at size 1; "+Capital" at size 8 is 88 by 14. Bold notes are written
// at size 8 at magnification 2.
class Notes : public MapCanvas {
protected:
    // Draws the note of (column, row) and the expected picture on a second
    // screen, and compares the two.
    void expectNote(int16_t column, int16_t row, const std::function<void()>& expected, uint8_t ground = 0) {
        graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
        graph::SetTextJustify(LeftText, TopText);
        paint(ground);
        drawNote(column, row);
        graph::TextSettingsType text;
        graph::GetTextSettings(text);
        EXPECT_EQ(text.font, graph::DefaultFont);
        EXPECT_EQ(text.direction, graph::HorizDir);
        EXPECT_EQ(text.charSize, 1);
        EXPECT_EQ(text.horiz, LeftText);
        EXPECT_EQ(text.vert, TopText);
        EXPECT_EQ(graph::GetColor(), graph::GetMaxColor());

        const std::vector<uint8_t> drawn = frame();
        paint(ground);
        expected();
        EXPECT_TRUE(drawn == frame()) << "the note differs from the expected picture";
    }

    static void paint(uint8_t ground) { std::fill(frame().begin(), frame().end(), ground); }
    static void nothing() {}
    static void box(int16_t l, int16_t t, int16_t r, int16_t b) {
        graph::SetColor(graph::GetMaxColor());
        graph::Rectangle(l, t, r, b);
    }
    static void cleared(int16_t l, int16_t t, int16_t r, int16_t b) {
        graph::SetFillStyle(graph::SolidFill, 0);
        graph::Bar(l, t, r, b);
    }
    static void centred(const std::string& text, uint16_t size, int16_t x = 50, int16_t y = 40) {
        writeText(text, size, x, y, CenterText, CenterText);
    }
};

TEST_F(Notes, MarkersDecideHowANoteShows) {
    struct Marked {
        const char* note;
        std::function<void()> expected;
    };
    const Marked cases[] = {
        {"#Town", [] { centred("Town", 4); }},
        {"@Town", [] { centred("Town", 4), box(33, 36, 68, 46); }},
        // Bold: written twice, the second time one pixel up and left.
        {"*Capital", [] { centred("Capital", 8, 51, 41), centred("Capital", 8); }},
        {"+Capital", [] { centred("Capital", 8, 51, 41), centred("Capital", 8), box(5, 32, 96, 50); }},
        {"!Town", nothing},
        {"Town", nothing},
        {"", nothing},
    };
    for (const Marked& m : cases) {
        SCOPED_TRACE(m.note);
        map().noteCount = 0;
        putNote(2, 2, m.note);
        expectNote(2, 2, m.expected);
    }
}

TEST_F(Notes, BigNotesShowOnlyWhenSwitchedOn) {
    noteRefs[cell(2, 2)] = kBigNoteBase + 3;
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        view().bigNotesOn = on;
        expectNote(2, 2, on ? std::function<void()>([] { centred("*BIG*", 4); }) : nothing);
    }
}

// "#Town" fits 60 pixels at size 4 but not 20: beside an occupied location
// it shrinks to size 1. Occupied means a big note or a "#" note, in the
// location just before or after in row-major order.
TEST_F(Notes, OccupiedNeighboursLeaveLessRoom) {
    struct Neighbour {
        const char* name;
        int16_t column, row;          // the note "#Town"
        int16_t otherColumn, otherRow;
        std::string other;            // "BIG" for a big note
        uint16_t size;
    };
    const Neighbour cases[] = {
        {"no neighbour", 2, 2, 0, 0, "", 4},
        {"# note on the left", 2, 2, 1, 2, "#x", 1},
        {"# note on the right", 2, 2, 3, 2, "#x", 1},
        {"big note on the right", 2, 2, 3, 2, "BIG", 1},
        {"boxed note on the right", 2, 2, 3, 2, "@x", 4},
        {"bold note on the left", 2, 2, 1, 2, "*x", 4},
        {"# note above is no neighbour", 2, 2, 2, 1, "#x", 4},
        {"end of the row above", 1, 2, 5, 1, "#x", 1},
        {"start of the row below", 5, 1, 1, 2, "#x", 1},
        {"the first location has none before", 1, 1, 5, 4, "#x", 4},
        {"the last location has none after", 5, 4, 0, 0, "", 4},
    };
    for (const Neighbour& n : cases) {
        SCOPED_TRACE(n.name);
        std::fill(noteRefs.begin(), noteRefs.end(), uint16_t{0});
        map().noteCount = 0;
        // Element 0 is no location: a stray value there must not count.
        noteRefs[0] = kBigNoteBase + 1;
        putNote(n.column, n.row, "#Town");
        if (n.other == "BIG")
            noteRefs[cell(n.otherColumn, n.otherRow)] = kBigNoteBase + 1;
        else if (!n.other.empty())
            putNote(n.otherColumn, n.otherRow, n.other);
        const int16_t x = static_cast<int16_t>(20 * n.column + 10), y = static_cast<int16_t>(20 * n.row);
        expectNote(n.column, n.row, [&] { centred("Town", n.size, x, y); });
    }
}

TEST_F(Notes, TooWideNotesShrinkOrTurnIntoABox) {
    struct Fit {
        const char* name;
        const char* note;
        bool crowded, fullSize, mono;
        uint8_t textSize;
        std::function<void()> expected;
    };
    const Fit cases[] = {
        {"shrinks from size 6 until under 60 pixels", "#Townsville", false, false, false, 6,
         [] { centred("Townsville", 4); }},
        {"greeked into a 16 x 4 box", "#Townsville", true, false, false, 4, [] { box(42, 38, 58, 42); }},
        {"greeked in mono mode over a cleared area", "#Townsville", true, false, true, 4,
         [] { cleared(42, 38, 58, 42), box(42, 38, 58, 42); }},
        {"full-size notes keep their size", "#Townsville", true, true, false, 6,
         [] { centred("Townsville", 6); }},
        {"bold notes are never greeked", "*Townsville", true, false, false, 4,
         [] { centred("Townsville", 8, 51, 41), centred("Townsville", 8); }},
        // The text area (W of the whole note, T = 7) around (50, 40) is
        // cleared first.
        {"mono mode clears under a plain note", "#Town", false, false, true, 4,
         [] { cleared(34, 36, 66, 44), centred("Town", 4); }},
        {"mono mode clears under a boxed note", "@Town", false, false, true, 4,
         [] { cleared(33, 36, 67, 44), centred("Town", 4), box(33, 36, 68, 46); }},
        {"mono mode does not clear under bold notes", "*Town", false, false, true, 4,
         [] { centred("Town", 8, 51, 41), centred("Town", 8); }},
    };
    for (const Fit& f : cases) {
        SCOPED_TRACE(f.name);
        std::fill(noteRefs.begin(), noteRefs.end(), uint16_t{0});
        map().noteCount = 0;
        putNote(2, 2, f.note);
        if (f.crowded) putNote(3, 2, "#x");
        view().fullSizeNotes = f.fullSize;
        view().monoMode = f.mono;
        view().noteTextSize = f.textSize;
        expectNote(2, 2, f.expected, 1);
    }
}

// Under a symbol the note hangs from 3 x magnificationY below the centre.
TEST_F(Notes, HangBelowASymbol) {
    foreground[cell(2, 2)] = 5;
    for (const char* note : {"#Town", "@Town"}) {
        SCOPED_TRACE(note);
        map().noteCount = 0;
        putNote(2, 2, note);
        view().monoMode = note[0] == '@';
        expectNote(2, 2, [&] {
            if (view().monoMode) cleared(33, 45, 67, 54);
            writeText("Town", 4, 50, 46, CenterText, TopText);
            if (note[0] == '@') box(33, 45, 68, 55);
        }, 1);
    }
}

// A clearing rectangle wholly off the screen clears nothing (the
// library refuses such a viewport, which must not turn into clearing the
// whole screen).
TEST_F(Notes, ClearingOffTheScreenLeavesTheScreenAlone) {
    view().monoMode = true;
    view().originColumn = 100;  // location 5 lies far left of the screen
    putNote(5, 2, "@Town");
    paint(1);
    drawNote(5, 2);
    EXPECT_EQ(litPixels(), frame().size());
}

TEST(GridLabel, NumbersAndLetters) {
    struct Label {
        bool alpha;
        int16_t n, offset;
        const char* text;
    };
    const Label cases[] = {
        {true, 1, 0, "A"},    {true, 26, 0, "Z"},   {true, 27, 0, "AB"}, {true, 51, 0, "AZ"},
        {true, 52, 0, "BA"},  {true, 78, 0, "CA"},  {true, 3, 99, "C"},  {false, 1, 99, "100"},
        {false, 7, 0, "7"},   {false, 1, -10001, "-1000"},              {false, 32767, 1, "-3276"},
    };
    for (const Label& l : cases) {
        view().alphaLabels = l.alpha;
        EXPECT_EQ(gridLabel(l.n, l.offset), l.text) << l.n << " + " << l.offset;
    }
}

using GridLabels = MapCanvas;

// Column labels along the top at x = 20 + (10u + 4) x magnification, row
// labels at the left beside the location's centre.
TEST_F(GridLabels, TopRowAndLeftColumnCarryTheLabels) {
    struct Case {
        const char* name;
        int16_t column, row, mag;
        bool on, alpha;
        std::function<void()> expected;
    };
    auto column = [](const char* t, int16_t x) { return [=] { writeText(t, 4, x, 1, LeftText, TopText); }; };
    auto row = [](const char* t, int16_t y) { return [=] { writeText(t, 4, 1, y, LeftText, CenterText); }; };
    const Case cases[] = {
        {"corner location gets both", 1, 1, 2, true, true, [=] { column("A", 28)(), row("A", 20)(); }},
        {"second column", 2, 1, 2, true, true, column("B", 48)},
        {"second row", 1, 2, 2, true, true, row("B", 40)},
        {"inner location", 2, 2, 2, true, true, [] {}},
        {"numbers with offsets", 1, 1, 2, true, false, [=] { column("100", 28)(), row("1", 20)(); }},
        {"magnification 1 has no labels", 1, 1, 1, true, true, [] {}},
        {"labels switched off", 1, 1, 2, false, true, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view().magnificationX = view().magnificationY = c.mag;
        view().labelsOn = c.on;
        view().alphaLabels = c.alpha;
        map().labelOffsetX = 99;
        clearScreen();
        drawGridLabels(c.column, c.row);
        const std::vector<uint8_t> drawn = frame();
        clearScreen();
        c.expected();
        EXPECT_TRUE(drawn == frame());
    }
}

}  // namespace
}  // namespace kv
