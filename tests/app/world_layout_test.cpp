// The world layout on small invented worlds: a table of maps by name, each
// with its picture size and edge links.
#include "app/world_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kv::tools {
namespace {

// One row of the table. The constructor takes links in the order north, south, east, west, and an
// empty string means no link: {5, 4, "", "MID"} is 5 wide, 4 high and linked only to the south.
struct Invented {
    Invented(int w = 10, int h = 10, std::string n = "", std::string s = "", std::string e = "", std::string wst = "")
        : width(w), height(h), north(std::move(n)), south(std::move(s)), east(std::move(e)), west(std::move(wst)) {}
    // Size and links keep their defaults, because lookUp goes on to the named map before it reads
    // any of them.
    static Invented otherNameOf(std::string name) {
        Invented i;
        i.sameFileAs = std::move(name);
        return i;
    }

    int width, height;
    std::string north, south, east, west;
    std::string sameFileAs;  // another name of that map's file
};

// Stands in for the map files: it answers look-ups from the table and counts the names that the
// layout asks for. The counts add up over calls of layOut, so a test that checks them needs a
// fresh World.
class World {
public:
    World(std::map<std::string, Invented> maps) : maps_(std::move(maps)) {}

    WorldMap lookUp(const std::string& name) {
        WorldMap m;
        auto it = maps_.find(name);
        if (it == maps_.end()) {
            // The layout repeats this text after "not followed:" in its report, as the test with
            // NOPE expects.
            m.why = "Map file " + name + " .KOM cannot be found";
            return m;
        }
        // Only one step is taken, so the name given must be a key of the table and must not itself
        // stand for another map.
        if (!it->second.sameFileAs.empty()) it = maps_.find(it->second.sameFileAs);
        const Invented& i = it->second;
        m.found = true;
        // The id is the key of the map finally reached, not the name asked for. Asked for "a" or
        // "A", it is "A" both times, which lets the layout see that both names mean one map.
        m.id = it->first;
        m.name = m.id;
        m.width = i.width;
        m.height = i.height;
        m.links = {i.north, i.south, i.east, i.west};
        return m;
    }

    WorldLayout layOut(const std::string& start, const WorldLimits& limits = {}) {
        // The start map is looked up directly and does not count as asked for; asked_ holds only
        // what the layout requests through the callback.
        const WorldMap first = lookUp(start);
        return layOutWorld(
            first,
            [this](const std::string& n) {
                // The first request for a name creates its entry at 0 before the increment, so a
                // name never asked for has no entry at all.
                ++asked_[n];
                return lookUp(n);
            },
            limits);
    }

