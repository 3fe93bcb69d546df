/*
 * Runs the display options panel as a loop of its own until Exit or Esc. Each accepted press flips
 * a bool of view() directly, and the whole panel is then rebuilt so that its labels name the
 * opposite action. Leaving requests a redraw and puts the viewer's bar back.
 */
#include "viewer/display_panel.h"

#include "gui/buttons.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "viewer/button_bars.h"
#include "viewer/held_repeat.h"

namespace kv {

namespace {

// Each switch button is labelled with the action a click takes.
struct Switch {
    bool ViewState::*field;
    const char* whenOn;
    const char* whenOff;
};

// Entry k belongs to button k + 1, so the order must match the help texts in button_bars.cpp, and
// kSwitchCount the number of entries.
constexpr Switch kSwitches[] = {
    {&ViewState::notesOn, "Notes_off", "Notes_on"},
    {&ViewState::redrawAll, "Del/Draw_hex", "Del/Draw_all"},
    {&ViewState::gridOn, "Hide_Grid", "Show_Grid"},
    {&ViewState::labelsOn, "Grid_Labels_Off", "Grid_Labels_On"},
    {&ViewState::fullSizeNotes, "Greek_Notes", "Big_Notes"},
    {&ViewState::alphaLabels, "Number_Label", "Alpha_Label"},
    {&ViewState::bigNotesOn, "Big_notes_off", "Big_notes_on"},
};
constexpr int16_t kSwitchCount = 7;

constexpr const char* kOtherLabels[] = {"Offsets", "Set_North", "Orientation", "Exit"};
constexpr int16_t kFirstDisabled = 8, kLastDisabled = 10;

}  // namespace

std::string displayPanelLabel(int16_t button) {
    if (button >= 1 && button <= kSwitchCount) {
        const Switch& s = kSwitches[button - 1];
        return view().*s.field ? s.whenOn : s.whenOff;
    }
    // Button 8 takes entry 0, "Offsets", and button 11 entry 3, "Exit".
    if (button > kSwitchCount && button <= kDisplayPanelButtons) return kOtherLabels[button - kSwitchCount - 1];
    return "";
}

void labelDisplayPanel() {
    for (int16_t i = 1; i <= kDisplayPanelButtons; ++i) panelLabels()[static_cast<size_t>(i)].set(displayPanelLabel(i));
    buildTextPanel(kDisplayPanelButtons);
    // Building the panel defines the buttons afresh, so these have to be disabled again after each
    // rebuild.
    for (int16_t i = kFirstDisabled; i <= kLastDisabled; ++i) DisableButton(i);
}

void displayOptionsPanel() {
    HeldRepeat held;
    labelDisplayPanel();
    for (;;) {
        showButtonHelp(kDisplayOptionsPanel);
        // A press held down acts again only at auto-repeat pace: a pass of
        // this loop takes microseconds, and unpaced a click would flip a
        // switch an unpredictable number of times.
        const int16_t press = PollButtons();
        const int16_t a = held.fire(press, machine().now()) ? press : 0;
        if (a >= 1 && a <= kLastDisabled) map().changed = true;
        if (a >= 1 && a <= kSwitchCount) {
            bool& value = view().*kSwitches[a - 1].field;
            value = !value;
        }
        if (a == kDisplayPanelExit) break;
        if (a != 0) labelDisplayPanel();
        if (readKeyIfWaiting() == key::Esc) break;
    }
    // Esc ends here just as Exit does: switches already flipped stay flipped.
    view().redrawRequested = true;
    buildViewerBar();
}

}  // namespace kv
