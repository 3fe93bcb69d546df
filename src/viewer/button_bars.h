// The layouts the viewer puts in the button panel along the right edge of
// the graphics screen: its own 16-button bar and the generic text panel of
// full-width labelled rows, plus the help line that says what the button
// under the pointer does. Drawing, hit testing and polling are the button
// toolkit's; what the buttons do is the viewer loop's.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "mapdata/map_data.h"
#include "viewer/viewer_state.h"

namespace kv {

// The panels showButtonHelp knows.
inline constexpr int16_t kViewerBarPanel = 1;
inline constexpr int16_t kDisplayOptionsPanel = 12;

// The labels of the next text panel, slots 1..11 (slot 0 unused); an empty
// slot gives a button without a label. Labels are single words in which
// "_" shows as a space.
inline std::array<PString<15>, kPanelLabelSlots + 1>& panelLabels() { return viewerState().panelLabels; }

// The help text last put on the message line by showButtonHelp. Its own
// memory: other messages do not change it.
inline std::string& lastHelpText() { return viewerState().lastHelpText; }

// The first y below the buttons of the text panel built last, for panels
// that write values under their buttons.
inline int16_t& firstFreePanelY() { return viewerState().firstFreePanelY; }

// Blanks the whole panel and has the next pass of the viewer loop draw the
// mode box again.
void clearPanel();

// Clears the panel and draws the viewer's bar: Zoom, plus and minus, the
// four arrows, Display and Menu, with the editing buttons greyed out.
void buildViewerBar();

// Clears the panel and draws buttons 1..n as full-width rows labelled from
// panelLabels[1..n].
void buildTextPanel(int16_t n);

// The help text for `button` (0 = none) of `panel`: kViewerBarPanel gives
// "Button description not written" for buttons it has no text for,
// kDisplayOptionsPanel a blank line ("_").
std::string buttonHelpText(int16_t panel, int16_t button);

// Shows the help text of the enabled button under the pointer on the
// message line; rewrites the line only when the text changed.
void showButtonHelp(int16_t panel);

}  // namespace kv