    // How often the layout asked for each name.
    const std::map<std::string, int>& asked() const { return asked_; }

private:
    std::map<std::string, Invented> maps_;
    std::map<std::string, int> asked_;
};

using Lines = std::vector<std::string>;

TEST(WorldLayout, NeighboursOfEverySizeMeetAtTheEdges) {
    // East and west: tops aligned; north and south: left edges aligned.
    World w({{"MID", {20, 10, "N", "S", "E", "W"}},
             {"N", {5, 4, "", "MID"}},
             {"S", {20, 6, "MID"}},
             {"E", {7, 15, "", "", "", "MID"}},
             {"W", {8, 3, "", "", "MID"}}});
    const WorldLayout l = w.layOut("MID");
    EXPECT_EQ(l.lines(), (Lines{"map MID at 8,4 size 20x10", "map N at 8,0 size 5x4", "map S at 8,14 size 20x6",
                                "map E at 28,4 size 7x15", "map W at 0,4 size 8x3"}));
    // 8 + 20 + 7 = 35 across. Downwards 4 + 10 + 6 = 20; E is taller than MID but ends at 4 + 15 =
    // 19, so S sets the height.
    EXPECT_EQ(l.width, 35);   // W's left edge to E's right edge
    EXPECT_EQ(l.height, 20);  // N's top to S's bottom
    EXPECT_FALSE(l.tooLarge);
}

TEST(WorldLayout, RingOfFourClosesWithoutComplaint) {
    World w({{"A", {10, 10, "", "D", "B", ""}},
             {"B", {10, 10, "", "C", "", "A"}},
             {"C", {10, 10, "B", "", "", "D"}},
             {"D", {10, 10, "A", "", "C", ""}}});
    const WorldLayout l = w.layOut("A");
    // South is followed before east, so D comes before B. C is then reached from D, and the south
    // link of B leads to the same place, 10,10, so there is nothing to report.
    EXPECT_EQ(l.lines(), (Lines{"map A at 0,0 size 10x10", "map D at 0,10 size 10x10", "map B at 10,0 size 10x10",
                                "map C at 10,10 size 10x10"}));
    EXPECT_EQ(l.width, 20);
    EXPECT_EQ(l.height, 20);
    // Each map of the ring is named by two others, yet a second link to a name must not cause a
    // second look-up.
    for (const auto& [name, times] : w.asked()) EXPECT_EQ(times, 1) << name;
}

TEST(WorldLayout, RingThatDoesNotCloseSaysWhereTheSecondLinkWouldPutAMap) {
    // D is wider than A, so C, placed east of D, is not south of B.
    World w({{"A", {10, 10, "", "D", "B", ""}},
             {"B", {10, 10, "", "C", "", "A"}},
             {"C", {10, 10, "B", "", "", "D"}},
             {"D", {20, 10, "A", "", "C", ""}}});
    const WorldLayout l = w.layOut("A");
    // D is followed before B, so C goes to the right of D, at x 20. From B at 10,0 the south link
    // would put C at 10,10. Going back, C at 20,10 would put B, 10 high, at 20,0. Each direction
    // gets its own line, and the first place found stands.
    EXPECT_EQ(l.lines(), (Lines{"map A at 0,0 size 10x10", "map D at 0,10 size 20x10", "map B at 10,0 size 10x10",
                                "map C at 20,10 size 10x10",
                                "link B south C: puts C at 10,10, but it is placed at 20,10",
                                "link C north B: puts B at 20,0, but it is placed at 10,0"}));
}

TEST(WorldLayout, MapLinkedToItselfIsPlacedOnce) {
    World w({{"SELF", {10, 10, "SELF", "SELF", "SELF", "SELF"}}});
    const WorldLayout l = w.layOut("SELF");
    // Each link would set the map beside itself, so all four give a place other than 0,0. None is
    // one-way, since the opposite link also names SELF, and the refused places do not widen the
    // picture.
    EXPECT_EQ(l.lines(), (Lines{"map SELF at 0,0 size 10x10",
                                "link SELF north SELF: puts SELF at 0,-10, but it is placed at 0,0",
                                "link SELF south SELF: puts SELF at 0,10, but it is placed at 0,0",
                                "link SELF east SELF: puts SELF at 10,0, but it is placed at 0,0",
                                "link SELF west SELF: puts SELF at -10,0, but it is placed at 0,0"}));
    EXPECT_EQ(l.width, 10);
}

TEST(WorldLayout, SecondMapClaimingAPlaceIsNotPlaced) {
    // A's south neighbour's east neighbour (E) and its east neighbour's south
    // neighbour (D) both go to 10,10; E is reached first.
    World w({{"A", {10, 10, "", "C", "B", ""}},
             {"B", {10, 10, "", "D", "", "A"}},
             {"C", {10, 10, "A", "", "E", ""}},
             {"D", {10, 10, "B", "", "", "X"}},
             {"E", {10, 10, "", "", "", "C"}}});
    // C is followed before B because south comes before east, and its east link puts E at 0 +
    // 10,10. When the south link of B is tried, that square is taken.
    const WorldLayout l = w.layOut("A");
    EXPECT_EQ(l.lines(), (Lines{"map A at 0,0 size 10x10", "map C at 0,10 size 10x10", "map B at 10,0 size 10x10",
                                "map E at 10,10 size 10x10",
                                "link B south D: not placed: at 10,10 it would overlap E"}));
    // The links of a map that was not placed are not followed.
    EXPECT_EQ(w.asked().count("X"), 0u);
}

TEST(WorldLayout, LinksThatCannotBeFollowedOrDoNotLeadBackAreReported) {
    World w({{"A", {10, 10, "ONEWAY", "OTHER", "NOPE", "BACK"}},
             {"ONEWAY", {10, 10}},                   // no south link at all
             {"OTHER", {10, 10, "BACK"}},            // its north link names another map
             {"BACK", {10, 10, "", "", "a", ""}},    // leads back, named in other letters
             {"a", Invented::otherNameOf("A")}});
    const WorldLayout l = w.layOut("A");
    // BACK to the west and ONEWAY to the north, each 10 by 10, move A to 10,10. OTHER at 10,20
    // would have BACK at 10,10, where A lies, but BACK already has its place. That link is
    // reported twice, once for the place and once because BACK has no south link.
    EXPECT_EQ(l.lines(), (Lines{"map A at 10,10 size 10x10", "map ONEWAY at 10,0 size 10x10",
                                "map OTHER at 10,20 size 10x10", "map BACK at 0,10 size 10x10",
                                "link A north ONEWAY: one-way: ONEWAY has no south link",
                                "link A south OTHER: one-way: OTHER's north link names BACK",
                                "link A east NOPE: not followed: Map file NOPE .KOM cannot be found",
                                "link OTHER north BACK: puts BACK at 10,10, but it is placed at 0,10",
                                "link OTHER north BACK: one-way: BACK has no south link"}));
}

TEST(WorldLayout, LongChainEndsAndAsksForEachNameOnce) {
    // Starting at the east end, the chain runs west; every map links both ways.
    constexpr int kMaps = 2000;
    std::map<std::string, Invented> maps;
    for (int i = 0; i < kMaps; ++i) {
        Invented m{8, 5};
        // The two ends get no outward link, so no link in the chain is missing its target or its
        // way back.
        if (i > 0) m.west = "M" + std::to_string(i - 1);
        if (i + 1 < kMaps) m.east = "M" + std::to_string(i + 1);
        maps["M" + std::to_string(i)] = m;
    }
    World w(maps);
    const WorldLayout l = w.layOut("M" + std::to_string(kMaps - 1));
    ASSERT_EQ(l.placed.size(), size_t{kMaps});
    EXPECT_TRUE(l.problems.empty());
    EXPECT_EQ(l.width, 8 * kMaps);
    EXPECT_EQ(l.height, 5);
    // The first map placed ends up furthest right, at 8 * 1999 = 15992, and the last one, M0, at
    // 0.
    EXPECT_EQ(l.placed.front().x, 8 * (kMaps - 1));
    EXPECT_EQ(l.placed.back().name, "M0");
    EXPECT_EQ(l.placed.back().x, 0);
    for (const auto& [name, times] : w.asked()) ASSERT_EQ(times, 1) << name;
}

TEST(WorldLayout, StopsWhenThePictureWouldPassTheLimits) {
    std::map<std::string, Invented> maps;
    // Each map links only eastwards, and M9 names M10, which is not in the table. The reports this
    // causes are not checked; only the count and the flag are.
    for (int i = 0; i < 10; ++i) maps["M" + std::to_string(i)] = {10, 10, "", "", "M" + std::to_string(i + 1)};
    struct Case {
        const char* name;
        WorldLimits limits;
        size_t placed;
    };
    // INT64_MAX takes one limit out of play so that the other is tested alone. Side 35 holds three
    // maps, as a fourth makes 40. Four maps are 40 x 10 = 400 pixels, so reaching a limit exactly
    // is allowed and only the fifth is too much. With side 9 not even the first map fits.
    for (const Case& c : {Case{"side", {35, INT64_MAX}, 3}, Case{"pixels", {INT64_MAX, 400}, 4},
                          Case{"first map", {9, INT64_MAX}, 0}, Case{"room enough", {1000, 10000}, 10}}) {
        World w(maps);
        const WorldLayout l = w.layOut("M0", c.limits);
        EXPECT_EQ(l.placed.size(), c.placed) << c.name;
        EXPECT_EQ(l.tooLarge, c.placed != 10) << c.name;
    }
}

}  // namespace
}  // namespace kv::tools
