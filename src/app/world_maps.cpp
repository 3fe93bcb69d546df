/*
 * Turns a map document into the record the layout works on, and finds the map behind a link name.
 * Lookups go by the expanded file name, so different spellings of one file share an entry in
 * `known`.
 */
#include "app/world_maps.h"

#include <cstddef>

#include "dos/dos.h"
#include "gui/text_entry.h"
#include "switches/switches.h"

namespace kv::tools {

WorldMap placeableMap(const std::string& id, const MapData& doc, int width, int height) {
    WorldMap m;
    m.id = id;
    m.found = true;
    m.name = dos::fSplit(id).name;
    m.width = width;
    m.height = height;
    for (Edge e : kEdges) m.links[static_cast<size_t>(e)] = StripChar('B', ' ', doc.edgeLinks[static_cast<size_t>(e)].str());
    return m;
}

WorldMap lookUpLinkedMap(const std::string& name, const std::string& home, std::map<std::string, WorldMap>& known,
                         const DescribeMap& describe) {
    const std::string file = name + ".kom";
    if (name.find_first_of("*?") != std::string::npos || !fileExists(file)) {
        WorldMap m;
        m.why = "Map file " + name + " .KOM cannot be found";
        return m;
    }
    const std::string id = dos::fExpand(file);
    if (const auto it = known.find(id); it != known.end()) return it->second;
    // A name with a folder in it would move the loader's current directory.
    const std::string loadAs = dos::fSplit(file).dir.empty() ? file : id;
    std::string why;
    auto read = std::make_unique<ToolMap>();
    const bool loaded = read->read(loadAs, &why);
    // Comes before the result is looked at, so that the current directory is restored after a
    // failed read too.
    dos::changeDir(home);
    if (!loaded) {
        WorldMap m;
        m.id = id;
        m.why = why;
        // Recorded under its id, so a later link to the unreadable file gets this answer without
        // another read.
        return known[id] = m;
    }
    return describe(id, std::move(read));
}

}  // namespace kv::tools
