#include "mapdata/big_notes.h"

#include <cstring>

#include "dos/files.h"
#include "dos/types.h"

namespace kv {

BigNote readBigNote(const MapData& doc, uint16_t k) {
    BigNote note{};
    if (!doc.bigNotesAvailable) return note;
    if (doc.bigNoteCount < 0 || k > doc.bigNoteCount || k == 0) return note;

    dos::ByteFile file;
    if (file.open(doc.mapName + ".kon") != dos::kOk) return note;
    if (file.seek((static_cast<uint32_t>(k) - 1) * kBigNoteRecordBytes) != dos::kOk) return note;
    uint8_t record[kBigNoteRecordBytes] = {};
    uint32_t got = 0;
    file.read(record, kBigNoteRecordBytes, &got);
    // A short record keeps the bytes that were there; the rest reads as zero.
    static_assert(sizeof(PString<60>) * 6 == kBigNoteRecordBytes);
    std::memcpy(&note[1], record, kBigNoteRecordBytes);
    // A length byte beyond the line's 60 places is as far as the line goes.
    for (size_t line = 1; line <= 6; ++line)
        if (note[line].length > 60) note[line].length = 60;
    return note;
}

void readBigNote(uint16_t k) { BigNoteBuffer() = readBigNote(map(), k); }

}  // namespace kv
