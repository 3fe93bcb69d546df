// korview --export-tmx and --export-world-tmx run as a person runs them, and
// what Tiled's own tools make of the files when they are installed.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/hosted.h"
#include "app/map_picture.h"
#include "app/tool_support.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/view_state.h"
#include "support/tool_run.h"
#include "tmx/map_export.h"
#include "in_process.h"

namespace {

namespace fs = std::filesystem;
using kv::testing::loadInProcess;
using kv::testing::Outcome;
using kv::testing::readAll;
using kv::testing::shellQuoted;

const fs::path kDemo = KV_DEMO;

// A PNG with its alpha: a pixel nothing was drawn on reads as black, as
// the viewer's background.
bool readOverBlack(const fs::path& file, kv::Image* out) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return false;
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) return false;
    out->width = static_cast<int>(png.width);
    out->height = static_cast<int>(png.height);
    out->pixels.resize(rgba.size() / 4);
    for (size_t i = 0; i < out->pixels.size(); ++i) {
        const uint8_t* p = &rgba[i * 4];
        out->pixels[i] = p[3] == 0 ? 0 : uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    return true;
}

std::string firstDifference(const kv::Image& a, const kv::Image& b) {
    if (a.width != b.width || a.height != b.height)
        return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (kv::testing::at(a, x, y) != kv::testing::at(b, x, y) && count++ == 0)
                first = "pixel " + std::to_string(x) + "," + std::to_string(y);
    return count == 0 ? "" : first + " and " + std::to_string(count - 1) + " more";
}

class TmxExport : public kv::testing::ToolRun {
protected:
    TmxExport() : ToolRun(KV_WORK, KV_KORVIEW) {}

    // A command of Tiled's, headless, in the test's folder.
    Outcome tiled(const std::string& command) const {
        const fs::path runtime = work_ / "runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        const std::string line = "cd " + shellQuoted(work_.string()) +
                                 " && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + shellQuoted(runtime.string()) +
                                 " " + command + " >tiled.out 2>tiled.err; echo $? >tiled.status";
        std::system(line.c_str());
        Outcome o;
        o.status = std::stoi(readAll(work_ / "tiled.status"));
        o.out = readAll(work_ / "tiled.out");
        o.err = readAll(work_ / "tiled.err");
        return o;
    }

    static bool tiledInstalled() { return std::system("command -v tmxrasterizer >/dev/null 2>&1") == 0; }
};

#define SKIP_WITHOUT_TILED()                                                                                     \
    if (!tiledInstalled())                                                                                        \
    GTEST_SKIP() << "tmxrasterizer is not installed (Debian package tiled): the round trip through Tiled is not " \
                    "tested"

struct RoundTrip {
    const char* map;
    int mag;
    std::vector<std::string> options;
};

// Tiled draws the tile layers exactly as the viewer draws the map without
// its roads, rivers, borders, notes and labels: every grid kind, at
// magnifications whose cells fall on the fill patterns' 8 x 8 cells in
// several ways, and on the CGA's double-width columns.
TEST_F(TmxExport, TiledDrawsTheTileLayersAsTheViewerDrawsTheMap) {
    SKIP_WITHOUT_TILED();
    const std::vector<RoundTrip> cases = {
        {"VALE.kom", 0, {}},    {"VALE.kom", 3, {}},   {"KESTREL.kom", 1, {}}, {"MERROW.kom", 2, {}},
        {"MERROW.kom", 5, {}},  {"DELTA.kom", 3, {}},  {"DELTA.kom", 0, {}},   {"FELLS.kom", 1, {}},
        {"FELLS.kom", 0, {}},   {"CAPES.kom", 3, {}},  {"CAPES.kom", 0, {}},   {"MERROW.kom", 3, {"--adapter", "cga"}},
        {"FELLS.kom", 2, {"--adapter", "cga"}},
    };
    for (const RoundTrip& c : cases) {
        const std::string stem = fs::path(c.map).stem().string();
        SCOPED_TRACE(std::string(c.map) + " at " + std::to_string(c.mag) + (c.options.empty() ? "" : " on the CGA"));
        fs::remove_all(work_ / "out");
        std::vector<std::string> args = c.options;
        for (const std::string& a : {std::string("--export-tmx"), (kDemo / c.map).string(), std::string("--out"),
                                     std::string("out")})
            args.push_back(a);
        if (c.mag != 0) args.insert(args.end(), {"--mag", std::to_string(c.mag)});
        const Outcome exported = korview(args);
        ASSERT_EQ(exported.status, 0) << exported.err;
        const Outcome drawn = tiled("tmxrasterizer --no-smoothing --hide-layer Roads --hide-layer Rivers "
                                    "--hide-layer Borders --hide-layer Notes --hide-layer Links out/" +
                                    stem + ".tmx tiled.png");
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        kv::Image tiledPicture;
        ASSERT_TRUE(readOverBlack(work_ / "tiled.png", &tiledPicture));

        loadInProcess(kDemo, c.map, c.options);
        const int mag = c.mag != 0 ? c.mag : kv::tools::fittedMagnification();
        const size_t n = size_t{kv::map.width} * kv::map.height + 1;
        std::fill_n(kv::map.roads, n, 0);
        std::fill_n(kv::map.rivers, n, 0);
        std::fill_n(kv::map.borders, n, 0);
        kv::view.notesOn = kv::view.labelsOn = false;
        kv::map.northDirection = 0;
        kv::Image whole;
        std::string error;
        ASSERT_TRUE(kv::tools::drawWholeMap(mag, &whole, &error)) << error;
        const kv::tmx::TmxGrid grid =
            kv::tmx::tmxGrid(kv::effectiveGridKind(kv::map), mag * kv::columnScale(), mag);
        kv::Image grid0;
        grid0.width = static_cast<int>(kv::tmx::tiledWidth(grid, kv::map.width, kv::map.height));
        grid0.height = static_cast<int>(kv::tmx::tiledHeight(grid, kv::map.width, kv::map.height));
        for (int y = 0; y < grid0.height; ++y)
            for (int x = 0; x < grid0.width; ++x)
                grid0.pixels.push_back(kv::testing::at(whole, x + grid.originX, y + grid.originY));
        EXPECT_EQ(firstDifference(tiledPicture, grid0), "");
        if (::testing::Test::HasFailure()) {
            // Both pictures and where they differ (white), to look at.
            kv::writePng(grid0, (work_ / (stem + "-viewer.png")).string());
            kv::Image diff = grid0;
            for (size_t i = 0; i < diff.pixels.size(); ++i)
                diff.pixels[i] = tiledPicture.pixels.size() == diff.pixels.size() && tiledPicture.pixels[i] != grid0.pixels[i] ? 0xFFFFFF : 0;
            kv::writePng(diff, (work_ / (stem + "-differences.png")).string());
            fs::copy_file(work_ / "tiled.png", work_ / (stem + "-tiled.png"), fs::copy_options::overwrite_existing);
            return;
        }
    }
}

}  // namespace
