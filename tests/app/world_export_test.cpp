// korview --export-world, run as a person runs it: the demo world, a small
// world with links that cannot be followed, and the errors that leave no
// picture at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kvmake/mapset_writer.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using kv::testing::at;
using kv::testing::linesOf;
using kv::testing::Outcome;
using kv::testing::readAll;
using kv::testing::readPicture;
using Lines = std::vector<std::string>;

// One map line read back: x and y are the top-left corner in pixels of the world picture, width
// and height the part of it that the map covers.
struct Placed {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

// The "map NAME at X,Y size WxH" lines.
std::vector<Placed> placedIn(const Lines& lines) {
    std::vector<Placed> placed;
    for (const std::string& l : lines) {
        // Room for the 63 characters that %63s may store and the terminating null, so the two
        // numbers must change together.
        char name[64];
        Placed p;
        // sscanf returns how many fields it filled. A map line gives 5; a link line already fails
        // at the literal word and gives 0, so it is passed over.
        if (std::sscanf(l.c_str(), "map %63s at %d,%d size %dx%d", name, &p.x, &p.y, &p.width, &p.height) == 5) {
            p.name = name;
            placed.push_back(p);
        }
    }
    return placed;
}

class WorldExport : public kv::testing::ToolRun {
protected:
    WorldExport() : ToolRun(KV_WORK, KV_KORVIEW) {}

