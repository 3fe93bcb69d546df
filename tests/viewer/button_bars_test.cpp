#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "panel_screen.h"
#include "render/message_line.h"
#include "viewer/button_bars.h"

namespace kv::test {
namespace {

struct Placed {
    const ScreenKind* screen;
    int16_t button;
    int16_t x1, y1, x2, y2;
    const char* definition;
};

class ButtonBarsTest : public PanelScreen {
protected:
    static void expectPlaced(const Placed& p) {
        const GraphicButton* b = ButtonRecord(p.button);
        ASSERT_TRUE(b->defined) << p.screen->name << " button " << p.button;
        EXPECT_EQ((std::vector<int>{b->x1, b->y1, b->x2, b->y2}), (std::vector<int>{p.x1, p.y1, p.x2, p.y2}))
            << p.screen->name << " button " << p.button;
        EXPECT_EQ(b->definition(), p.definition) << p.screen->name << " button " << p.button;
    }

};

// Rectangles and definitions as the toolkit gets them: raised buttons with
// black labels and drawings on VGA and IBM 8514, flat ones in the toolkit's
// top colour on EGA and CGA; the arrow pairs sharing rows 6 and 7.
TEST_F(ButtonBarsTest, ViewerBarGivesEachDriverItsButtons) {
    const std::vector<Placed> rows = {
        {&kVga, 1, 544, 0, 639, 30, "3 99 T 10 10 4 0 Zoom"},
        {&kVga, 2, 544, 30, 592, 60, "3 99 L 15 15 35 15 0 L 25 11 25 18 0"},
        {&kVga, 3, 592, 30, 639, 60, "3 99 L 15 15 35 15 0"},
        {&kVga, 6, 544, 120, 639, 150, "3 99 T 10 10 4 0 Symbols"},
        {&kVga, 10, 592, 180, 639, 210,
         "3 99 L 35 11 25 11 0 L 35 18 25 18 0 L 25 11 25 7 0 L 25 7 15 15 0 L 25 22 15 15 0 L 25 22 25 18 0 "
         "L 35 11 35 18 0"},
        {&kVga, 9, 544, 210, 592, 240,
         "3 99 L 20 7 30 7 0 L 20 7 20 15 0 L 20 15 15 15 0 L 15 15 25 22 0 L 35 15 25 22 0 L 35 15 30 15 0 "
         "L 30 15 30 7 0"},
        {&kVga, 16, 544, 360, 639, 390, "3 99 T 10 10 4 0 Menu"},
        {&kEga, 6, 544, 80, 639, 100, "B 99 T 1 1 4 99 Tiles"},
        {&kEga, 11, 592, 140, 639, 160,
         "B 99 L 15 7 25 7 99 L 15 12 25 12 99 L 25 7 25 5 99 L 25 5 35 10 99 L 25 15 35 10 99 L 25 15 25 12 99 "
         "L 15 7 15 12 99"},
        {&kEga, 15, 544, 220, 639, 240, "B 99 T 1 1 4 99 Global Delete"},
        {&kCga, 3, 592, 12, 639, 24, "B 99 L 15 6 35 6 99"},
        {&kCga, 13, 544, 108, 639, 120, "B 99 T 1 1 4 99 Set_Links"},
        {&kIbm8514, 8, 866, 240, 945, 280,
         "3 99 L 20 30 30 30 0 L 20 30 20 20 0 L 20 20 15 20 0 L 15 20 25 10 0 L 35 20 25 10 0 L 35 20 30 20 0 "
         "L 30 30 30 20 0"},
        {&kIbm8514, 15, 866, 440, 1023, 480, "3 99 T 13 13 6 0 Global"},
    };
    const ScreenKind* opened = nullptr;
    for (const Placed& p : rows) {
        if (p.screen != opened) {
            open(*p.screen);
            buildViewerBar();
            opened = p.screen;
        }
        expectPlaced(p);
    }
}

// The bar replaces whatever was defined before, greys out exactly the
// editing buttons, blanks the rest of the panel and has the mode box drawn
// again; the map area is left alone.
TEST_F(ButtonBarsTest, ViewerBarReplacesThePanel) {
    for (const ScreenKind* kind : {&kVga, &kEga}) {
        open(*kind);
        hidePointer();
        paintBusyScreen();
        showPointer();
        DefineButton(22, 10, 10, 60, 30, "B 99");
        DefineButton(17, 10, 40, 60, 60, "B 99");
        modeLetterShown() = 99;
        const std::vector<uint8_t> mapBefore = block(100, 100, 140, 140);

        buildViewerBar();

        std::set<int16_t> disabled, defined;
        for (int16_t i = 1; i <= kMaxButtons; ++i) {
            const GraphicButton* b = ButtonRecord(i);
            if (!b->defined) continue;
            defined.insert(i);
            if (!b->enabled) disabled.insert(i);
        }
        EXPECT_EQ(defined, (std::set<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})) << kind->name;
        EXPECT_EQ(disabled, (std::set<int16_t>{4, 5, 6, 7, 13, 14, 15})) << kind->name;
        EXPECT_EQ(modeLetterShown(), 0) << kind->name;
        const int16_t below = static_cast<int16_t>(13 * view().buttonHeight + 2);
        EXPECT_EQ(at(maxX - 10, below), 0) << kind->name << ": the panel below the bar is blank";
        EXPECT_EQ(block(100, 100, 140, 140), mapBefore) << kind->name;
    }
}

// What a user sees: on VGA a black arrow outline on a white face and a grey
// face on disabled buttons; on EGA white outlines and drawings on black.
TEST_F(ButtonBarsTest, ViewerBarLooksRaisedOrFlat) {
    open(kVga);
    buildViewerBar();
    EXPECT_EQ(at(544 + 25, 180 + 22), 0) << "foot of the up arrow's shaft";
    EXPECT_EQ(at(544 + 25, 180 + 15), 15) << "inside the up arrow";
    EXPECT_EQ(at(630, 60 + 20), 8) << "face of the disabled Edit button";
    EXPECT_EQ(at(630, 240 + 20), 15) << "face of Display";

    open(kEga);
    buildViewerBar();
    EXPECT_EQ(at(544, 170), 15) << "left edge of Display";
    EXPECT_EQ(at(630, 175), 0) << "inside Display";
    EXPECT_EQ(at(544 + 25, 120 + 15), 15) << "foot of the up arrow's shaft";
}

// The text panel: full-width rows labelled from the label table, raised on
// every driver above EGA, flat below; buttons beyond n are gone.
TEST_F(ButtonBarsTest, TextPanelRowsComeFromTheLabelTable) {
    const std::vector<Placed> rows = {
        {&kVga, 1, 544, 0, 639, 30, "3  99 W 2 T 10 10 4 0 Notes_off"},
        {&kVga, 11, 544, 300, 639, 330, "3  99 W 2 T 10 10 4 0 Exit"},
        {&kEga, 1, 544, 0, 639, 20, "B 99 T 1 1 4 99 Notes_off"},
        {&kCga, 11, 544, 120, 639, 132, "B 99 T 1 1 4 99 Exit"},
        {&kIbm8514, 11, 866, 400, 1023, 440, "3  99 W 2 T 13 13 6 0 Exit"},
    };
    for (const Placed& p : rows) {
        open(*p.screen);
        buildViewerBar();
        panelLabels()[1].set("Notes_off");
        panelLabels()[11].set("Exit");
        panelSampleRefreshRequested() = false;
        buildTextPanel(11);
        expectPlaced(p);
        for (int16_t i = 12; i <= 16; ++i) EXPECT_FALSE(ButtonRecord(i)->defined) << p.screen->name << " " << i;
        EXPECT_TRUE(panelSampleRefreshRequested());
        EXPECT_EQ(firstFreePanelY(), 11 * view().buttonHeight + 1);
    }
}

// A pointer resting on the panel while it is rebuilt leaves no trace of
// the old screen or of itself once it moves away, over a button or below
// the last one.
TEST_F(ButtonBarsTest, RebuildingUnderThePointerLeavesNoTrace) {
    for (bool textPanel : {false, true}) {
        const auto build = [&](int16_t x, int16_t y) {
            open(kVga);
            hidePointer();
            paintBusyScreen();
            showPointer();
            panelLabels()[4].set("Grid_Labels_On");
            pointTo(x, y);
            if (textPanel)
                buildTextPanel(11);
            else
                buildViewerBar();
            pointTo(100, 400);
            return block(544, 0, 639, 479);
        };
        const auto clean = build(100, 400);
        for (int16_t y : {100, 395}) EXPECT_EQ(build(560, y), clean) << (textPanel ? "text panel" : "viewer bar") << " " << y;
    }
}

// The help line names the button under the pointer, is rewritten only when
// its text changes, and keeps its own memory: a message written by someone
// else stays until the pointer reaches a button with another text.
TEST_F(ButtonBarsTest, HelpLineFollowsThePointerOverTheBar) {
    buildViewerBar();
    const auto display = lineShowing("Change displayed features");
    const auto unwritten = lineShowing("Button description not written");
    const auto menu = lineShowing("Return to Main Menu");
    const auto other = lineShowing("A ford");

    pointAt(12);
    showButtonHelp(kViewerBarPanel);
    EXPECT_EQ(messageLine(), display);

    showMessage("A ford");
    pointTo(static_cast<int16_t>(centreOf(12).first + 5), static_cast<int16_t>(centreOf(12).second + 3));
    showButtonHelp(kViewerBarPanel);
    EXPECT_EQ(messageLine(), other) << "moving within a button rewrites nothing";

    pointAt(4);  // Edit, greyed out: no button for the help
    showButtonHelp(kViewerBarPanel);
    EXPECT_EQ(messageLine(), unwritten);

    pointAt(16);
    showButtonHelp(kViewerBarPanel);
    EXPECT_EQ(messageLine(), menu);

    pointAt(12);
    showButtonHelp(kViewerBarPanel);
    EXPECT_EQ(messageLine(), display);
}

TEST_F(ButtonBarsTest, HelpTextsForButtonsWithoutOne) {
    struct Row {
        int16_t panel, button;
        const char* text;
    };
    for (const Row& r : std::vector<Row>{{kViewerBarPanel, 0, "Button description not written"},
                                         {kViewerBarPanel, 17, "Button description not written"},
                                         {kViewerBarPanel, 16, "Return to Main Menu"},
                                         {kDisplayOptionsPanel, 0, "_"},
                                         {kDisplayOptionsPanel, 12, "_"},
                                         {kDisplayOptionsPanel, 11, "Return to main menu"},
                                         {5, 1, "_"}})
        EXPECT_EQ(buttonHelpText(r.panel, r.button), r.text) << r.panel << "/" << r.button;
}

}  // namespace
}  // namespace kv::test
