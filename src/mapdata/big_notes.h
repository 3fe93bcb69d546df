// Big notes: the notes longer than 60 characters, kept in a file beside the
// map file (the map's name with ".kon"), six lines of 60 characters each.
// A location names big note k with the note reference 32000 + k.
#pragma once

#include <array>
#include <cstdint>

#include "mapdata/map_data.h"

namespace kv {

// Bytes of one record in the big-notes file: six lines of a length byte and
// 60 characters.
inline constexpr uint32_t kBigNoteRecordBytes = 6 * 61;

// Lines 1 to 6 of the big note read last (element 0 is unused, so that
// BigNoteBuffer[1] is line 1). Line 1 empty means no text.
extern std::array<PString<60>, 7> BigNoteBuffer;

// Reads big note k (1 to map.bigNoteCount) of map.mapName + ".kon" into
// BigNoteBuffer. Anything that cannot be read stays empty; nothing is shown.
void readBigNote(uint16_t k);

// Program start: the buffer empty, big notes available.
void resetBigNotes();

}  // namespace kv
