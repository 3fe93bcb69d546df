// korview --export: the real program on the demo world and on small maps
// made for the purpose, the picture set against the viewer's own screen, and
// in process the picture drawn piece by piece against the one drawn whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/hosted.h"
#include "app/map_picture.h"
#include "app/tool_support.h"
#include "graph/graph.h"
#include "kvmake/mapset_writer.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using kv::testing::at;
using kv::testing::Outcome;
using kv::testing::readAll;
using kv::testing::readPicture;

const std::string kDemo = KV_DEMO;

// The first pixel where two pictures differ, as text ("" when none).
std::string firstDifference(const kv::Image& a, const kv::Image& b) {
    if (a.width != b.width || a.height != b.height)
        return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (at(a, x, y) != at(b, x, y)) return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

class Export : public kv::testing::ToolRun {
protected:
    Export() : ToolRun(KV_WORK, KV_KORVIEW) {}

    std::vector<std::string> filesInWork() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(work_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

};

// --- the demo world ----------------------------------------------------------

struct DemoMap {
    const char* name;
    const char* menuKeys;  // choosing it from the "Load File" list
    int width, height;     // the picture at the magnification the viewer opens at
    int mag;
};

// The grid with 20 pixels on either side and 10 above and below: squares
// are 10 * mag a side; hexagons in rows are 10 * mag wide, their rows 7 * mag
// apart, every other row indented by half a cell; hexagons in columns span
// 14 * mag, their columns 10 * mag apart, every other column half a cell down.
const DemoMap kDemoMaps[] = {
    {"CAPES", "Enter", 20 + 11 * 40 + 8 + 21, 10 + 9 * 40 + 20 + 11, 4},               // kind 5, 11 x 9
    {"DELTA", "Down Enter", 20 + 10 * 40 + 20 + 21, 10 + 14 * 28 + 12 + 11, 4},        // kind 4, 10 x 14
    {"FELLS", "Down Down Enter", 20 + 11 * 40 + 8 + 21, 10 + 9 * 40 + 20 + 11, 4},     // kind 3, 11 x 9
    {"KESTREL", "Down Down Down Enter", 20 + 6 * 70 + 21, 10 + 5 * 70 + 11, 7},        // kind 1, 6 x 5
    {"MERROW", "Down Down Down Down Enter", 20 + 10 * 40 + 20 + 21, 10 + 14 * 28 + 12 + 11, 4},  // kind 2
    {"VALE", "Down Down Down Down Down Enter", 20 + 10 * 40 + 21, 10 + 10 * 40 + 11, 4},  // kind 1, 10 x 10
};

TEST_F(Export, EveryDemoMapAtTheMagnificationTheViewerOpensAt) {
    for (const DemoMap& m : kDemoMaps) {
        const std::string png = std::string(m.name) + ".png";
        const Outcome r = korview({"--drive", "C=" + kDemo, "--export", kDemo + "/" + m.name + ".kom", "--out", png});
        ASSERT_EQ(r.status, 0) << m.name << ": " << r.err;
        EXPECT_EQ(r.err, "") << m.name;
        EXPECT_EQ(r.out, png + ": " + std::to_string(m.width) + " x " + std::to_string(m.height) +
                             " pixels, magnification " + std::to_string(m.mag) + "\n");
        kv::Image picture;
        ASSERT_TRUE(readPicture(work_ / png, &picture)) << m.name;
        EXPECT_EQ(picture.width, m.width) << m.name;
        EXPECT_EQ(picture.height, m.height) << m.name;
    }
    // Nothing but the pictures is written.
    std::vector<std::string> expected;
    for (const DemoMap& m : kDemoMaps) expected.push_back(std::string(m.name) + ".png");
    EXPECT_EQ(filesInWork(), expected);
}

TEST_F(Export, TheMagnificationCanBeChosen) {
    const Outcome r = korview({"--drive", "C=" + kDemo, "--export", kDemo + "/VALE.kom", "--out", "v.png", "--mag", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    kv::Image picture;
    ASSERT_TRUE(readPicture(work_ / "v.png", &picture));
    EXPECT_EQ(picture.width, 20 + 10 * 10 + 21);
    EXPECT_EQ(picture.height, 10 + 10 * 10 + 11);
}

// The viewer's map area, screenshot at origin 1,1 with the pointer moved into
// the panel, has the pixels of the export where the two overlap: the map area
// is 0..544 wide on the 640 x 480 screen (the panel is 95 pixels; its last
// column is not cleared by the redraw) and 0..459 high.
TEST_F(Export, PictureHasThePixelsOfTheViewersMapArea) {
    for (const DemoMap& m : kDemoMaps) {
        std::ofstream(work_ / "view.kvs") << "key Alt-L\nkey " << m.menuKeys << "\nmouse 620 470\nshot view.png\n";
        const Outcome viewer = korview({"--drive", "C=" + kDemo, "--headless", "--script", "view.kvs"});
        ASSERT_EQ(viewer.status, 0) << m.name << ": " << viewer.err;
        const Outcome exported = korview({"--drive", "C=" + kDemo, "--export", kDemo + "/" + m.name + ".kom", "--out",
                                          "export.png"});
        ASSERT_EQ(exported.status, 0) << m.name << ": " << exported.err;

        kv::Image screen, picture;
        ASSERT_TRUE(readPicture(work_ / "view.png", &screen));
        ASSERT_TRUE(readPicture(work_ / "export.png", &picture));
        const int right = std::min(640 - 95 - 1, picture.width), bottom = std::min(480 - 20, picture.height);
        int differing = 0;
        for (int y = 0; y < bottom; ++y)
            for (int x = 0; x < right; ++x)
                if (at(screen, x, y) != at(picture, x, y) && differing++ == 0)
                    ADD_FAILURE() << m.name << ": first difference at " << x << "," << y;
        EXPECT_EQ(differing, 0) << m.name;
        // And the picture is not blank.
        EXPECT_NE(at(picture, picture.width / 2, picture.height / 2), 0u) << m.name;
    }
}

// --- errors --------------------------------------------------------------------

const char* const kTroubledMaps = R"(
map SMALL 4 3
grid 1
tile 1 name="Land" fill=1 fillcolour=2
area 1 1 4 3 tile=1

map BROKEN 6 4
grid 1
cut 40

map HUGE 700 3
grid 1
)";

TEST_F(Export, ErrorsAreOneLineOnStandardErrorStatusTwoAndNoFile) {
    writeMaps(kTroubledMaps);
    fs::create_directory(work_ / "folder.png");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"missing map", {"--export", "NOWHERE.kom", "--out", "x.png"}, "^korview: NOWHERE\\.kom: no such file\n$"},
        {"damaged map", {"--export", "BROKEN.kom", "--out", "x.png"}, "^korview: BROKEN\\.kom: [^\n]*damaged[^\n]*\n$"},
        {"picture too large",
         {"--export", "HUGE.kom", "--out", "x.png", "--mag", "10"},
         "^korview: HUGE\\.kom: the picture would be 70041 x 321 pixels at magnification 10, more than the 65535 "
         "pixels a side and 268435456 pixels in all a picture may have\n$"},
        {"folder missing",
         {"--export", "SMALL.kom", "--out", "no/such/folder/x.png"},
         "^korview: no/such/folder/x\\.png: cannot be written \\(No such file or directory\\)\n$"},
        {"output is a folder",
         {"--export", "SMALL.kom", "--out", "folder.png"},
         "^korview: folder\\.png: cannot be written \\(Is a directory\\)\n$"},
        {"magnification", {"--export", "SMALL.kom", "--out", "x.png", "--mag", "11"}, "^korview: --mag[^\n]*\n$"},
    };
    const std::vector<std::string> before = filesInWork();
    for (const Case& c : cases) {
        const Outcome r = korview(c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_TRUE(std::regex_match(r.err, std::regex(c.says))) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(filesInWork(), before) << c.name;
    }
    // An old picture survives a failed run.
    std::ofstream(work_ / "old.png") << "old";
    EXPECT_EQ(korview({"--export", "HUGE.kom", "--out", "old.png", "--mag", "10"}).status, 2);
    EXPECT_EQ(readAll(work_ / "old.png"), "old");
}

// --- piece by piece, in process --------------------------------------------------

// The program started in this process as `korview --export` would start it,
// with `map` loaded from `folder` (drive C:).
void loadInProcess(const fs::path& folder, const std::string& map, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"korview", "--drive", "C=" + folder.string()};
    args.insert(args.end(), options.begin(), options.end());
    for (const char* a : {"--export", "", "--out", "unused.png"}) args.emplace_back(a);
    args[args.size() - 3] = (folder / map).string();
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    ASSERT_FALSE(kv::host::setUp(static_cast<int>(argv.size()), argv.data(), out, err).has_value()) << err.str();
    std::string error, dosPath;
    ASSERT_TRUE(kv::tools::startProgram(&error)) << error;
    ASSERT_TRUE(kv::tools::dosPathOfMap((folder / map).string(), &dosPath, &error)) << error;
    ASSERT_TRUE(kv::tools::loadMapQuietly(dosPath, &error)) << error;
}

struct PieceCase {
    const char* map;
    std::vector<std::string> options;
    int mag;  // 0: as the viewer opens it
    bool everything;  // labels, notes at full size, wide roads and rivers, mono mode
    kv::tools::detail::PieceSize pieces;
};

TEST(ExportPieces, TheMapDrawnPieceByPieceIsThePictureDrawnWhole) {
    const std::vector<PieceCase> cases = {
        {"VALE.kom", {}, 0, false, {1, 1}},
        {"KESTREL.kom", {}, 0, true, {2, 1}},
        {"MERROW.kom", {}, 1, true, {1, 2}},
        {"MERROW.kom", {}, 10, false, {3, 2}},
        {"DELTA.kom", {}, 3, true, {2, 3}},
        {"FELLS.kom", {}, 2, true, {1, 1}},
        {"CAPES.kom", {"--adapter", "cga"}, 0, true, {2, 2}},
        {"VALE.kom", {"--adapter", "ibm8514"}, 5, true, {4, 1}},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " mag " + std::to_string(c.mag) + (c.everything ? " with everything" : ""));
        loadInProcess(kDemo, c.map, c.options);
        const int fitted = kv::tools::fittedMagnification();
        if (c.everything) {
            kv::view.labelsOn = kv::view.notesOn = kv::view.fullSizeNotes = kv::view.monoMode = true;
            kv::view.alphaLabels = false;
            kv::map.roadWidth = kv::map.riverWidth = 3;
        }
        const int mag = c.mag != 0 ? c.mag : kv::tools::fittedMagnification();
        const int16_t maxX = kv::graph::GetMaxX(), maxY = kv::graph::GetMaxY();
        kv::Image whole, pieces;
        std::string error;
        ASSERT_TRUE(kv::tools::drawWholeMap(mag, &whole, &error)) << error;
        ASSERT_TRUE(kv::tools::detail::drawWholeMapInPieces(mag, c.pieces, &pieces, &error)) << error;
        EXPECT_EQ(firstDifference(whole, pieces), "");
        // The view and the screen's size are as the loader left them.
        EXPECT_EQ(kv::view.magnificationX, fitted);
        EXPECT_EQ(kv::view.originColumn, 1);
        EXPECT_EQ(kv::graph::GetMaxX(), maxX);
        EXPECT_EQ(kv::graph::GetMaxY(), maxY);
    }
}

