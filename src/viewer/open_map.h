// Opening a map as the program does it, for the menu's "Load File", the host's
// --open and the viewer's jumps: the reader fills the map document, then the
// messages it gave are shown in boxes, the display preferences applied and
// the view fitted to the new map.
#pragma once

#include <string>

#include "mapdata/map_data.h"
#include "mapdata/read_progress.h"
#include "render/view_state.h"
#include "viewer/viewer_state.h"

namespace kv {

// Set when the last loadMap refused its file; cleared at the start of each.
inline bool& loadFailed() { return viewerState().loadFailed; }
// When set, a map too large for the capacities is reported with a message.
// Link jumps clear it before loading; every completed load sets it.
inline bool& reportOversize() { return viewerState().reportOversize; }

// Loads the map file `fileName` (its full name, extension included) into
// the map. The outcome is in map.mapName (empty = no map loaded) and
// loadFailed:
//   loaded                       mapName = fileName cut before its first "."
//   file missing                 message; the previous map stays
//   cannot be opened otherwise   no message; the previous map stays
//   too large, too many links or notes
//                                message; loadFailed; mapName empty, the
//                                fields read so far overwritten
//   no locations, ends inside its fixed part, negative note count
//                                message; loadFailed; the previous map stays
//                                untouched (nothing is read into it)
// Every message is shown in a box; a loaded map is settled.
void loadMap(const std::string& fileName);

// What the program does with a map the reader has just loaded into the map:
// the display preferences, its notes shown unless they are set OFF, and the
// magnification that fits it on the screen, origin at (1, 1).
void settleLoadedMap(MapData& doc, ViewState& view);
void settleLoadedMap();  // the program's map and view

// The map's blocks obtained anew (resetMap) or the empty map alone
// (clearMap), and with no map the view shows no notes and asks for no redraw.
bool resetMapAndView();
void clearMapAndView();

// The readers' slower steps shown as "Please Wait" boxes.
ReadProgress boxProgress();

}  // namespace kv
