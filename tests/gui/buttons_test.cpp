/*
 * Drives the button toolkit on an emulated screen and judges it by the pixels left in the video
 * frame, by the stored definition text and by the code in ButtonError(). The fixture starts
 * graphics, fonts, the pointer and the button table, then paints the screen in one colour so that
 * drawing stands out. A typical test defines a button from a text of commands, draws it and reads
 * pixels or whole areas back. The button table, the error code and the drawing state are global,
 * so loops over cases often repaint the screen or reset the error first.
 */
#include "gui/buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "input/pointer.h"
#include "mouse/mouse.h"
#include "support/fresh_program.h"

namespace kv::gui::test {
namespace {

namespace g = graph;
namespace err = button_error;

// Differs from the 0, 7 and 15 of the raised frame and from the 2 used for most test lines, so an
// untouched pixel can be told from a drawn one.
constexpr uint8_t kScreen = 4;  // what lies under the buttons before they are drawn

class ButtonTest : public GuiTest {
protected:
    // Graphics and fonts are registered before openScreen() starts a mode, and the button table is
    // set up before a test defines anything. A fatal failure in here, such as InitGraph not
    // succeeding, keeps the test body from running.
    void SetUp() override {
        GuiTest::SetUp();
        g::resetGraph();
        g::setDetectedAdapter(g::Adapter::VGA);
        RegisterBuiltInGraphics();
        RegisterBuiltInFonts();
        mouse::resetMouseModule();
        releasePointerImages();
        InitialiseButtons();  // as the start-up does
        openScreen(g::VGA, g::VGAHi);
    }
    void TearDown() override {
        releasePointerImages();
        g::resetGraph();
        GuiTest::TearDown();
    }

    // Graphics as the viewer has it: the program-drawn pointer parked in the
    // bottom right corner, away from the buttons, and the screen painted.
    void openScreen(int16_t driver, int16_t mode, bool withMouse = false) {
        g::InitGraph(driver, mode, "");
        ASSERT_EQ(g::GraphResult(), g::grOk);
        // TopColour is what 99 in a definition resolves to. In VGAHi this makes it 15, the face
        // colour the frame tests look for.
        TopColour() = static_cast<uint8_t>(g::GetMaxColor());
        // The mouse is installed or removed before resetPointer(), because tests expect
        // mousePresent to match it afterwards. The programDrawn flag and the parked position
        // follow the reset so that it cannot undo them.
        machine().mouse.installed = withMouse;
        resetPointer();
        pointer().programDrawn = true;
        park();
        // Painting comes last and writes the frame directly, so neither the mode start nor the
        // fill style in force can affect it.
        std::fill(machine().video.frame.begin(), machine().video.frame.end(), kScreen);
    }
    // On the VGA screen this is (619, 459). Current and previous position are set alike, so no
    // earlier place stays on record.
    static void park() {
        pointer().x = pointer().previousX = static_cast<int16_t>(g::GetMaxX() - 20);
        pointer().y = pointer().previousY = static_cast<int16_t>(g::GetMaxY() - 20);
    }

    // The frame holds one byte per pixel, row by row: (100, 115) on a screen 640 wide is index
    // 73700. Nothing checks the bounds, so callers must keep to coordinates on the screen.
    static uint8_t at(int x, int y) {
        return machine().video.frame[static_cast<size_t>(y) * machine().video.width + x];
    }
    // The pixels of a rectangle, to tell whether anything was drawn there.
    static std::vector<uint8_t> area(int x1, int y1, int x2, int y2) {
        // Both corners are included, so (100, 100) to (160, 130) gives 61 * 31 bytes.
        std::vector<uint8_t> out;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) out.push_back(at(x, y));
        return out;
    }
    // Only for numbers inside the table, since the pointer from ButtonRecord() is dereferenced as
    // it comes.
    static std::string definitionOf(int16_t i) { return ButtonRecord(i)->definition(); }

