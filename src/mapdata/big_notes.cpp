#include "mapdata/big_notes.h"

#include <cstring>

#include "dos/files.h"
#include "dos/types.h"

namespace kv {

std::array<PString<60>, 7> BigNoteBuffer{};

void readBigNote(uint16_t k) {
    BigNoteBuffer.fill(PString<60>{});
    if (!map.bigNotesAvailable) return;
    if (map.bigNoteCount < 0 || k > map.bigNoteCount || k == 0) return;

    dos::ByteFile file;
    if (file.open(map.mapName + ".kon") != dos::kOk) return;
    if (file.seek((static_cast<uint32_t>(k) - 1) * kBigNoteRecordBytes) != dos::kOk) return;
    uint8_t record[kBigNoteRecordBytes] = {};
    uint32_t got = 0;
    file.read(record, kBigNoteRecordBytes, &got);
    // A short record keeps the bytes that were there; the rest reads as zero.
    static_assert(sizeof(PString<60>) * 6 == kBigNoteRecordBytes);
    std::memcpy(&BigNoteBuffer[1], record, kBigNoteRecordBytes);
    // A length byte beyond the line's 60 places is as far as the line goes.
    for (size_t line = 1; line <= 6; ++line)
        if (BigNoteBuffer[line].length > 60) BigNoteBuffer[line].length = 60;
}

void resetBigNotes() {
    BigNoteBuffer.fill(PString<60>{});
    map.bigNotesAvailable = true;
}

}  // namespace kv
