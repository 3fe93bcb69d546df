// Any bytes as a map file: readMap must neither crash nor reach outside its
// tables, and whatever it accepts must be a map every reader can trust.
#include <string>

#include "mapdata/big_notes.h"
#include "mapdata/map_loader.h"
#include "reader_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv::dos::MemoryDrive& drive = kv::fuzz::readerDrive();
    drive.addFile("F.KOM", std::string(reinterpret_cast<const char*>(data), size));
    kv::readMap(kv::map(), "F.KOM", true);
    kv::fuzz::checkMapInvariants();
    if (!kv::map().mapName.empty()) kv::readBigNote(1);
    return 0;
}
