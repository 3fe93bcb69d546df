// The maps of a world as the world tools read them: an edge link's map
// found as the viewer's jump finds it and read into a document of its own,
// and a map that has been read described for the layout.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/tool_support.h"
#include "app/world_layout.h"

namespace kv::tools {

// A map read into `doc` from the file known as `id`, whose picture is
// `width` x `height` pixels: found, named and with its edge links.
WorldMap placeableMap(const std::string& id, const MapData& doc, int width, int height);

// What `describe` makes of a map that has been read (it keeps what it
// needs of the document and records the map in `known` itself).
using DescribeMap = std::function<WorldMap(const std::string& id, std::unique_ptr<ToolMap> read)>;

// The map of edge link `name`: name + ".kom" in the current directory,
// which is `home`, the starting map's, again afterwards. A map looked at
// before comes from `known`; a map that cannot be read is recorded there
// with the reason.
WorldMap lookUpLinkedMap(const std::string& name, const std::string& home, std::map<std::string, WorldMap>& known,
                         const DescribeMap& describe);

}  // namespace kv::tools
