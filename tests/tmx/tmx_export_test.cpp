// korview --export-tmx and --export-world-tmx run as a person runs them, and
// what Tiled's own tools make of the files when they are installed.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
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
#include "support/in_process.h"
#include "support/tool_run.h"
#include "tmx/map_export.h"

namespace {

namespace fs = std::filesystem;
using kv::testing::loadInProcess;
using kv::testing::Outcome;
using kv::testing::readAll;
using kv::testing::shellQuoted;

// The korview child changes to the test's own folder before it runs, while loadInProcess reads
// from this process's folder, so this path has to be absolute to name the same maps in both.
const fs::path kDemo = KV_DEMO;

// A PNG with its alpha: a pixel nothing was drawn on reads as black, as
// the viewer's background.
bool readOverBlack(const fs::path& file, kv::Image* out) {
    // libpng's simplified reader wants the struct zeroed and its version set before the first
    // call, and both failing returns come before anything is stored, so a failed read leaves the
    // caller's picture as it was.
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
        // An alpha of zero alone makes a pixel black, whatever colour lies under it: 10,20,30 with
        // alpha 0 gives 0, while 255,128,0 with alpha 255 gives 0xFF8000. Other alphas are not
        // blended, the colour is taken as stored.
        out->pixels[i] = p[3] == 0 ? 0 : uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    return true;
}

std::string firstDifference(const kv::Image& a, const kv::Image& b) {
    // Sizes come first because the loops below index both pictures within the bounds of `a`; with
    // a smaller `b` they would read past its pixels.
    if (a.width != b.width || a.height != b.height)
        return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    // `count++` sits behind the && and so runs on a difference alone; the first one in row order
    // is remembered. Five differences starting at 3,0 read "pixel 3,0 and 4 more", and equal
    // pictures give the empty string, which the caller expects.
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
        // Qt warns on standard error when its runtime folder is open to others, so the command
        // gets a folder with owner permissions alone. TiledReadsEveryFileWithoutAWarning demands
        // an empty standard error and would fail on such a warning.
        const fs::path runtime = work_ / "runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        // `command` goes into the shell line as it stands, so a caller quotes any path that needs
        // it. The `echo` follows a semicolon, not &&, so the exit status is recorded when the
        // command fails too.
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

    // std::system returns zero here when the shell finds tmxrasterizer. That one program stands
    // for the whole package: the `tiled` command which one test runs is not looked for separately.
    static bool tiledInstalled() { return std::system("command -v tmxrasterizer >/dev/null 2>&1") == 0; }
};

// A macro and not a function because GTEST_SKIP returns from the function it stands in: in a
// helper it would leave just the helper, and the test body would run on.
#define SKIP_WITHOUT_TILED()                                                                                     \
    if (!tiledInstalled())                                                                                        \
    GTEST_SKIP() << "tmxrasterizer is not installed (Debian package tiled): the round trip through Tiled is not " \
                    "tested"

// A `mag` of 0 means that no --mag is passed: korview then picks the magnification, and the test
// asks fittedMagnification() for the same number. `options` go in front of the export arguments
// and are also given to loadInProcess, so both sides draw for the same adapter.
struct RoundTrip {
    const char* map;
    int mag;
    std::vector<std::string> options;
};

// Tiled draws the tile layers exactly as the viewer draws the map without
// its roads, rivers, borders, notes and labels: every grid kind, at
// magnifications whose cells fall on the fill patterns' 8 x 8 cells in
// several ways, on the CGA's double-width columns and on the other adapters' screens.
TEST_F(TmxExport, TiledDrawsTheTileLayersAsTheViewerDrawsTheMap) {
    SKIP_WITHOUT_TILED();
    const std::vector<RoundTrip> cases = {
        {"VALE.kom", 0, {}},    {"VALE.kom", 3, {}},   {"KESTREL.kom", 1, {}}, {"MERROW.kom", 2, {}},
        {"MERROW.kom", 5, {}},  {"DELTA.kom", 3, {}},  {"DELTA.kom", 0, {}},   {"FELLS.kom", 1, {}},
        {"FELLS.kom", 0, {}},   {"CAPES.kom", 3, {}},  {"CAPES.kom", 0, {}},   {"MERROW.kom", 3, {"--adapter", "cga"}},
        {"FELLS.kom", 2, {"--adapter", "cga"}}, {"KESTREL.kom", 2, {"--adapter", "ega"}},
        {"CAPES.kom", 1, {"--adapter", "ibm8514"}},
    };
    for (const RoundTrip& c : cases) {
        const std::string stem = fs::path(c.map).stem().string();
        SCOPED_TRACE(std::string(c.map) + " at " + std::to_string(c.mag) + (c.options.empty() ? "" : " on the CGA"));
        // An existing output folder is refused without --force, so the folder of the case before
        // has to go first.
        fs::remove_all(work_ / "out");
        std::vector<std::string> args = c.options;
        for (const std::string& a : {std::string("--export-tmx"), (kDemo / c.map).string(), std::string("--out"),
                                     std::string("out")})
            args.push_back(a);
        if (c.mag != 0) args.insert(args.end(), {"--mag", std::to_string(c.mag)});
        const Outcome exported = korview(args);
        ASSERT_EQ(exported.status, 0) << exported.err;
        // The five hidden layers are the ones whose contents are cleared or switched off in the
        // loaded map below; the two lists must change together, or one picture would show
        // something the other lacks.
        const Outcome drawn = tiled("tmxrasterizer --no-smoothing --hide-layer Roads --hide-layer Rivers "
                                    "--hide-layer Borders --hide-layer Notes --hide-layer Links out/" +
                                    stem + ".tmx tiled.png");
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        kv::Image tiledPicture;
        ASSERT_TRUE(readOverBlack(work_ / "tiled.png", &tiledPicture));

        // Loads the same map into this process, where kv::map() and kv::view() can be altered
        // before drawing. It has to come before the clearing below, and again for each case, since
        // the last case's map was changed.
        loadInProcess("--export-tmx", "unused", kDemo, c.map, c.options);
        const int mag = c.mag != 0 ? c.mag : kv::tools::fittedMagnification();
        // One element more than the map has locations is cleared, 51 for a map of 10 by 5. Zero
        // means no road, river or border at a location.
        const size_t n = size_t{kv::map().width} * kv::map().height + 1;
        std::fill_n(kv::map().roads, n, 0);
        std::fill_n(kv::map().rivers, n, 0);
        std::fill_n(kv::map().borders, n, 0);
        kv::view().notesOn = kv::view().labelsOn = false;
        kv::map().northDirection = 0;
        kv::IndexedImage whole;
        std::string error;
        ASSERT_TRUE(kv::tools::drawWholeMap(mag, &whole, &error)) << error;
        // The grid takes separate scales across and down, because the CGA's columns are wider than
        // its rows are high; passing `mag` twice would give tiles too narrow there.
        const kv::tmx::TmxGrid grid =
            kv::tmx::tmxGrid(kv::effectiveGridKind(kv::map()), mag * kv::columnScale(), mag);
        kv::Image grid0;
        grid0.width = static_cast<int>(kv::tmx::tiledWidth(grid, kv::map().width, kv::map().height));
        grid0.height = static_cast<int>(kv::tmx::tiledHeight(grid, kv::map().width, kv::map().height));
        // Cuts the map's grid out of the viewer's picture, which has margins around it. For
        // squares the origin is 20,10, so pixel 0,0 here is pixel 20,10 of the whole. The palette
        // lookup turns colour numbers into the 0xRRGGBB values that readOverBlack gives.
        for (int y = 0; y < grid0.height; ++y)
            for (int x = 0; x < grid0.width; ++x)
                grid0.pixels.push_back(
                    whole.palette[whole.pixels[static_cast<size_t>(y + grid.originY) * whole.width + x + grid.originX]]);
        EXPECT_EQ(firstDifference(tiledPicture, grid0), "");
        // The test stops at the first case that differs, because a further case would overwrite
        // tiled.png and remove the exported folder that belong to the failure.
        if (::testing::Test::HasFailure()) {
            // Both pictures and where they differ (white), to look at.
            kv::writePng(grid0, (work_ / (stem + "-viewer.png")).string());
            kv::Image diff = grid0;
            // With different pixel counts the indices do not correspond, so the whole difference
            // picture stays black; the size message from firstDifference then tells what is wrong.
            for (size_t i = 0; i < diff.pixels.size(); ++i)
                diff.pixels[i] = tiledPicture.pixels.size() == diff.pixels.size() && tiledPicture.pixels[i] != grid0.pixels[i] ? 0xFFFFFF : 0;
            kv::writePng(diff, (work_ / (stem + "-differences.png")).string());
            fs::copy_file(work_ / "tiled.png", work_ / (stem + "-tiled.png"), fs::copy_options::overwrite_existing);
            return;
        }
    }
}

// Tiled's own reader takes every file written, map and tileset, without a
// word on standard error.
TEST_F(TmxExport, TiledReadsEveryFileWithoutAWarning) {
    SKIP_WITHOUT_TILED();
    const Outcome world = korview({"--export-world-tmx", (kDemo / "VALE.kom").string(), "--out", "world"});
    ASSERT_EQ(world.status, 0) << world.err;
    for (const char* map : {"MERROW.kom", "KESTREL.kom"}) {
        const Outcome one = korview({"--export-tmx", (kDemo / map).string(), "--out", fs::path(map).stem().string()});
        ASSERT_EQ(one.status, 0) << one.err;
    }
    int maps = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(work_)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".tmx" && ext != ".tsx") continue;
        SCOPED_TRACE(e.path().string());
        const std::string relative = e.path().lexically_relative(work_).string();
        // Embedding makes Tiled load the tileset a map refers to and write its tiles into the
        // JSON, where the checks below look for them. The path is relative because the command
        // runs in work_.
        const Outcome read = tiled(std::string("tiled ") + (ext == ".tmx" ? "--export-map --embed-tilesets" : "--export-tileset") +
                                   " json " + shellQuoted(relative) + " read.json");
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.err, "");
        if (ext == ".tmx") {
            ++maps;
            // The tileset came with it, its tiles and their picture.
            const std::string json = readAll(work_ / "read.json");
            EXPECT_NE(json.find("\"tiles\":["), std::string::npos);
            EXPECT_NE(json.find("-tiles.png\""), std::string::npos);
        }
    }
    // Four maps from the world of VALE plus MERROW and KESTREL exported singly. The count also
    // proves that the loop above met the files at all, since an empty folder would pass its
    // checks.
    EXPECT_EQ(maps, 6);
}

