// --find TEXT [MAP ...]: every place of the maps whose texts hold TEXT, one
// line each: the map, the coordinates, the grid labels and the location
// information, separated by tabs. Status 0 when something was found, 1 when
// nothing was, 2 when a map could not be searched (the others still are).
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/host_options.h"
#include "app/place_search.h"
#include "app/tool_support.h"
#include "app/tools.h"
#include "dos/dos.h"
#include "dos/types.h"
#include "machine/cp437.h"

namespace kv::tools {

namespace {

struct MapToSearch {
    std::string shownName;  // as the line names it
    std::string hostPath;   // empty when the map came from the DOS listing
    std::string dosPath;
};

std::string utf8(const std::string& cp437) {
    std::string out;
    for (char c : cp437) out += cp437ToUtf8(static_cast<uint8_t>(c));
    return out;
}

// The map files of the current DOS directory as the map picker lists them,
// sorted by name: the name before the dot first, then the extension.
std::vector<MapToSearch> mapsOfCurrentDirectory() {
    std::string dir = dos::getCurrentDir();
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    std::vector<std::string> names;
    dos::SearchRec found;
    for (int e = dos::findFirst(dir + "*.KOM", dos::kReadOnly | dos::kArchive, found); e == dos::kOk;
         e = dos::findNext(found))
        names.push_back(found.name);
    const auto key = [](const std::string& name) {
        const size_t dot = name.find('.');
        return std::make_pair(name.substr(0, dot), dot == std::string::npos ? std::string() : name.substr(dot + 1));
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    std::vector<MapToSearch> maps;
    for (const std::string& name : names) maps.push_back({utf8(name), {}, dir + name});
    return maps;
}

// Loads the map and prints its places; false with one line on standard
// error when it cannot be searched.
bool searchMap(MapToSearch& m, const std::optional<std::string>& needle, bool* anyFound) {
    std::string error;
    if (m.dosPath.empty() && !dosPathOfMap(m.hostPath, &m.dosPath, &error)) {
        complain(error);
        return false;
    }
    if (!loadMapQuietly(m.dosPath, &error)) {
        // Name the map as it was given, not by the drive it was reached through.
        if (!m.hostPath.empty() && error.rfind(m.dosPath + ":", 0) == 0)
            error.replace(0, m.dosPath.size(), m.shownName);
        complain(error);
        return false;
    }
    if (!needle) return true;  // a text no code page 437 map can hold
    for (const Place& p : placesHolding(*needle)) {
        std::cout << m.shownName << '\t' << p.coordinates << '\t' << p.labels << '\t' << utf8(p.info) << '\n';
        *anyFound = true;
    }
    return true;
}

}  // namespace

int findPlaces() {
    const host::Options& o = host::options();
    // The parameters are the maps to search, not switches for the program.
    dos::setCommandLine({});
    std::string error;
    if (!startProgram(&error)) {
        complain(error);
        return 2;
    }

    std::vector<MapToSearch> maps;
    for (const std::string& path : o.params) maps.push_back({path, path, {}});
    if (o.params.empty()) {
        maps = mapsOfCurrentDirectory();
        if (maps.empty()) {
            complain("--find: no map files (*.KOM) in " + dos::getCurrentDir());
            return 2;
        }
    }

    const std::optional<std::string> needle = utf8ToCp437(o.findText);
    bool anyFound = false, anyError = false;
    for (MapToSearch& m : maps)
        if (!searchMap(m, needle, &anyFound)) anyError = true;
    std::cout.flush();
    if (anyError) return 2;
    return anyFound ? 0 : 1;
}

}  // namespace kv::tools
