// Reading a map file (".kom") into MapData and the view's display values,
// and the "Load File" menu action.
//
// The file is a binary image of the editor's tables, little-endian, with no
// header. Its fixed part (N = width x height, L links, T notes):
//
//   0      width, height (16-bit each), grid kind (byte)
//   5      north, south, east, west edge links (9-byte strings)
//   41     editor byte, left-button tile, right-button tile
//   44     the key: 101 tile definitions of 20 bytes
//   2064   tile, foreground (N bytes each), link references (2N)
//          link count L (byte), link names (8L), note references (2N)
//          note count T (16-bit signed), notes (60T)
//          road, river, border, modifier layers (N bytes each)
//
// and an optional tail that newer files carry, each field of which takes a
// default when the file ends before it: out link (9), label offsets x and y
// (16-bit signed), north direction (byte), key file, fill library and
// foreground library names (256 each), title and caption (31 each), road and
// river widths (bytes), big note count (16-bit signed), default tile (byte).
//
// The link and note blocks hold the first 8L (60T) bytes of the tables laid
// out as L 9-byte (T 61-byte) entries, so the last entries lose their final
// bytes; those read as zero after loading.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// Set when the last loadMap refused its file; cleared at the start of each.
extern bool loadFailed;
// When set, a map too large for the capacities is reported with a message.
// Link jumps clear it before loading; every completed load sets it.
extern bool reportOversize;

// Bytes of the fixed part's header: everything before the tile layer.
inline constexpr uint32_t kMapHeaderBytes = 2064;
// Bytes of a complete tail.
inline constexpr uint32_t kMapTailBytes = 849;

// Loads the map file `fileName` (its full name, extension included). The
// outcome is in map.mapName (empty = no map loaded) and loadFailed:
//   loaded                       mapName = fileName cut before its first "."
//   file missing                 message; the previous map stays
//   cannot be opened otherwise   no message; the previous map stays
//   too large, too many links or notes
//                                message; loadFailed; mapName empty, the
//                                fields read so far overwritten
//   no locations, ends inside its fixed part, negative note count
//                                message; loadFailed; the previous map stays
//                                untouched (nothing is read into it)
void loadMap(const std::string& fileName);

// The "Load File" menu action: pick a map file and load it. A map is
// loaded afterwards when map.mapName is not empty.
void loadFileAction();
// The end of "Load File" once a name is chosen: the name is cut at its first
// "." and the ".kom" file of that name loaded under "Loading_data".
void loadChosenMap(const std::string& chosen);

// Program start: the loader's flags as they start.
void resetMapLoader();

}  // namespace kv
