// The map-set writer: turns a small line-based description into the binary
// files the viewer reads (maps, keys, fill and foreground libraries, big
// notes and the splash picture). The format is described in README.md.
//
// It is a developer tool, not an editor: it writes exactly what it is told,
// including files that are cut short, carry bad counts or have bytes poked
// into them, so that tests can build hostile fixtures as easily as good ones.
// It shares no code with the program's readers, so a fault in one is not
// hidden by the same fault in the other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::mapset {

struct OutputFile {
    std::string name;   // relative path with its extension: "WORLD.kom", "maps/NORTH.kom"
    std::string bytes;  // the file's content
};

struct BuildResult {
    std::vector<OutputFile> files;  // in the order their sections appeared
    std::string error;              // "line 7: ..." when the description was refused
    bool ok() const { return error.empty(); }
    // The content of the file called `name` (exact match), nullptr when none.
    const std::string* find(std::string_view name) const;
};

// Builds every file the description defines. On an error no files are
// returned and `error` names the line.
BuildResult buildMapSet(std::string_view description);

// Offsets of the fields of a map file as the description would write it,
// before any `end`, `cut` or `poke`: the byte just after the named field
// ("tiles", "notecount", "caption", ...). -1 for an unknown field or when
// the description does not define the map. Lets tests cut files at fields
// without repeating the layout arithmetic.
int64_t mapFieldEnd(std::string_view description, std::string_view mapName, std::string_view field);

// The field names of a map file in file order, fixed part then tail.
const std::vector<std::string>& mapFieldNames();

}  // namespace kv::mapset