    // Coordinates are those of the screen, not offsets within a button.
    struct Pixel {
        int x, y;
        uint8_t colour;
    };
    // EXPECT rather than ASSERT lets one run list each wrong pixel with its place.
    static void expectPixels(const std::vector<Pixel>& pixels) {
        for (const Pixel& p : pixels) EXPECT_EQ(at(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
    }
};

// --- the raised frame --------------------------------------------------------

TEST_F(ButtonTest, RaisedFrameHasBevelsFaceOutlinesAndMitres) {
    // (100, 100)-(160, 130) with a bevel of 3: the face is (103, 103)-(157, 127).
    const std::vector<Pixel> frame = {
        {100, 115, 0},  {160, 115, 0},  {130, 100, 0},  {130, 130, 0},   // outer rectangle
        {103, 115, 0},  {157, 115, 0},  {130, 103, 0},  {130, 127, 0},   // face rectangle
        {101, 101, 0},  {102, 102, 0},  {159, 129, 0},  {101, 129, 0},   // mitres
        {159, 101, 0},
        {101, 115, 15}, {130, 101, 15}, {102, 110, 15},                  // upper-left bevel
        {159, 115, 7},  {130, 129, 7},  {158, 120, 7},                   // lower-right bevel
        {99, 115, kScreen}, {161, 115, kScreen}, {130, 131, kScreen},    // outside untouched
    };
    // The command 3 draws the raised frame and 99 gives its face TopColour. Face and upper-left
    // bevel are then both 15, and only the black face rectangle at 103 separates them.
    DefineButton(1, 100, 100, 160, 130, "3 99");
    DrawButton(1);
    EXPECT_EQ(ButtonError(), err::None);
    expectPixels(frame);
    // The face, including where the bevels' shared diagonal ran across it.
    expectPixels({{130, 115, 15}, {104, 104, 15}, {156, 126, 15}});

    // There is no DrawButton() after this: disabling has to redraw the button by itself, with the
    // same frame and only the face colour changed.
    DisableButton(1);
    expectPixels(frame);
    expectPixels({{130, 115, kDisabledFaceColour}, {104, 104, kDisabledFaceColour}, {156, 126, kDisabledFaceColour}});
}

TEST_F(ButtonTest, RaisedFrameFollowsTheBevelWidth) {
    // The face rectangle moves in with the width: its left side is at 100 + 6 = 106 and its right
    // side at 160 - 6 = 154, with bevel pixels just outside at 105 and 155.
    BevelWidth() = 6;
    DefineRaisedButton(1, 100, 100, 160, 130, "");
    DrawButton(1);
    expectPixels({{106, 115, 0}, {105, 115, 15}, {107, 115, 15}, {154, 115, 0}, {155, 115, 7}, {105, 105, 0}});
}

// --- the definition language ------------------------------------------------

TEST_F(ButtonTest, BadDefinitionsStopWithTheirErrorAndKeepWhatWasDrawn) {
    struct Case {
        const char* definition;
        int16_t error;
        bool frameDrawn;  // the raised frame at the start was drawn (when the case has one)
        bool lineDrawn;   // the line L 0 0 20 0 along the top, in colour 2
    };
    // Commands run from left to right and stop at the first bad word. In the case with "K z" the
    // line in colour 2 is already on the screen when z fails, and the later line in colour 3 must
    // not replace it.
    const Case cases[] = {
        {"3", err::TooFewWords, false, false},
        {"B", err::TooFewWords, false, false},
        {"A", err::TooFewWords, false, false},
        {"3 99 X L 1 1 20 1 2", err::BadCommand, true, false},
        {"3 99 T 5", err::BadCommand, true, false},
        {"L 0 0 20 0", err::BadCommand, false, false},
        {"C 1 1 1", err::BadCommand, false, false},
        {"L 0 0 20 0 abc L 0 0 20 0 2", err::NotANumber, false, false},
        {"L 0 0 2x 0 2", err::NotANumber, false, false},
        {"L 0 0 20 0 40000", err::NotANumber, false, false},  // beyond 16 bits
        {"L 0 0 20 0 2 K z L 0 0 20 0 3", err::NotANumber, false, true},
        {"F 60 2 0 L 0 0 20 0 2", 60, false, false},          // a style above 48 silences drawing...
        {"F 60 2 0 F 12 2 0 L 0 0 20 0 2", err::None, false, true},  // ...until a user fill clears it
        {"3 99 T 5 3 4 99", err::None, true, false},           // no text word: nothing written
        {"l 0 0 20 0 2 r 30 30 31 31 2", err::None, false, true},  // lower-case commands
        {"  L  0 0   20 0  2  ", err::None, false, true},      // runs of spaces
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        std::fill(machine().video.frame.begin(), machine().video.frame.end(), kScreen);
        DefineButton(1, 100, 100, 160, 130, c.definition);
        DrawButton(1);
        EXPECT_EQ(ButtonError(), c.error);
        // True when the definition starts with "3 99". Those cases are judged by (101, 115), a
        // pixel of the upper-left bevel.
        const bool framed = std::string(c.definition).rfind("3 99", 0) == 0;
        if (framed) {
            EXPECT_EQ(at(101, 115), c.frameDrawn ? 15 : kScreen);
        } else {
            // The line runs along the top edge from x 100 to 120, so (110, 100) is its middle.
            EXPECT_EQ(at(110, 100) == 2, c.lineDrawn);
            // The wider check covers the button and ten pixels around it. The case that ends in
            // error 60 is judged by the line alone.
            if (!c.lineDrawn && c.error != 60) {
                EXPECT_EQ(area(90, 90, 170, 140), std::vector<uint8_t>(81 * 51, kScreen)) << "nothing drawn";
            }
        }
    }
}

TEST_F(ButtonTest, NumbersReadAsColoursAndOffsets) {
    TopColour() = 12;  // tells TopColour apart from the screen's highest colour
    struct Case {
        const char* definition;
        Pixel pixel;
    };
    // Offsets count from the button's corner at (100, 100). A negative number becomes 7, so "L 0
    // -1 20 -1 2" runs along y 107; 999 becomes TopColour, here 12, so "L 999 0 999 9 2" runs down
    // x 112.
    const Case cases[] = {
        {"L 0 0 20 0 99", {110, 100, 12}},     // 99 as a colour: TopColour
        {"L 0 0 20 0 999", {110, 100, 12}},    // 999 anywhere: TopColour
        {"L 0 0 20 0 -3", {110, 100, 7}},      // negative: the default colour
        {"L 0 -1 20 -1 2", {110, 107, 2}},     // ... also as an offset
        {"L 999 0 999 9 2", {112, 105, 2}},
        {"R 10 10 20 20 +2", {115, 110, 2}},
        {"L 0 0 20 0 13", {110, 100, 1}},      // above TopColour: the colour in force stays
        {"C 20 15 5 99", {125, 115, 12}},
        {"K 14 C 20 15 5 200", {125, 115, 14}},  // K sets the colour in force
        {"K 15 C 20 15 5 200", {125, 115, 1}},   // ...but not the highest colour
        {"C 20 15 5 0 C 40 15 5 200", {145, 115, 0}},  // a circle in 0 leaves 0 in force
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        std::fill(machine().video.frame.begin(), machine().video.frame.end(), kScreen);
        // A known colour in force lets the case with 13 be recognised by a 1 on the screen. The
        // check after drawing then shows that K changes the colour only while its own definition
        // is being drawn.
        g::SetColor(1);
        DefineButton(1, 100, 100, 160, 130, c.definition);
        DrawButton(1);
        EXPECT_EQ(ButtonError(), err::None);
        expectPixels({c.pixel});
        EXPECT_EQ(g::GetColor(), 1u) << "the colour in force is given back";
    }
}

TEST_F(ButtonTest, LabelIsTheSmallFontWithUnderscoresAsSpaces) {
    // Draws a definition on an all-black screen with no frame around it, so the returned area
    // holds nothing but the label.
    const auto label = [&](const std::string& definition) {
        std::fill(machine().video.frame.begin(), machine().video.frame.end(), 0);
        DefineButton(1, 100, 100, 250, 130, definition);
        DrawButton(1);
        EXPECT_EQ(ButtonError(), err::None);
        return area(100, 100, 250, 130);
    };
    // The reference is written with the graphics library directly. Offsets 5 and 3 from the corner
    // (100, 100) put it at (105, 103), and colour 15 is what 99 resolves to here.
    std::fill(machine().video.frame.begin(), machine().video.frame.end(), 0);
    g::SetColor(15);
    g::SetTextStyle(g::SmallFont, g::HorizDir, 4);
    g::SetTextJustify(g::LeftText, g::TopText);
    g::OutTextXY(105, 103, "Load File");
    const std::vector<uint8_t> expected = area(100, 100, 250, 130);
    // Without this, a font that drew nothing would make the reference black and let an empty label
    // pass.
    ASSERT_NE(expected, std::vector<uint8_t>(expected.size(), 0));
    // Moves away from the Small font, so the label can match only if T selects the font itself.
    g::SetTextStyle(g::DefaultFont, g::HorizDir, 1);

    EXPECT_EQ(label("T 5 3 4 99 Load_File"), expected);
    EXPECT_EQ(label("W 1 T 5 3 4 15 Load_File"), expected) << "T sets its own font";
    // This one character must leave no pixels and still raise no error.
    EXPECT_EQ(label("T 5 3 4 99 \xA8"), std::vector<uint8_t>(expected.size(), 0));
}

TEST_F(ButtonTest, ArrowsPointTheirEightWays) {
    // (100, 100)-(140, 140), size 8: centre (120, 120); vertical arrows run
    // 101..139, diagonal ones 102..138. Each case: the tip and both head ends.
    struct Case {
        int16_t type;
        std::vector<Pixel> points;
    };
    // Types go clockwise from up in steps of 45 degrees, so 5 to 8 are 1 to 4 with tip and tail
    // swapped. For type 1 the tip is (120, 101), the tail (120, 139), and the head ends lie 4
    // pixels, half the size, to either side. Horizontal arrows reach only 8 pixels each way from
    // the centre.
    const Case cases[] = {
        {1, {{120, 101, 2}, {120, 139, 2}, {116, 110, 2}, {124, 110, 2}}},
        {2, {{128, 102, 2}, {112, 138, 2}, {122, 102, 2}, {128, 120, 2}}},
        {3, {{128, 120, 2}, {112, 120, 2}, {124, 124, 2}, {124, 116, 2}}},
        {4, {{128, 138, 2}, {112, 102, 2}, {122, 138, 2}, {128, 120, 2}}},
        {5, {{120, 139, 2}, {120, 101, 2}, {116, 130, 2}, {124, 130, 2}}},
        {6, {{112, 138, 2}, {128, 102, 2}, {118, 138, 2}, {112, 120, 2}}},
        {7, {{112, 120, 2}, {128, 120, 2}, {116, 124, 2}, {116, 116, 2}}},
        {8, {{112, 102, 2}, {128, 138, 2}, {118, 102, 2}, {112, 120, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::fill(machine().video.frame.begin(), machine().video.frame.end(), kScreen);
        DefineButton(1, 100, 100, 140, 140, "");
        AddArrow(1, c.type, 8, 2);
        DrawButton(1);
        expectPixels(c.points);
        EXPECT_EQ(at(120, 100), kScreen) << "nothing beyond the ends";
    }
    std::fill(machine().video.frame.begin(), machine().video.frame.end(), kScreen);
    // The arrow is written into the definition by hand here, with a type one past the last. It
    // must draw nothing at all.
    DefineButton(1, 100, 100, 140, 140, "A 9 8 2");
    DrawButton(1);
    EXPECT_EQ(area(100, 100, 140, 140), std::vector<uint8_t>(41 * 41, kScreen)) << "no such arrow";

    // On a raised frame vertical arrows keep clear of the bevels.
    DefineRaisedButton(1, 100, 100, 140, 140, "99 A 1 8 2");
    DrawButton(1);
    // With a bevel of 3 the arrow runs from 100 + 3 + 1 = 104 to 140 - 3 - 1 = 136, and the bevels
    // at 102 and 138 keep their own colours.
    expectPixels({{120, 104, 2}, {120, 136, 2}, {120, 102, 15}, {120, 138, 7}});
}

TEST_F(ButtonTest, FillCoversTheButtonAndLeavesASolidFill) {
    g::SetColor(3);
    // Style 1 with colour 2 must cover the whole interior, 59 by 29 pixels, while the border takes
    // the colour in force, which is 3.
    DefineButton(1, 100, 100, 160, 130, "F 1 2 0");
    DrawButton(1);
    EXPECT_EQ(area(101, 101, 159, 129), std::vector<uint8_t>(59 * 29, 2));
    expectPixels({{100, 100, 3}, {160, 130, 3}, {99, 100, kScreen}, {161, 130, kScreen}});
    g::FillSettingsType fill;
    // Drawing does not restore the fill that was set before. It leaves a solid fill in the colour
    // in force, so later code must not count on its own fill style surviving.
    g::GetFillSettings(fill);
    EXPECT_EQ(fill.pattern, g::SolidFill);
    EXPECT_EQ(fill.color, 3u);
}

// --- definitions -------------------------------------------------------------

TEST_F(ButtonTest, DefinitionsAreBuiltUpAsText) {
    // Each Add call appends one command with a space in front, in the order of its arguments.
    // Nothing is interpreted at this point, so -2 and 99 are stored as written.
    DefineButton(7, 10, 10, 80, 50, "B 99");
    AddLabel(7, 1, 1, 4, 99, "Convert");
    EXPECT_EQ(definitionOf(7), "B 99 T 1 1 4 99 Convert");
    AddLine(7, 0, 1, -2, 3, 0);
    AddArrow(7, 3, 6, 99);
    EXPECT_EQ(definitionOf(7), "B 99 T 1 1 4 99 Convert L 0 1 -2 3 0 A 3 6 99");

    DefineRaisedButton(8, 0, 0, 10, 10, "");
    EXPECT_EQ(definitionOf(8), "3 99");
    // An empty text gives the frame the default face 99. Any other text follows "3 " unchanged, so
    // it has to supply the face colour itself, and its own leading space shows up as a double one.
    DefineRaisedButton(8, 0, 0, 10, 10, " 99 W 2");
    EXPECT_EQ(definitionOf(8), "3  99 W 2");
    // AppendToDefinition() adds no separator, so the caller brings the space.
    AppendToDefinition(8, " K 3");
    EXPECT_EQ(definitionOf(8), "3  99 W 2 K 3");

    // Size 0: a size from the height.
    DefineButton(9, 0, 0, 10, 40, "");
    AddLabel(9, 0, 0, 0, 1, "x");
    DefineButton(10, 0, 0, 10, 7, "");
    AddLabel(10, 0, 0, 0, 1, "x");
    // The size is worked out when the label is added and stored as a plain number: 5 for a height
    // of 40, 1 for a height of 7.
    EXPECT_EQ(definitionOf(9), " T 0 0 5 1 x");
    EXPECT_EQ(definitionOf(10), " T 0 0 1 1 x");
}

TEST_F(ButtonTest, OverlongDefinitionsKeepTheirFirst150Characters) {
    const std::string long140(140, 'k');
    DefineButton(1, 0, 0, 10, 10, long140);
    EXPECT_EQ(ButtonError(), err::None);
    // Of these 14 characters only 10 still fit after the first 140, so the text is cut in the
    // middle of a word. What fits is kept even though an error is reported.
    AppendToDefinition(1, " 0123456789abc");
    EXPECT_EQ(definitionOf(1), long140 + " 012345678");
    EXPECT_EQ(ButtonError(), err::Truncated);

    // Cleared so that the second Truncated can come only from DefineButton().
    ButtonError() = err::None;
    DefineButton(2, 0, 0, 10, 10, std::string(200, 'x'));
    EXPECT_EQ(definitionOf(2), std::string(150, 'x'));
    EXPECT_EQ(ButtonError(), err::Truncated);
}

TEST_F(ButtonTest, DefineRefusesWhatItCannotStore) {
    struct Case {
        int16_t i, x1, y1;
        int16_t error;
        bool bell, stored;
    };
    // Numbers run from 1 to 150, and one outside that range rings the bell. A corner off the
    // screen sets its error silently.
    const Case cases[] = {
        {1, 639, 479, err::None, false, true},  // the bottom right corner is on the screen
        {2, 640, 0, err::OffScreen, false, false},
        {3, 0, 480, err::OffScreen, false, false},
        {4, -1, 0, err::OffScreen, false, false},
        {5, 0, -1, err::OffScreen, false, false},
        {0, 0, 0, err::OutOfRange, true, false},
        {151, 0, 0, err::OutOfRange, true, false},
        {-3, 0, 0, err::OutOfRange, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        ButtonError() = err::None;
        const int bellsBefore = bells();
        DefineButton(c.i, c.x1, c.y1, 900, 900, "3 99");  // x2, y2 are not checked
        EXPECT_EQ(ButtonError(), c.error);
        EXPECT_EQ(bells() - bellsBefore, c.bell ? 1 : 0);
        // ButtonRecord() may return null for a number outside the table, so the stored flag is
        // checked only where a record exists.
        if (const GraphicButton* b = ButtonRecord(c.i)) {
            EXPECT_EQ(b->defined, c.stored ? 1 : 0);
        }
    }

    // In text mode: a bell, nothing stored, nothing drawn.
    g::RestoreCrtMode();
    DefineButton(6, 0, 0, 10, 10, "3 99");
    EXPECT_EQ(ButtonError(), err::NotGraphics);
    EXPECT_EQ(ButtonRecord(6)->defined, 0);
    DrawButton(1);
    EXPECT_EQ(ButtonError(), err::NotGraphics);
    // The three numbers out of range rang three times, which leaves one bell for the two text-mode
    // calls together.
    EXPECT_EQ(bells(), 4);
}

TEST_F(ButtonTest, OperationsOnFreeOrMissingButtonsDoNothing) {
    struct Op {
        const char* name;
        void (*call)(int16_t);
    };
    // The lambdas capture nothing, so they convert to the same plain function pointer as the
    // direct entries and supply the extra arguments.
    const Op ops[] = {
        {"DrawButton", DrawButton},
        {"EraseButton", EraseButton},
        {"RemoveButton", RemoveButton},
        {"AppendToDefinition", [](int16_t i) { AppendToDefinition(i, " L 0 0 9 9 2"); }},
        {"AddLabel", [](int16_t i) { AddLabel(i, 0, 0, 0, 2, "x"); }},
        {"AddLine", [](int16_t i) { AddLine(i, 0, 0, 9, 9, 2); }},
        {"AddArrow", [](int16_t i) { AddArrow(i, 1, 4, 2); }},
    };
    // Defining and then removing gives a slot that is free but still holds text, so a stray append
    // would show in its definition.
    DefineButton(5, 100, 100, 160, 130, "3 99");
    RemoveButton(5);
    const std::vector<uint8_t> screen = area(0, 0, 300, 300);
    for (const Op& op : ops) {
        for (const auto& [i, error] : {std::pair<int16_t, int16_t>{5, err::NotDefined}, {0, err::OutOfRange},
                                       {151, err::OutOfRange}}) {
            SCOPED_TRACE(std::string(op.name) + " " + std::to_string(i));
            // Reset for each call, or the error of the one before could satisfy the check.
            ButtonError() = err::None;
            op.call(i);
            EXPECT_EQ(ButtonError(), error);
        }
    }
    EXPECT_EQ(area(0, 0, 300, 300), screen);
    // Removing clears only the defined flag. The old text stays in the record, and none of the
    // calls above added to it.
    EXPECT_EQ(definitionOf(5), "3 99");
    EXPECT_EQ(ButtonRecord(5)->defined, 0);
    DisableButton(200);
    EXPECT_EQ(ButtonError(), err::OutOfRange);
}

// --- erasing ---------------------------------------------------------------

TEST_F(ButtonTest, ErasingClearsExactlyTheRectangle) {
    DefineButton(1, 100, 100, 160, 130, "3 99");
    DefineButton(2, 200, 100, 260, 130, "3 99");
    DrawAllButtons();
    // All 61 * 31 pixels must be 0, while those one step outside keep the screen colour and the
    // neighbouring button stays drawn.
    EraseButton(1);
    EXPECT_EQ(area(100, 100, 160, 130), std::vector<uint8_t>(61 * 31, 0));
    expectPixels({{99, 115, kScreen}, {161, 115, kScreen}, {130, 99, kScreen}, {130, 131, kScreen}, {201, 115, 15}});

    EraseAllButtons();  // gone from the screen, still defined
    EXPECT_EQ(at(201, 115), 0);
    EXPECT_EQ(ButtonRecord(2)->defined, 1);
    EXPECT_EQ(PointerShownFlag(), 1);
    DrawButton(2);
    EXPECT_EQ(at(201, 115), 15);

    // Clearing both erases and undefines, whereas EraseAllButtons() keeps the definitions and
    // ForgetAllButtons() keeps the picture.
    ClearAllButtons();
    EXPECT_EQ(at(201, 115), 0);
    EXPECT_EQ(ButtonRecord(2)->defined, 0);

    DefineButton(3, 100, 100, 160, 130, "3 99");
    DrawButton(3);
    ForgetAllButtons();
    EXPECT_EQ(ButtonRecord(3)->defined, 0);
    EXPECT_EQ(at(101, 115), 15) << "forgetting leaves the screen alone";
}

TEST_F(ButtonTest, AButtonReachingPastTheScreenEdgeErasesOnlyItself) {
    // The button extends past x 639 and y 479, so drawing and erasing have to stop at the edge.
    // The pixels at x 599 and at (10, 10) would show it if either spilled over.
    DefineButton(1, 600, 400, 700, 500, "B 2");
    DrawButton(1);
    EXPECT_EQ(at(600, 450), 2);
    EraseButton(1);
    EXPECT_EQ(at(639, 479 - 40), 0);
    EXPECT_EQ(at(599, 450), kScreen) << "the rest of the screen stays";
    EXPECT_EQ(at(10, 10), kScreen);
    DefineRaisedButton(1, 600, 400, 700, 500, "");
    DrawButton(1);
    EXPECT_EQ(at(10, 10), kScreen);
}

// --- the pointer -----------------------------------------------------------

TEST_F(ButtonTest, DrawingUnderTheShownPointerKeepsItWhole) {
    // Had the pointer stayed up while the buttons were drawn, moving it away
    // would put back what lay under it before.
    DefineButton(1, 100, 100, 160, 130, "3 99");
    DefineButton(2, 200, 100, 260, 130, "3 99");
    const auto pointAt = [](int16_t x, int16_t y) {  // as the key hook steers it
        pointer().x = x;
        pointer().y = y;
        pollPointer();
    };
    pointAt(130, 115);
    showPointer();
    DrawAllButtons();
    // The new face is 15 here, so a black pixel can only be the arrow's outline, drawn again after
    // the button.
    EXPECT_EQ(at(131, 116), 0) << "the arrow is on top of the new face";
    EXPECT_EQ(at(132, 117), 15);
    pointAt(300, 300);
    // These 53 * 23 pixels are the face inside its black outline. An arrow that had saved the old
    // background would leave spots of the screen colour in them.
    EXPECT_EQ(area(104, 104, 156, 126), std::vector<uint8_t>(53 * 23, 15));

    pointAt(130, 115);
    DisableButton(1);  // a new face under the arrow
    pointAt(300, 300);
    EXPECT_EQ(area(104, 104, 156, 126), std::vector<uint8_t>(53 * 23, kDisabledFaceColour));
}

TEST_F(ButtonTest, PollReportsTheLowestEnabledButtonPressedUnderThePointer) {
    openScreen(g::VGA, g::VGAHi, true);
    ASSERT_TRUE(pointer().mousePresent);
    DefineButton(7, 100, 100, 160, 130, "3 99");
    DefineButton(9, 150, 120, 200, 150, "3 99");  // overlaps 7 at (150..160, 120..130)
    DefineButton(12, 150, 120, 200, 150, "3 99");
    struct Case {
        int16_t x, y;
        uint16_t buttons;
        int16_t code;
    };
    // The code is the button number, plus 1000 for mouse button value 2 and plus 2000 for value 3.
    // Edges belong to the button: (160, 130) hits 7 but (130, 131) misses. At (155, 125) both 7
    // and 9 match, and the lower number wins.
    const Case cases[] = {
        {130, 115, 0, 0},     {130, 115, 1, 7},     {130, 115, 2, 1007}, {130, 115, 3, 2007},
        {100, 100, 1, 7},     {160, 130, 1, 7},     {99, 115, 1, 0},     {130, 131, 1, 0},
        {155, 125, 1, 7},     {190, 140, 1, 9},     {300, 300, 1, 0},
    };
    // The position goes into the emulated mouse and not into pointer(), so PollButtons() has to
    // read the device itself.
    const auto run = [&](const Case& c) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " buttons " + std::to_string(c.buttons));
        machine().mouse.x = c.x;
        machine().mouse.y = c.y;
        machine().mouse.buttons = c.buttons;
        EXPECT_EQ(PollButtons(), c.code);
    };
    for (const Case& c : cases) run(c);

    // Button 12 has the same rectangle as 9, so it is the next to answer once 9 is disabled.
    DisableButton(9);
    run({190, 140, 1, 12});
    // With no mouse button pressed the result is 0, but the poll has moved the pointer into the
    // overlap, and ButtonAtPointer() works from that position.
    run({155, 125, 0, 0});
    EXPECT_EQ(ButtonAtPointer(), 7);
    DisableButton(7);
    EXPECT_EQ(ButtonAtPointer(), 12);
    DisableButton(9);  // already disabled: stays so
    EXPECT_EQ(ButtonRecord(9)->enabled, 0);
    DefineButton(7, 100, 100, 160, 130, "3 99");  // defining again enables it
    EXPECT_EQ(ButtonAtPointer(), 7);
}

TEST_F(ButtonTest, WithoutAMouseTheShiftKeysPress) {
    ASSERT_FALSE(pointer().mousePresent);
    DefineButton(3, 100, 100, 160, 130, "3 99");
    pointer().x = 120;
    pointer().y = 110;
    // Flag 0x02 acts like the first mouse button and gives the plain number; 0x01 acts like the
    // second and adds 1000.
    const std::pair<uint8_t, int16_t> cases[] = {{0, 0}, {0x02, 3}, {0x01, 1003}};
    for (const auto& [flags, code] : cases) {
        machine().shiftFlags = flags;
        EXPECT_EQ(PollButtons(), code) << "shift flags " << int(flags);
    }
}

// --- the table -------------------------------------------------------------

TEST_F(ButtonTest, TheTableComesFromTheHeapOrTheProgramStops) {
    // SetUp() has already run InitialiseButtons() once, so the call below is the second one.
    const uint32_t before = dos::heap().memAvail();
    InitialiseButtons();
    EXPECT_EQ(dos::heap().memAvail(), before) << "a second start-up does not take a second table";

    // A program started afresh on a heap with no room for the table.
    dos::heap().reset(24000);
    // The restart makes the program forget its table. Otherwise the next call would find the
    // existing one and take no memory, as shown above.
    kv::test::startFreshProgram();
    // Stays -1 if InitialiseButtons() returns normally, so the check for 101 fails unless the
    // program really ended.
    int status = -1;
    try {
        InitialiseButtons();
    } catch (const RunEnded& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 101);
    EXPECT_EQ(stdout_, "Insufficient heap memory to initialise graphics buttons\n");
}

}  // namespace
}  // namespace kv::gui::test
