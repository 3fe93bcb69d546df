// Any bytes as a key file, a fill pattern library and a foreground library:
// the loaders must neither crash nor write outside their tables.
#include <string>

#include "mapdata/key_file.h"
#include "mapdata/libraries.h"
#include "reader_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    kv::dos::MemoryDrive& drive = kv::fuzz::readerDrive();
    drive.addFile("F.KOK", bytes);
    drive.addFile("F.KOB", bytes);
    drive.addFile("F.KOF", bytes);
    kv::loadKeyFile(kv::map(), "F");
    kv::loadFillLibrary(kv::map(), "F");
    kv::loadForegroundLibrary(kv::map(), "F");
    return 0;
}
