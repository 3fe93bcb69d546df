/*
 * Walks outward from a starting map and puts the maps it reaches next to the map whose link named
 * them. During the walk, coordinates count from the starting map's top left and go negative to the
 * north and west; a closing step shifts them all so that the picture begins at 0,0. The lists of
 * maps and rectangles grow in step and serve as the queue. Remarks about links wait as functions
 * of that shift and become text at the end. Passing a limit ends the walk early, but what was
 * placed until then is still reported.
 */
#include "app/world_layout.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace kv::tools {

namespace {

struct Rect {
    int64_t x = 0, y = 0, w = 0, h = 0;

    // The comparisons are strict, so rectangles that share just an edge do not overlap: one at x 0
    // with width 320 and one at x 320 can stand side by side.
    bool overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// Where a neighbour of `size` goes beyond edge `e` of `at`: tops aligned east
// and west, left edges aligned north and south.
Rect beside(const Rect& at, Edge e, int width, int height) {
    switch (e) {
    // North and west step back by the neighbour's own size: above a map at 0,0, one of 100x50 goes
    // to 0,-50.
    case Edge::North: return {at.x, at.y - height, width, height};
    case Edge::South: return {at.x, at.y + at.h, width, height};
    case Edge::East: return {at.x + at.w, at.y, width, height};
    case Edge::West: return {at.x - width, at.y, width, height};
    }
    return at;
}

size_t slot(Edge e) { return static_cast<size_t>(e); }

// DOS compares file names without regard to case, and so do link names.
std::string upperCased(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 may be.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string point(int64_t x, int64_t y) { return std::to_string(x) + "," + std::to_string(y); }

// Problems name places in the finished picture, whose origin is known only
// at the end; each is kept as a text still to be made.
using Problem = std::function<std::string(int64_t dx, int64_t dy)>;

class Walk {
public:
    Walk(const MapLookup& lookUp, const WorldLimits& limits) : lookUp_(lookUp), limits_(limits) {}

    WorldLayout run(const WorldMap& start) {
        WorldLayout out;
        if (!start.found) return out;
        if (!place(start, {0, 0, start.width, start.height})) return stopped(out);
        // The placed maps are the queue: each is explored once, in the order placed.
        for (size_t i = 0; i < maps_.size(); ++i) {
            // Copies, not references: follow may append to both vectors, and a reallocation would
            // leave references into them dangling.
            const WorldMap from = maps_[i];
            const Rect at = rects_[i];
            for (Edge e : kEdges) {
                if (!follow(from, at, e)) return stopped(out);
            }
        }
        return finished(out);
    }

private:
    const WorldMap& resolve(const std::string& name) {
        // A failed lookup is kept as well, so its name is not asked for again. Map nodes do not
        // move, so the reference follow holds stays valid while checkWayBack resolves a further
        // name.
        auto [it, added] = byName_.try_emplace(upperCased(name));
        if (added) it->second = lookUp_(name);
        return it->second;
    }

    // False when placing the neighbour passed the limits.
    bool follow(const WorldMap& from, const Rect& at, Edge e) {
        const std::string& name = from.links[slot(e)];
        if (name.empty()) return true;
        const std::string head = "link " + from.name + " " + edgeName(e) + " " + name + ": ";
        const WorldMap& to = resolve(name);
        if (!to.found) {
            say(head + "not followed: " + to.why);
            return true;
        }
        const Rect want = beside(at, e, to.width, to.height);
        bool placed = true;
        // Matched by id, not by link name, so a map reached under a second name, or the starting
        // map reached again, is recognised as already placed.
        if (const auto known = placedAt_.find(to.id); known != placedAt_.end()) {
            const Rect there = rects_[known->second];
            if (there.x != want.x || there.y != want.y) {
                // Everything is captured by value because the text is made only after the walk,
                // when these locals are gone.
                problems_.push_back([head, toName = to.name, want, there](int64_t dx, int64_t dy) {
                    return head + "puts " + toName + " at " + point(want.x + dx, want.y + dy) +
                           ", but it is placed at " + point(there.x + dx, there.y + dy);
                });
            }
        } else if (const size_t other = overlapped(want); other != rects_.size()) {
            const std::string otherName = maps_[other].name;
            problems_.push_back([head, want, otherName](int64_t dx, int64_t dy) {
                return head + "not placed: at " + point(want.x + dx, want.y + dy) + " it would overlap " + otherName;
            });
        } else {
            placed = place(to, want);
        }
        // Done before returning even when the neighbour was not placed, so a link's two remarks
        // stay together in the list.
        checkWayBack(head, from, e, to);
        return placed;
    }

    // The neighbour's facing edge should lead back to the map that named it.
    void checkWayBack(const std::string& head, const WorldMap& from, Edge e, const WorldMap& to) {
        const Edge back = facing(e);
        const std::string& name = to.links[slot(back)];
        if (name.empty()) {
            say(head + "one-way: " + to.name + " has no " + edgeName(back) + " link");
            return;
        }
        const WorldMap& leads = resolve(name);
        // Ids are compared, so the way back may spell the name differently. A name that cannot be
        // resolved counts as one-way too.
        if (!leads.found || leads.id != from.id)
            say(head + "one-way: " + to.name + "'s " + edgeName(back) + " link names " + name);
    }

    size_t overlapped(const Rect& r) const {
        for (size_t i = 0; i < rects_.size(); ++i)
            if (rects_[i].overlaps(r)) return i;
        // The list's size, which is no valid index, means that nothing overlaps.
        return rects_.size();
    }

    bool place(const WorldMap& m, const Rect& r) {
        const int64_t left = std::min(left_, r.x), top = std::min(top_, r.y);
        const int64_t right = std::max(right_, r.x + r.w), bottom = std::max(bottom_, r.y + r.h);
        const int64_t w = right - left, h = bottom - top;
        // Dividing avoids overflow in w * h. With maxPixels 1000000 and h 300 the quotient is
        // 3333, so a width of 3333 passes and 3334 is refused. Members change only after this
        // check, so a refused map leaves the bounds and lists as they were.
        if (w > limits_.maxSide || h > limits_.maxSide || (h != 0 && w > limits_.maxPixels / h)) return false;
        left_ = left, top_ = top, right_ = right, bottom_ = bottom;
        // Must come before the push_back: the size now is the index the map is about to get.
        placedAt_.emplace(m.id, maps_.size());
        maps_.push_back(m);
        rects_.push_back(r);
        return true;
    }

    void say(const std::string& line) {
        problems_.push_back([line](int64_t, int64_t) { return line; });
    }

    WorldLayout& stopped(WorldLayout& out) {
        finished(out);
        out.tooLarge = true;
        return out;
    }

    WorldLayout& finished(WorldLayout& out) {
        // Both are zero or more, since left_ and top_ start at 0 and only decrease. If the
        // northernmost map lies at y -50, dy is 50 and the starting map ends up at y 50.
        const int64_t dx = -left_, dy = -top_;
        for (size_t i = 0; i < maps_.size(); ++i) {
            const Rect& r = rects_[i];
            out.placed.push_back({maps_[i].id, maps_[i].name, r.x + dx, r.y + dy, maps_[i].width, maps_[i].height});
        }
        out.width = right_ - left_;
        out.height = bottom_ - top_;
        for (const Problem& p : problems_) out.problems.push_back(p(dx, dy));
        return out;
    }

    const MapLookup& lookUp_;
    const WorldLimits limits_;
    std::map<std::string, WorldMap> byName_;  // every name asked for, upper-cased
    std::map<std::string, size_t> placedAt_;  // id -> index in maps_ and rects_
    std::vector<WorldMap> maps_;
    std::vector<Rect> rects_;
    std::vector<Problem> problems_;
    // Bounds of the placed maps. Starting as an empty box at 0,0 is right because the first map is
    // placed there.
    int64_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

}  // namespace

const char* edgeName(Edge e) {
    switch (e) {
    case Edge::North: return "north";
    case Edge::South: return "south";
    case Edge::East: return "east";
    case Edge::West: return "west";
    }
    return "";
}

Edge facing(Edge e) {
    switch (e) {
    case Edge::North: return Edge::South;
    case Edge::South: return Edge::North;
    case Edge::East: return Edge::West;
    case Edge::West: return Edge::East;
    }
    return e;
}

std::vector<std::string> WorldLayout::lines() const {
    std::vector<std::string> out;
    for (const Placement& p : placed)
        out.push_back("map " + p.name + " at " + point(p.x, p.y) + " size " + std::to_string(p.width) + "x" +
                      std::to_string(p.height));
    out.insert(out.end(), problems.begin(), problems.end());
    return out;
}

WorldLayout layOutWorld(const WorldMap& start, const MapLookup& lookUp, const WorldLimits& limits) {
    return Walk(lookUp, limits).run(start);
}

}  // namespace kv::tools
