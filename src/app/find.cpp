// --find TEXT [MAP ...]: every place of the maps whose texts hold TEXT, one
// line each: the map, the coordinates, the grid labels, the location
// information and, when a big note's line holds it, that line, separated by
// tabs. Status 0 when something was found, 1 when nothing was, 2 when a map
// could not be searched (the others still are).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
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

std::string hostName(const std::string& dosPath);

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
    for (const std::string& name : names) maps.push_back({hostName(dir + name), {}, dir + name});
    return maps;
}

// A name of the file a DOS path names that a person can use on this
// machine: its host path, relative to the current folder when inside it;
// the DOS path itself when the file lies on no host folder.
std::string hostName(const std::string& dosPath) {
    const std::string host = dos::dosPathToHost(dosPath);
    if (host.empty()) return utf8(dosPath);
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::weakly_canonical(std::filesystem::current_path(ec), ec);
    if (!ec) {
        const std::filesystem::path rel = std::filesystem::path(host).lexically_relative(here);
        if (!rel.empty() && *rel.begin() != "..") return rel.string();
    }
    return host;
}

// Names that came from a wildcard (more than one name) may hold folders and
// other files beside the maps: those are passed over. A name that is not
// there, or a single name, is always searched, and so reported if it fails.
bool passedOver(const std::string& path, size_t namesGiven) {
    if (namesGiven < 2) return false;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return false;
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return !std::filesystem::is_regular_file(status) || ext != ".kom";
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
        // Named as it was given or as the host names it, not by the drive it
        // was reached through.
        complain(m.shownName + ": " + error);
        return false;
    }
    if (!needle) return true;  // a text no code page 437 map can hold
    for (const Place& p : placesHolding(*needle)) {
        std::cout << m.shownName << '\t' << p.coordinates << '\t' << p.labels << '\t' << utf8(p.info);
        if (!p.bigNoteLine.empty()) std::cout << '\t' << utf8(p.bigNoteLine);
        std::cout << '\n';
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
    const auto program = startProgram(&error);
    if (!program) {
        complain(error);
        return 2;
    }

    std::vector<MapToSearch> maps;
    for (const std::string& path : o.params)
        if (!passedOver(path, o.params.size())) maps.push_back({path, path, {}});
    if (!o.params.empty() && maps.empty()) {
        complain("--find: none of the " + std::to_string(o.params.size()) + " names given is a map file (.KOM)");
        return 2;
    }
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
