#include "mapdata/key_file.h"

#include <algorithm>
#include <cstring>

#include "dos/dos.h"
#include "dos/files.h"
#include "gui/text_entry.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"

namespace kv {

namespace {

// A library name as the key file stores it.
using StoredName = PString<255>;
static_assert(sizeof(StoredName) == 256);

// Reads one stored library name; false when the file ends inside it.
bool readLibraryName(dos::ByteFile& file, std::string& name) {
    StoredName stored;
    uint32_t got = 0;
    if (file.read(&stored, sizeof stored, &got) != dos::kOk || got != sizeof stored) return false;
    name = stored.str();
    return true;
}

// Loads the library a key file names with `search`; a library found
// nowhere has left the built-in contents, which still counts as loaded.
template <typename Search>
void loadNamedLibrary(MapData& doc, const std::string& name, Search search, void (*builtIn)(MapData&),
                      std::string& libraryName, bool& keyLoaded) {
    keyLoaded = false;
    search(name);
    if (libraryLoadFailed()) {
        libraryLoadFailed() = false;
        builtIn(doc);
    } else {
        libraryName = name;
        keyLoaded = true;
    }
}

}  // namespace

std::string searchDir(const std::string& path) {
    const size_t at = path.find_last_of("\\:");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string searchBase(const std::string& path) {
    std::string base = path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
    const size_t slash = base.rfind('\\');
    if (slash != std::string::npos) base.erase(0, slash + 1);
    const size_t dot = base.find('.');
    if (dot != std::string::npos) base.erase(dot);
    return base;
}

std::string searchStem(const std::string& path) { return path.substr(0, path.find('.')); }

bool loadKeyFile(MapData& doc, const std::string& name, const ReadProgress& progress) {
    const std::string fileName = UpperCaseText(name).find(".KOK") == std::string::npos ? name + ".kok" : name;
    libraryLoadFailed() = false;
    progress.started("Loading key data");

    dos::ByteFile file;
    // Read into a buffer first: a key file too short for the whole key must
    // not leave the map with a key that is half its own and half the file's.
    TileKey key;
    uint32_t got = 0;
    if (file.open(fileName) != dos::kOk || file.read(&key, sizeof key, &got) != dos::kOk || got != sizeof key) {
        libraryLoadFailed() = true;
    } else {
        // A name's length byte is kept within its 15 places, as the map
        // loader keeps those of the map's own key.
        for (TileDefinition& t : key)
            if (t.name.length > 15) t.name.length = 15;
        doc.tileKey = key;
        // An older key file ends after the key: the current libraries stay.
        std::string library;
        if (readLibraryName(file, library))
            loadNamedLibrary(
                doc, library, [&](const std::string& n) { loadForegroundSearching(doc, n, progress); },
                installBuiltInSymbols, doc.foregroundLibraryName, keyLoadedForeground());
        if (readLibraryName(file, library))
            loadNamedLibrary(
                doc, library, [&](const std::string& n) { loadFillSearching(doc, n, progress); },
                installBuiltInFillPatterns, doc.fillLibraryName, keyLoadedFill());
    }
    file.close();
    if (!libraryLoadFailed()) doc.keyFileName = fileName;
    progress.finished();
    return !libraryLoadFailed();
}

std::array<std::string, 7> keySearchNames(const MapData& doc, const std::string& name) {
    // The libraries' places with the key's extension, but for "default".
    const std::array<std::string, 8> places = librarySearchNames(doc, name, ".kok");
    std::array<std::string, 7> names;
    std::copy(places.begin(), places.begin() + names.size(), names.begin());
    return names;
}

bool loadKeyFileSearching(MapData& doc, const std::string& name, const ReadProgress& progress) {
    for (const std::string& candidate : keySearchNames(doc, name))
        if (loadKeyFile(doc, candidate, progress)) return true;
    return false;
}

}  // namespace kv