// A picture wider than the graphics library's coordinates reach is drawn in
// pieces without being asked: the far end of a map 33,041 pixels wide.
TEST(ExportPieces, APictureBeyondSixteenBitCoordinates) {
    const fs::path folder = fs::path(KV_WORK) / "wide";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const kv::mapset::BuildResult built = kv::mapset::buildMapSet(R"(
map WIDE 330 3
grid 1
tile 1 name="Land" fill=1 fillcolour=2
tile 2 name="Sea" fill=1 fillcolour=1
area 1 1 330 3 tile=1
area 321 1 330 3 tile=2
cell 330 2 note="#The far end"
)");
    ASSERT_TRUE(built.ok()) << built.error;
    for (const kv::mapset::OutputFile& f : built.files) std::ofstream(folder / f.name, std::ios::binary) << f.bytes;
    loadInProcess(folder, "WIDE.kom", {});
    kv::view.notesOn = true;

    kv::Image picture, small;
    std::string error;
    ASSERT_TRUE(kv::tools::drawWholeMap(10, &picture, &error)) << error;
    ASSERT_EQ(picture.width, 20 + 330 * 100 + 21);
    ASSERT_EQ(picture.height, 10 + 3 * 100 + 11);
    const uint32_t land = at(picture, 25, 15), sea = at(picture, 20 + 329 * 100 + 5, 15);
    EXPECT_NE(land, sea);
    EXPECT_EQ(at(picture, 20 + 319 * 100 + 95, 305), land);
    EXPECT_EQ(at(picture, 20 + 320 * 100 + 5, 305), sea);
    // Note text in white at the middle of the last location, grid lines round it.
    bool white = false;
    for (int x = 20 + 329 * 100 + 1; x < 20 + 330 * 100; ++x) white = white || at(picture, x, 160) == 0xFFFFFFu;
    EXPECT_TRUE(white);
    ASSERT_TRUE(kv::tools::detail::drawWholeMapInPieces(10, {37, 1}, &small, &error)) << error;
    EXPECT_EQ(firstDifference(picture, small), "");
}

}  // namespace
