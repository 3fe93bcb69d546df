// Any bytes as a big-notes file, any record number and count: readBigNote
// must give six lines that stay within their 60 places.
#include <string>

#include "mapdata/big_notes.h"
#include "mapdata/map_data.h"
#include "reader_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv::dos::MemoryDrive& drive = kv::fuzz::readerDrive();
    if (size < 5) return 0;
    const auto k = static_cast<uint16_t>(data[0] | data[1] << 8);
    kv::map().bigNoteCount = static_cast<int16_t>(data[2] | data[3] << 8);
    kv::map().bigNotesAvailable = (data[4] & 1) != 0;
    kv::map().mapName = "W";
    drive.addFile("W.kon", std::string(reinterpret_cast<const char*>(data + 5), size - 5));
    kv::readBigNote(k);
    for (size_t line = 1; line <= 6; ++line)
        if (kv::BigNoteBuffer()[line].length > 60 || kv::BigNoteBuffer()[line].str().size() > 60) __builtin_trap();
    return 0;
}
