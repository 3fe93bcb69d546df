// Where the maps of a world go in one picture: starting from one map, its
// edge links are followed breadth-first and every map reached is put beside
// the map that named it. Nothing here loads or draws; the caller says what a
// link name leads to.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::tools {

// In the order a map file stores its edge links.
enum class Edge : uint8_t { North, South, East, West };
inline constexpr std::array<Edge, 4> kEdges = {Edge::North, Edge::South, Edge::East, Edge::West};
const char* edgeName(Edge e);  // "north", ...
Edge facing(Edge e);           // the edge of the neighbour that leads back

// What a name leads to.
struct WorldMap {
    bool found = false;  // false: the link cannot be followed
    std::string why;     // then why not, in the program's words
    std::string id;      // the file the name opens: two names of one file are one map
    std::string name;    // as the report shows it
    int width = 0, height = 0;         // its picture, in pixels
    std::array<std::string, 4> links;  // its edge links by Edge, spaces trimmed; empty: none
};

// Asked once for every distinct link name met.
using MapLookup = std::function<WorldMap(const std::string& linkName)>;

struct Placement {
    std::string id, name;
    int64_t x = 0, y = 0;  // top left, in the world picture
    int width = 0, height = 0;
};

struct WorldLimits {
    int64_t maxSide = INT64_MAX;    // of the world picture, in pixels
    int64_t maxPixels = INT64_MAX;  // width x height
};

struct WorldLayout {
    std::vector<Placement> placed;  // in the order placed; the starting map first
    int64_t width = 0, height = 0;  // the bounding box of everything placed
    std::vector<std::string> problems;  // one line for each link that was not followed or disagrees
    bool tooLarge = false;              // the limits were passed; the layout stopped there

    // The report: one line for each map placed, then the problems.
    std::vector<std::string> lines() const;
};

// Lays the world out from `start` (which must be found). Each map is placed
// once, at the first place a link gives it; a map whose rectangle would
// overlap one already placed is not placed there (another link may still
// place it elsewhere). Links are followed only from placed maps, so the walk
// ends after at most four links for every file the lookup can find.
WorldLayout layOutWorld(const WorldMap& start, const MapLookup& lookUp, const WorldLimits& limits = {});

}  // namespace kv::tools