// The world file puts each map's grid where the world picture has it, and
// Tiled draws the whole world from it.
TEST_F(TmxExport, TheWorldFilePlacesTheMapsAsTheWorldPicture) {
    const Outcome picture = korview({"--export-world", (kDemo / "VALE.kom").string(), "--out", "world.png"});
    ASSERT_EQ(picture.status, 0) << picture.err;
    const Outcome tmx = korview({"--export-world-tmx", (kDemo / "VALE.kom").string(), "--out", "world"});
    ASSERT_EQ(tmx.status, 0) << tmx.err;
    // The same report of the maps placed and the links that went wrong.
    EXPECT_EQ(tmx.out, picture.out);
    const std::string world = readAll(work_ / "world" / "VALE.world");
    const std::regex placed("map (\\w+) at (\\d+),(\\d+) size");
    // The pattern depends on the order in which the writer puts the keys, so the groups are name,
    // height, width, x, y: group 3 is the width and group 2 the height.
    const std::regex entry("\"fileName\": \"(\\w+)\\.tmx\",\\s*\"height\": (\\d+),\\s*\"width\": (\\d+),\\s*"
                           "\"x\": (\\d+),\\s*\"y\": (\\d+)");
    std::vector<std::string> expected, found;
    for (auto it = std::sregex_iterator(picture.out.begin(), picture.out.end(), placed); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        const std::string tmxText = readAll(work_ / "world" / (name + ".tmx"));
        // The map's grid lies inside its picture's margins: 20 across (less
        // the 2c hexagons in columns reach left), 10 down.
        const bool columns = tmxText.find("staggeraxis=\"x\"") != std::string::npos;
        std::smatch tile;
        ASSERT_TRUE(std::regex_search(tmxText, tile, std::regex("tilewidth=\"(\\d+)\"")));
        // A hexagon in columns has a tile 14c wide, so a tilewidth of 56 gives c = 4 and a left
        // margin of 20 - 8 = 12. A map reported at 100,50 is then expected at 112,60; in the other
        // grids c stays 0 and it would be 120,60.
        const int c = columns ? std::stoi(tile[1]) / 14 : 0;
        expected.push_back(name + " " + std::to_string(std::stoi((*it)[2]) + 20 - 2 * c) + "," +
                           std::to_string(std::stoi((*it)[3]) + 10));
    }
    // Gathers the box around all maps. Starting `left` and `top` at the largest value lets the
    // first map set them, whatever its place.
    long long right = 0, bottom = 0, left = INT64_MAX, top = INT64_MAX;
    for (auto it = std::sregex_iterator(world.begin(), world.end(), entry); it != std::sregex_iterator(); ++it) {
        const long long x = std::stoll((*it)[4]), y = std::stoll((*it)[5]);
        found.push_back((*it)[1].str() + " " + std::to_string(x) + "," + std::to_string(y));
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + std::stoll((*it)[3]));
        bottom = std::max(bottom, y + std::stoll((*it)[2]));
    }
    // Both lists keep the order of their source, so this also checks that the world file names the
    // maps in the order of the report.
    EXPECT_EQ(found, expected);
    ASSERT_EQ(found.size(), 4u);

    // The placement checks above need no Tiled, so the skip comes after them and they run on a
    // machine without it.
    if (!tiledInstalled()) GTEST_SKIP() << "tmxrasterizer is not installed (Debian package tiled): the world is not drawn";
    const Outcome drawn = tiled("tmxrasterizer --no-smoothing world/VALE.world drawn.png");
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    kv::Image all;
    ASSERT_TRUE(readOverBlack(work_ / "drawn.png", &all));
    // Tiled's picture begins at the leftmost and topmost map, not at 0,0: maps at x 20, 100 wide,
    // and x 140, 60 wide, give 200 - 20 = 180.
    EXPECT_EQ(all.width, right - left);
    EXPECT_EQ(all.height, bottom - top);
}

