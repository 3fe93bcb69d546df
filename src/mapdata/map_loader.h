// Reading a map file (".kom") into a map document. The reader shows nothing
// and decides nothing: what it found, and the messages the program is to
// show for it, come back as a value.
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
#include <vector>

#include "mapdata/map_data.h"
#include "mapdata/read_progress.h"

namespace kv {

// Bytes of the fixed part's header: everything before the tile layer.
inline constexpr uint32_t kMapHeaderBytes = 2064;
// Bytes of a complete tail.
inline constexpr uint32_t kMapTailBytes = 849;

// Splits a message into the two lines the program shows it on.
inline constexpr char kMessageBreak = static_cast<char>(254);

// What reading a map file came to:
//   Loaded     the map is in the document: mapName = fileName cut before its
//              first "."
//   Missing    no such file; the previous map stays
//   NotOpened  the file cannot be opened otherwise; the previous map stays
//   Refused    the file is no map the document can hold; see readMap
enum class MapReadOutcome : uint8_t { Loaded, Missing, NotOpened, Refused };

struct MapReadResult {
    MapReadOutcome outcome = MapReadOutcome::Loaded;
    // The messages for the user, in order, each with kMessageBreak where it
    // is split in two lines (a message without one is split by the box).
    std::vector<std::string> messages;
    // A loaded map named a key file that no search found: its tiles keep the
    // key its own file carries. The program says nothing of it.
    bool keyFileMissing = false;

    bool loaded() const { return outcome == MapReadOutcome::Loaded; }
};

// Reads the map file `fileName` (its full name, extension included) into
// `into`, with its key file, libraries and big-notes file. The outcome:
//   loaded                       the map (and a message when its big notes
//                                cannot be found)
//   file missing                 a message
//   cannot be opened otherwise   nothing said
//   too large, too many links or notes
//                                Refused with a message (a too-large one only
//                                when `reportOversize`); mapName empty, the
//                                fields read so far overwritten
//   no locations, ends inside its fixed part, negative note count
//                                Refused with a message; the document is
//                                untouched (nothing is read into it)
// `progress` hears of the key and library reads as they happen.
MapReadResult readMap(MapData& into, const std::string& fileName, bool reportOversize,
                      const ReadProgress& progress = {});

}  // namespace kv