    // The world picture agrees with the lines: its size is the bounding box
    // of the placed maps, which start at 0,0, and it is black outside them.
    static void expectPictureMatches(const kv::Image& world, const std::vector<Placed>& placed) {
        // Checks the size and then every pixel. An ASSERT in here leaves only this helper, so the
        // calling test goes on with its next statement.
        int right = 0, bottom = 0;
        for (const Placed& p : placed) {
            EXPECT_GE(p.x, 0) << p.name;
            EXPECT_GE(p.y, 0) << p.name;
            // The far corner is the largest right and bottom edge of any map, and two different
            // maps may supply them. In the demo world CAPES gives the right side, 902 + 489 =
            // 1391, and DELTA the bottom, 401 + 425 = 826.
            right = std::max(right, p.x + p.width);
            bottom = std::max(bottom, p.y + p.height);
        }
        EXPECT_EQ(world.width, right);
        EXPECT_EQ(world.height, bottom);
        for (int y = 0; y < world.height; ++y)
            for (int x = 0; x < world.width; ++x) {
                bool inside = false;
                // Right and bottom edges are exclusive: a map at 0 that is 461 wide covers columns
                // 0 to 460, and its east neighbour begins at 461.
                for (const Placed& p : placed)
                    inside = inside || (x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height);
                if (!inside) {
                    // Stops at the first stray pixel; an EXPECT here could print a message for
                    // each of a great many pixels.
                    ASSERT_EQ(at(world, x, y), 0u) << x << "," << y;
                }
            }
    }
};

// A std::string and not a bare literal, because the tests join it with + to literals such as "C=".
const std::string kDemo = KV_DEMO;

TEST_F(WorldExport, DemoWorldFromHeartvale) {
    // The start map does not lie at 0,0: DELTA to the west moves it right by 461, and FELLS above
    // moves it down by 401.
    const Outcome r = korview({"--drive", "C=" + kDemo, "--export-world", kDemo + "/VALE.kom", "--out", "world.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The Fells above, the Delta to the west, the Capes to the east; every
    // edge link leads back, and the sea to the south has no link.
    EXPECT_EQ(linesOf(r.out), (Lines{"map VALE at 461,401 size 441x421", "map FELLS at 461,0 size 489x401",
                            "map CAPES at 902,401 size 489x401", "map DELTA at 0,401 size 461x425"}));
    kv::Image world;
    ASSERT_TRUE(readPicture(work_ / "world.png", &world));
    expectPictureMatches(world, placedIn(linesOf(r.out)));
}

TEST_F(WorldExport, EveryMapLooksAsItsOwnExportAtTheSameMagnification) {
    const Outcome r = korview({"--drive", "C=" + kDemo, "--export-world", kDemo + "/FELLS.kom", "--out", "world.png",
                           "--mag", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Placed> placed = placedIn(linesOf(r.out));
    // Without this count an empty list would skip the loop below, and the test would pass with
    // nothing compared.
    ASSERT_EQ(placed.size(), 4u);
    kv::Image world;
    ASSERT_TRUE(readPicture(work_ / "world.png", &world));
    expectPictureMatches(world, placed);
    for (const Placed& p : placed) {
        const std::string own = p.name + ".png";
        const Outcome e = korview({"--drive", "C=" + kDemo, "--export", kDemo + "/" + p.name + ".kom", "--out", own,
                               "--mag", "2"});
        ASSERT_EQ(e.status, 0) << e.err;
        kv::Image alone;
        ASSERT_TRUE(readPicture(work_ / own, &alone));
        // The sizes must agree first, since the loops below read the single export at every
        // position up to p.width and p.height.
        ASSERT_EQ(alone.width, p.width) << p.name;
        ASSERT_EQ(alone.height, p.height) << p.name;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                ASSERT_EQ(at(world, p.x + x, p.y + y), at(alone, x, y)) << p.name << " at " << x << "," << y;
    }
}

// START links to a hexagon map that leads back, a map with no way back, a
// file that is not there and one the loader refuses.
const char* const kTroubledWorld = R"(
map START 4 3
grid 1
link north=ONEWAY south=GONE east=HEXES west=" broken "
tile 1 name="Land" fill=1 fillcolour=2
area 1 1 4 3 tile=1

map HEXES 3 3
grid 2
link west=START
tile 1 name="Sea" fill=1 fillcolour=1
area 1 1 3 3 tile=1

map ONEWAY 4 2
grid 1
tile 1 name="Sand" fill=1 fillcolour=14
area 1 1 4 2 tile=1

map BROKEN 2 2
count notes=2000

map HUGE 170 170
grid 1
link east=START
)";

TEST_F(WorldExport, LinksThatCannotBeFollowedAreReportedAndTheRestIsDrawn) {
    writeMaps(kTroubledWorld);
    const Outcome r = korview({"--export-world", "START.kom", "--out", "world.png", "--mag", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // START lies at y 81 because ONEWAY above it is 81 high, and HEXES at x 161 because START is
    // that wide. HEXES links back, so it causes no link line. The two links that cannot be
    // followed place nothing, and their reasons go to standard output while the status stays 0.
    EXPECT_EQ(linesOf(r.out), (Lines{"map START at 0,81 size 161x111", "map ONEWAY at 0,0 size 161x81",
                            "map HEXES at 161,81 size 146x93",
                            "link START north ONEWAY: one-way: ONEWAY has no south link",
                            "link START south GONE: not followed: Map file GONE .KOM cannot be found",
                            "link START west broken: not followed: This map has too many notes. Rerun the "
                            "programme with the /N option set to at least 2000"}));
    kv::Image world;
    ASSERT_TRUE(readPicture(work_ / "world.png", &world));
    expectPictureMatches(world, placedIn(linesOf(r.out)));
}

TEST_F(WorldExport, NoPictureAtAllIsOneLineOnStandardErrorAndStatusTwo) {
    writeMaps(kTroubledWorld);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before korview runs.
    std::ofstream(work_ / "world.png") << "an older picture";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // An empty string here matches any line, so a case can leave out the end when the text is
        // not fixed.
        std::string begins, ends;  // of the one line on standard error
    };
    const std::vector<Case> cases = {
        {"missing start", {"--export-world", "NOWHERE.kom", "--out", "world.png"},
         "korview: NOWHERE.kom: no such file", ""},
        {"start refused", {"--export-world", "BROKEN.kom", "--out", "world.png"},
         "korview: BROKEN.kom: This map has too many notes. ", " 2000"},
        {"start too large", {"--export-world", "HUGE.kom", "--out", "world.png", "--mag", "10"},
         "korview: HUGE.kom: the picture would be ", ""},
        {"picture not written", {"--export-world", "START.kom", "--out", "no/such/folder/world.png"},
         "korview: no/such/folder/world.png: cannot be written (No such file or directory)", ""},
    };
    for (const Case& c : cases) {
        const Outcome r = korview(c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        // back() on an empty string is undefined, so an empty answer has to end the test here.
        ASSERT_FALSE(r.err.empty()) << c.name;
        // The last character is cut off and checked to be the newline; if no other newline remains
        // in the rest, the output was exactly one line.
        const std::string line = r.err.substr(0, r.err.size() - 1);
        EXPECT_EQ(r.err.back(), '\n') << c.name;
        EXPECT_EQ(line.find('\n'), std::string::npos) << c.name << ": " << r.err;
        // rfind with position 0 can match only at the start, so a result of 0 means that the line
        // begins with the text.
        EXPECT_EQ(line.rfind(c.begins, 0), 0u) << c.name << ": " << r.err;
        // The length is compared first: for a line shorter than the ending the subtraction would
        // wrap round, and compare would throw.
        EXPECT_TRUE(line.size() >= c.ends.size() && line.compare(line.size() - c.ends.size(), c.ends.size(), c.ends) == 0)
            << c.name << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.name;
        // The failed run must leave the earlier picture as it was, neither emptied nor replaced.
        EXPECT_EQ(readAll(work_ / "world.png"), "an older picture") << c.name;
        EXPECT_FALSE(fs::exists(work_ / "world.png.part")) << c.name;
    }
}

}  // namespace