// What goes wrong says so in one line, with status 2, and leaves nothing
// behind: no folder, no temporary folder, an old folder as it was.
TEST_F(TmxExport, MistakesLeaveNothingHalfWritten) {
    writeMaps("map BROKEN 4 4\nend tiles 3\n");
    // Three targets that must survive: an earlier export, a folder with a file of someone's own,
    // and a link. The link's target "old" is relative to the folder the link lies in, so it leads
    // to work_/old.
    fs::create_directories(work_ / "old");
    std::ofstream(work_ / "old" / "KEEP.tmx") << "old";
    fs::create_directories(work_ / "mine");
    std::ofstream(work_ / "mine" / "notes.txt") << "mine";
    fs::create_directory_symlink("old", work_ / "link");
    struct Case {
        std::vector<std::string> args;
        std::string error;  // a regex of standard error
    };
    const std::string vale = (kDemo / "VALE.kom").string();
    // The [^\n]* parts cannot cross a line end, so with the anchors each pattern accepts one line
    // and nothing before or after it.
    const std::vector<Case> cases = {
        {{"--export-tmx", "BROKEN.kom", "--out", "out"}, "^korview: BROKEN\\.kom: [^\n]*damaged[^\n]*\n$"},
        {{"--export-tmx", "NOWHERE.kom", "--out", "out"}, "^korview: NOWHERE\\.kom[^\n]*\n$"},
        {{"--export-world-tmx", "BROKEN.kom", "--out", "out"}, "^korview: BROKEN\\.kom: [^\n]*\n$"},
        {{"--export-tmx", vale, "--out", "old"}, "^korview: old: already exists \\(--force replaces it\\)\n$"},
        {{"--export-world-tmx", vale, "--out", "link"}, "^korview: link: already exists \\(--force replaces it\\)\n$"},
        {{"--export-tmx", vale, "--out", "mine", "--force"},
         "^korview: mine: is not replaced: it holds notes\\.txt, which is no file of an export\n$"},
        {{"--export-tmx", vale, "--out", "missing/out"}, "^korview: missing/out: cannot be written \\(No such file or directory\\)\n$"},
        {{"--export", vale, "--out", "x.png", "--force"}, "^korview: --force needs --export-tmx or --export-world-tmx\n$"},
        {{"--export-tmx", vale}, "^korview: --export-tmx needs --out DIR\n$"},
    };
    // Taken once, after the setup, so each case is held against the same state. This works because
    // korview() deletes its captured output and status files before it returns.
    const auto before = kv::testing::snapshot(work_);
    for (const Case& c : cases) {
        // The last case has two arguments and no target, hence the size test before args[3] is
        // read.
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + (c.args.size() > 3 ? c.args[3] : ""));
        const Outcome o = korview(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_TRUE(std::regex_search(o.err, std::regex(c.error))) << o.err;
        EXPECT_EQ(kv::testing::snapshot(work_), before);
    }
}

