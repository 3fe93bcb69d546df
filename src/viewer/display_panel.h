// The display options panel: the "Display" button of the viewer bar puts a
// panel of switches for what the map shows in place of the viewer's
// buttons. Each switch button is labelled with what a click will do; a
// click flips the switch and relabels the panel. Closing the panel brings
// the viewer bar back and has the map redrawn with the new settings.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// Buttons of the panel: 1..7 flip a switch, 8..10 stay greyed out (their
// panels are not part of the viewer), 11 closes it.
inline constexpr int16_t kDisplayPanelButtons = 11;
inline constexpr int16_t kDisplayPanelExit = 11;

// The label button `button` (1..11) of the panel shows for the current
// switch values; "" outside 1..11.
std::string displayPanelLabel(int16_t button);

// Fills the panel label table from the current switches, builds the panel
// and greys out buttons 8, 9 and 10.
void labelDisplayPanel();

// Runs the panel until Exit is clicked or Esc is pressed, then requests a
// redraw and rebuilds the viewer bar. A switch held down flips again at
// the pace of keyboard auto-repeat.
void displayOptionsPanel();

}  // namespace kv
