// The message line along the bottom of the graphics screen, through which
// every part of the program reports errors, prompts and status while the
// graphics screen is up; the small corner field above its right end; and
// the panel sample area at the bottom of the button panel.
//
// Areas, with W = GetMaxX - panelWidth:
//   message line  (0, GetMaxY - 10) to (W - 25, GetMaxY - 1), text from x = 10
//   corner field  (W - 70, GetMaxY - 29) to (W - 5, GetMaxY - 20)
// A message stays on the screen until the next message or redraw. When the
// program's pointer is on the screen it is taken down while a field is
// drawn and put back after, so that it never saves stale pixels.
#pragma once

#include <string>

namespace kv {

// The text that leaves a field blank.
inline constexpr const char* kBlankMessage = "_";
// Messages are at most this long; the line clips what does not fit.
inline constexpr size_t kMessageLength = 255;

// Shows `text` on the message line in GetMaxColor with the default bitmap
// font, left and top justified. An empty text shows the status text, "_"
// leaves the line blank. Leaves the full-screen viewport, the colour at
// GetMaxColor and those text settings.
void showMessage(const std::string& text);

// "Map : <map> Key : <key>  Mag : <magnificationX>": the map name reduced to
// its last word once every "\" is a space, and the key file's name without
// drive, directories or extension.
std::string statusText();

// Shows `text` in the corner field in the colour and text style in force;
// "_" leaves it blank. Leaves the full-screen viewport and left and top
// justification.
void showCornerMessage(const std::string& text);

// Clears the panel sample area (two boxes side by side at the bottom of the
// panel and a caption strip above and below them) and writes its two empty
// captions. The viewer never shows samples there; it keeps the area blank.
void refreshPanelSample();

}  // namespace kv