// Stopped while it writes a world of large maps, a run leaves no folder,
// whole or temporary, and an old one as it was, and ends by the signal.
TEST_F(TmxExport, AnInterruptedRunLeavesNothingBehind) {
    // Builds a chain of four maps, so that exporting the world from A reaches the others: B gets
    // "link east=C west=A", while A has no west link and D an empty east one. Lines, a note and a
    // link on all 14,400 locations of each map make the writing long.
    std::string world;
    for (const char* name : {"A", "B", "C", "D"})
        world += std::string("map ") + name + " 120 120\ngrid 2\nlink east=" + (name[0] == 'D' ? "" : std::string(1, name[0] + 1)) +
                 (name[0] == 'A' ? "" : std::string(" west=") + static_cast<char>(name[0] - 1)) +
                 "\ntile 1 name=\"Land\" fill=14 fillcolour=2 symbol=3\narea 1 1 120 120 tile=1 fg=2 road=0x3F "
                 "river=0x09 border=0x3F note=\"#Here\" link=A\n";
    writeMaps(world);
    fs::create_directories(work_ / "old");
    std::ofstream(work_ / "old" / "OLD.tmx") << "old";
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        for (const char* target : {"new", "old"}) {
            SCOPED_TRACE(target);
            const auto before = kv::testing::snapshot(work_);
            // startKorview does not change folder, unlike korview(), so the map and the target are
            // given as full paths. --force is passed for both targets, since "old" would otherwise
            // be refused before anything is written.
            const pid_t pid = startKorview({"--drive", "C=" + work_.string(), "--export-world-tmx",
                                            (work_ / "A.kom").string(), "--out", (work_ / target).string(), "--force"});
            ASSERT_GT(pid, 0);
            // The temporary folder appears once the first map is read.
            bool started = false;
            int status = 0;
            pid_t ended = 0;
            // Polls until the temporary folder shows, the child ends, or 60,000 waits of 500
            // microseconds have passed, at least 30 seconds. Once `started` is true waitpid is not
            // called, so the child is still there to be signalled and reaped below.
            for (int wait = 0; wait < 60'000 && !started && ended == 0; ++wait) {
                for (const fs::directory_entry& e : fs::directory_iterator(work_))
                    started = started || e.path().extension() == ".part";
                if (!started) ended = ::waitpid(pid, &status, WNOHANG);
                if (!started && ended == 0) ::usleep(500);
            }
            EXPECT_TRUE(started) << (ended != 0 ? "korview ended first" : "still waiting");
            // A child already reaped must not be signalled, as its process id may by now belong to
            // another process. After a time-out the signal is still sent, so the child is not left
            // running.
            if (ended == 0) {
                ::kill(pid, sig);
                ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            }
            // Checks for death by the signal itself: a run that caught it, tidied up and then
            // exited with a status of its own would fail here.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
            EXPECT_EQ(kv::testing::snapshot(work_), before);
        }
    }
}

