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

// Big note k (1 to doc.bigNoteCount) of doc.mapName + ".kon". Anything that
// cannot be read stays empty; nothing is shown.
BigNote readBigNote(const MapData& doc, uint16_t k);

// The big note the program read last, and the reading of one into it.
inline BigNote& BigNoteBuffer() { return documentState().bigNoteBuffer; }
void readBigNote(uint16_t k);

}  // namespace kv
