// The viewer: the graphics screen on which the loaded map is looked at. Its
// loop decides what each pass does (a command from a button or a key, or,
// when idle, the information about the location under the pointer) and
// hands the work to the navigation, link, display panel and drawing code.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/viewer_state.h"

namespace kv {

// The command one pass of the loop carries out: a button press code
// ((pointer buttons - 1) * 1000 + button) or the command a key stands for.
// Codes not named here do nothing.
namespace command {
inline constexpr int16_t None = 0, RegionZoom = 1, MagnifyUp = 2, MagnifyDown = 3, ScrollUp = 8,
                         ScrollDown = 9, ScrollLeft = 10, ScrollRight = 11, DisplayOptions = 12,
                         Leave = 16, OverviewZoom = 1001;
}  // namespace command

// Set by the start-up when "/debug" was given: Ctrl-Z writes the debug dump.
inline bool& debugEnabled() { return viewerState().debugEnabled; }

// When set, the next idle pass forgets lastInfoText, so that the location
// under the pointer is described again even if unchanged.
inline bool& hintRefresh() { return viewerState().hintRefresh; }
// The MapMode value whose letter the mode box shows; 0 = none. Whoever
// rebuilds the panel clears it, and the next pass draws the box again.
inline uint8_t& modeLetterShown() { return viewerState().modeLetterShown; }
// The location information last put on the message line (at most 60
// characters), or kForgottenInfo.
inline std::string& lastInfoText() { return viewerState().lastInfoText; }
// Set to have the next pass clear the panel sample area.
inline bool& panelSampleRefreshRequested() { return viewerState().panelSampleRefreshRequested; }

// Switches to graphics, shows the map until the user leaves, and returns in
// text mode. With no map loaded it only says so in a text-mode box.
void runViewer();

// The two ends of runViewer: entry (false, after the box, with no map
// loaded) and the way back to text mode.
bool enterViewer();
void leaveViewer();

// One pass of the loop; the command it ended with (Leave ends the viewer).
int16_t viewerPass();

// What a key does in the viewer: keys with an immediate effect carry it out
// and give None; the others give their command. `code` is as readKey gives
// it, letters already in upper case.
int16_t viewerKey(uint8_t code);

// Carries out a command of the loop (button codes and key commands alike).
void carryOutCommand(int16_t command);

// The location information of (column, row): note, tile name and link, cut
// to 60 characters; "" for a location with nothing.
std::string locationInfoText(int16_t column, int16_t row);

// Writes the file "dump" in the current directory: one line
// "Location i=tile" for each location. False (and a message on the message
// line) when the file cannot be written.
bool writeDebugDump();

}  // namespace kv