// --force replaces an earlier export whole, and a link by the folder itself.
TEST_F(TmxExport, ForceReplacesAnEarlierExport) {
    const std::string vale = (kDemo / "VALE.kom").string(), fells = (kDemo / "FELLS.kom").string();
    ASSERT_EQ(korview({"--export-tmx", vale, "--out", "out"}).status, 0);
    fs::create_directories(work_ / "elsewhere");
    std::ofstream(work_ / "elsewhere" / "A.png") << "kept";
    fs::create_directory_symlink("elsewhere", work_ / "link");
    // "out/" is the folder out too.
    for (const auto& [target, folder] : {std::pair{"out", "out"}, std::pair{"link", "link"}, std::pair{"out/", "out"}}) {
        SCOPED_TRACE(target);
        const Outcome o = korview({"--export-tmx", fells, "--out", target, "--force"});
        EXPECT_EQ(o.status, 0) << o.err;
        // Needed besides the listing below, because a directory iterator follows a link and would
        // find the new files through it just as well.
        EXPECT_FALSE(fs::is_symlink(work_ / folder));
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(work_ / folder)) names.push_back(e.path().filename());
        // Directory entries come in no fixed order. The exact list shows that VALE's files went
        // with the old folder and were not merely joined by the new ones.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"FELLS-tiles.png", "FELLS-tiles.tsx", "FELLS.tmx"}));
    }
    // What the link pointed at is left alone, and no temporary folder stays.
    EXPECT_EQ(readAll(work_ / "elsewhere" / "A.png"), "kept");
    for (const fs::directory_entry& e : fs::directory_iterator(work_))
        EXPECT_NE(e.path().extension(), ".part") << e.path();
}

}  // namespace
