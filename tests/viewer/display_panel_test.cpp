#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel_screen.h"
#include "viewer/display_panel.h"

namespace kv::test {
namespace {

// The panel on VGA: button i spans y from (i - 1) * 30 to i * 30 at the
// right edge; Exit is button 11.
constexpr int kPanelX = 591;
std::string spot(int button) { return std::to_string(kPanelX) + " " + std::to_string((button - 1) * 30 + 15); }
std::string click(int button, const char* which = "left") { return std::string("click ") + which + " " + spot(button) + "\n"; }

class DisplayPanelTest : public PanelScreen {
protected:
    static std::string labelOf(int16_t button) {
        const std::string d = ButtonRecord(button)->definition();
        return d.substr(d.rfind(' ') + 1);
    }
};

// One click flips its switch, marks the map changed and relabels the panel
// with what the next click will do; a right click flips nothing but still
// rebuilds. The other switches and the greyed buttons stay as they were.
TEST_F(DisplayPanelTest, ClickFlipsOneSwitchAndRelabels) {
    struct Row {
        int16_t button;
        const char* mouseButton;
        bool ViewState::*field;
        bool before, after;
        const char* label;
        bool changed;
    };
    const std::vector<Row> rows = {
        {1, "left", &ViewState::notesOn, true, false, "Notes_on", true},
        {2, "left", &ViewState::redrawAll, true, false, "Del/Draw_all", true},
        {3, "left", &ViewState::gridOn, true, false, "Show_Grid", true},
        {4, "left", &ViewState::labelsOn, false, true, "Grid_Labels_Off", true},
        {5, "left", &ViewState::fullSizeNotes, false, true, "Greek_Notes", true},
        {6, "left", &ViewState::alphaLabels, true, false, "Alpha_Label", true},
        {7, "left", &ViewState::bigNotesOn, false, true, "Big_notes_off", true},
        {1, "right", &ViewState::notesOn, true, true, "Notes_off", false},
    };
    const bool ViewState::*all[] = {&ViewState::notesOn,   &ViewState::redrawAll,     &ViewState::gridOn,
                                    &ViewState::labelsOn,  &ViewState::fullSizeNotes, &ViewState::alphaLabels,
                                    &ViewState::bigNotesOn};
    for (const Row& r : rows) {
        open(kVga);
        view().*r.field = r.before;
        const ViewState start = view();
        script(click(r.button, r.mouseButton));
        untilScriptEnds(displayOptionsPanel);

        const std::string name = std::to_string(r.button) + " " + r.mouseButton;
        EXPECT_EQ(view().*r.field, r.after) << name;
        EXPECT_EQ(labelOf(r.button), r.label) << name;
        EXPECT_EQ(map().changed, r.changed) << name;
        for (auto field : all)
            if (field != r.field) {
                EXPECT_EQ(view().*field, start.*field) << name;
            }
        for (int16_t i = 8; i <= 10; ++i) EXPECT_FALSE(ButtonRecord(i)->enabled) << name << ": button " << i;
    }
}

// Exit and Esc both close the panel, keep what was flipped, bring the
// viewer bar back and ask for a redraw; keys other than Esc are dropped,
// and clicks on greyed buttons do nothing.
TEST_F(DisplayPanelTest, ClosingKeepsTheSwitchesAndRedraws) {
    struct Row {
        const char* name;
        std::string script;
        bool notesOn, changed;
    };
    const std::vector<Row> rows = {
        {"click, Exit", click(1) + click(11), false, true},
        {"click, Esc", click(1) + "key Esc\n", false, true},
        {"Esc", "key Esc\n", true, false},
        {"a key, Exit", "key x\n" + click(11), true, false},
        {"Offsets, Exit", click(8) + click(11), true, false},
    };
    for (const Row& r : rows) {
        open(kVga);
        view().notesOn = true;
        modeLetterShown() = 99;
        script(r.script);
        untilDone(displayOptionsPanel);
        EXPECT_EQ(view().notesOn, r.notesOn) << r.name;
        EXPECT_EQ(map().changed, r.changed) << r.name;
        EXPECT_TRUE(view().redrawRequested) << r.name;
        EXPECT_EQ(labelOf(12), "Display") << r.name << ": the viewer bar is back";
        EXPECT_EQ(modeLetterShown(), 0) << r.name;
        EXPECT_EQ(machine().keysBuffered(), 0u) << r.name;
    }
}

// A switch held down flips once at once, then after half a second, then
// every tenth of a second, like a key's auto-repeat.
TEST_F(DisplayPanelTest, HeldSwitchRepeatsAtAutoRepeatPace) {
    struct Row {
        int heldMs;
        bool notesOn;  // after 1, 2, 3 and 4 flips
    };
    for (const Row& r : std::vector<Row>{{300, false}, {550, true}, {650, false}, {760, true}}) {
        open(kVga);
        view().notesOn = true;
        script("mouse " + spot(1) + "\ndown left\nwait " + std::to_string(r.heldMs) + "\nup left\n" + click(11));
        untilDone(displayOptionsPanel);
        EXPECT_EQ(view().notesOn, r.notesOn) << "held " << r.heldMs << " ms";
    }
}

// The help line names the switch under the pointer; a greyed button counts
// as none and blanks the line.
TEST_F(DisplayPanelTest, HelpLineOnThePanel) {
    const auto toggleNotes = lineShowing("Toggle onscreen note diaply");
    const auto blank = lineShowing("_");

    script("mouse " + spot(1) + "\n");
    untilScriptEnds(displayOptionsPanel);
    EXPECT_EQ(messageLine(), toggleNotes);

    script("mouse " + spot(8) + "\n");
    untilScriptEnds(displayOptionsPanel);
    EXPECT_EQ(messageLine(), blank);
}

// Without a mouse the arrow keys steer the pointer onto a switch and the
// left Shift key clicks it.
TEST_F(DisplayPanelTest, WorksWithoutAMouse) {
    machine().mouse.installed = false;
    resetPointer();
    pointer().programDrawn = true;
    pointer().keyStep = 10;
    setKeyHook(mainKeyHook);
    const int16_t startX = pointer().x, startY = pointer().y;
    std::string steer = "key";
    for (int x = startX; x < kPanelX; x += 10) steer += " Right";
    for (int y = startY; y > 20; y -= 10) steer += " Up";
    view().notesOn = true;
    script(steer + "\nshift left down\nshift left up\nkey Esc\n");
    untilDone(displayOptionsPanel);
    EXPECT_FALSE(view().notesOn);
}

}  // namespace
}  // namespace kv::test
