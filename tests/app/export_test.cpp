// korview --export: the real program on the demo world and on small maps
// made for the purpose, the picture set against the viewer's own screen, and
// in process the picture drawn piece by piece against the one drawn whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/map_picture.h"
#include "graph/graph.h"
#include "kvmake/mapset_writer.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/view_state.h"
#include "support/in_process.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using kv::testing::at;
using kv::testing::loadInProcess;
using kv::testing::Outcome;
using kv::testing::readAll;
using kv::testing::readPicture;

const std::string kDemo = KV_DEMO;

// The first pixel where two pictures differ, as text ("" when none).
template <class Picture>
std::string firstDifference(const Picture& a, const Picture& b) {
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

// What the viewer's loader would say of a map that loads all the same, and
// the key file it names but nobody finds (the program says nothing of that,
// and the tiles come out in the map's own key's colours), is a warning line
// each; the picture is still written and the status is 0.
TEST_F(Export, WhatTheLoaderWouldSayIsAWarningAndThePictureIsWritten) {
    writeMaps(R"(
map KEYLESS 4 3
grid 1
keyfile GONE
area 1 1 4 3 tile=1

map NOKON 4 3
grid 1
keyfile GONE
cell 1 1 bignote=1
bignotecount 1
)");
    struct Case {
        const char* map;
        std::string err;
    };
    const Case cases[] = {
        {"KEYLESS", "korview: warning: KEYLESS.kom: The key file GONE cannot be found. The map's own key is used\n"},
        {"NOKON", "korview: warning: NOKON.kom: The .KON file cannot be found. Big notes are disabled\n"
                  "korview: warning: NOKON.kom: The key file GONE cannot be found. The map's own key is used\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        const std::string png = std::string(c.map) + ".png";
        const Outcome r = korview({"--export", std::string(c.map) + ".kom", "--out", png});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out.rfind(png + ": ", 0), 0u) << r.out;
        kv::Image picture;
        EXPECT_TRUE(readPicture(work_ / png, &picture));
    }
}

// --- whatever is at the picture's name ------------------------------------------

// Each case in a folder of its own: what it plants at out.png (and beside
// it), with the files a mistake would reach in victims/.
struct Planted {
    const char* name;
    void (*plant)(const fs::path& folder);
    const char* refusal;  // nullptr: the picture takes the name
};

void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

const Planted kPlanted[] = {
    {"nothing", [](const fs::path&) {}, nullptr},
    {"an older picture", [](const fs::path& f) { writeFile(f / "out.png", "old"); }, nullptr},
    {"a hard link to another file",
     [](const fs::path& f) {
         writeFile(f / "victims/other", "victim");
         fs::create_hard_link(f / "victims/other", f / "out.png");
     },
     nullptr},
    {"a symbolic link to another file",
     [](const fs::path& f) {
         writeFile(f / "victims/other", "victim");
         fs::create_symlink("victims/other", f / "out.png");
     },
     nullptr},
    {"a symbolic link to nothing", [](const fs::path& f) { fs::create_symlink("victims/new.png", f / "out.png"); },
     nullptr},
    {"stale temporary files",
     [](const fs::path& f) {
         writeFile(f / "out.png", "old");
         writeFile(f / "out.png.part", "stale");
         writeFile(f / "out.png.abcdef.part", "stale");
     },
     nullptr},
    {"a link where the temporary file went",
     [](const fs::path& f) {
         writeFile(f / "victims/other", "victim");
         fs::create_symlink("victims/other", f / "out.png.part");
     },
     nullptr},
    {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "out.png").c_str(), 0644), 0); },
     "a FIFO, not a regular file"},
    {"a device",
     [](const fs::path& f) {
         // The null device, so that even a faulty run harms nothing; only root may make one.
         if (::geteuid() == 0) {
             ASSERT_EQ(::mknod((f / "out.png").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
         }
     },
     "a character device, not a regular file"},
    {"a link to a FIFO",
     [](const fs::path& f) {
         ASSERT_EQ(::mkfifo((f / "victims/fifo").c_str(), 0644), 0);
         fs::create_symlink("victims/fifo", f / "out.png");
     },
     "a link to a FIFO, not a regular file"},
    {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/null", f / "out.png"); },
     "a link to a character device, not a regular file"},
    {"a folder", [](const fs::path& f) { fs::create_directory(f / "out.png"); }, "Is a directory"},
};

// Both tools, whatever is at the name: a picture replaces the name and
// nothing else (neither what a link points at nor the files beside it),
// and a refusal changes nothing at all.
TEST_F(Export, OnlyThePicturesNameChanges) {
    writeMaps(kTroubledMaps);
    for (const char* tool : {"--export", "--export-world"}) {
        const Outcome reference = korview({tool, "SMALL.kom", "--out", "reference.png"});
        ASSERT_EQ(reference.status, 0) << tool << ": " << reference.err;
        kv::Image expected;
        ASSERT_TRUE(readPicture(work_ / "reference.png", &expected));
        int n = 0;
        for (const Planted& c : kPlanted) {
            SCOPED_TRACE(std::string(tool) + " over " + c.name);
            const std::string folder = std::string(tool + 2) + std::to_string(n++);
            fs::create_directories(work_ / folder / "victims");
            c.plant(work_ / folder);
            // Nothing to refuse where the thing could not be made (a device, but for root).
            if (c.refusal != nullptr && !fs::exists(fs::symlink_status(work_ / folder / "out.png"))) continue;
            std::map<std::string, std::string> before = kv::testing::snapshot(work_ / folder);
            const Outcome r = korview({tool, "SMALL.kom", "--out", folder + "/out.png"});
            std::map<std::string, std::string> after = kv::testing::snapshot(work_ / folder);
            if (c.refusal != nullptr) {
                EXPECT_EQ(r.status, 2);
                EXPECT_EQ(r.err, "korview: " + folder + "/out.png: cannot be written (" + c.refusal + ")\n");
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(after, before);
                continue;
            }
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(after["out.png"].substr(0, 5), "file ");
            EXPECT_TRUE(kv::testing::isWholePng(readAll(work_ / folder / "out.png")));
            kv::Image picture;
            ASSERT_TRUE(readPicture(work_ / folder / "out.png", &picture));
            EXPECT_EQ(picture.pixels, expected.pixels);
            before.erase("out.png");
            after.erase("out.png");
            EXPECT_EQ(after, before);
        }
    }
}

// Two runs at once to the same name: each says it wrote its picture, and
// the file is the whole picture of one of them.
TEST_F(Export, OfTwoRunsAtOnceOneWinsWhole) {
    const std::vector<std::string> drive = {"--drive", "C=" + kDemo, "--export", kDemo + "/VALE.kom"};
    auto run = [&drive](const std::string& mag, const std::string& out) {
        std::vector<std::string> args = drive;
        for (const std::string& a : {std::string("--mag"), mag, std::string("--out"), out}) args.push_back(a);
        return args;
    };
    kv::Image small, large;
    ASSERT_EQ(korview(run("1", "small.png")).status, 0);
    ASSERT_EQ(korview(run("3", "large.png")).status, 0);
    ASSERT_TRUE(readPicture(work_ / "small.png", &small));
    ASSERT_TRUE(readPicture(work_ / "large.png", &large));
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::ofstream(work_ / "out.png") << "old";
        const std::vector<Outcome> runs = korviewTogether({run("1", "out.png"), run("3", "out.png")});
        for (const Outcome& r : runs) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
        }
        EXPECT_TRUE(kv::testing::isWholePng(readAll(work_ / "out.png")));
        kv::Image picture;
        ASSERT_TRUE(readPicture(work_ / "out.png", &picture));
        EXPECT_TRUE(picture.pixels == small.pixels || picture.pixels == large.pixels);
        EXPECT_EQ(filesInWork(), (std::vector<std::string>{"large.png", "out.png", "small.png"}));
    }
}

// Interrupted while it draws a large picture, a run leaves the old picture
// and no temporary file, and ends by the signal.
TEST_F(Export, AnInterruptedRunLeavesTheOldPicture) {
    writeMaps("map BIG 60 60\ngrid 1\ntile 1 name=\"Land\" fill=1 fillcolour=2\narea 1 1 60 60 tile=1\n");
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        std::ofstream(work_ / "big.png") << "old";
        const std::map<std::string, std::string> before = kv::testing::snapshot(work_);
        const pid_t pid = startKorview({"--drive", "C=" + work_.string(), "--export", (work_ / "BIG.kom").string(),
                                        "--out", (work_ / "big.png").string(), "--mag", "10"});
        ASSERT_GT(pid, 0);
        // The temporary file appears before the drawing starts.
        bool started = false;
        int status = 0;
        pid_t ended = 0;
        for (int wait = 0; wait < 60'000 && !started && ended == 0; ++wait) {
            for (const fs::directory_entry& e : fs::directory_iterator(work_))
                started = started || e.path().extension() == ".part";
            if (!started) ended = ::waitpid(pid, &status, WNOHANG);
            if (!started && ended == 0) ::usleep(1000);
        }
        EXPECT_TRUE(started) << (ended != 0 ? "korview ended first" : "still waiting");
        if (ended == 0) {
            ::kill(pid, sig);
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        EXPECT_EQ(kv::testing::snapshot(work_), before);
    }
}

// A run that finds too little memory for its picture says so and leaves the
// old picture and no temporary file.
TEST_F(Export, ARunOutOfMemoryLeavesTheOldPicture) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
    writeMaps("map BIG 120 120\ngrid 1\ntile 1 name=\"Land\" fill=1 fillcolour=2\narea 1 1 120 120 tile=1\n");
    std::ofstream(work_ / "big.png") << "old";
    const std::map<std::string, std::string> before = kv::testing::snapshot(work_);
    // 40 MB of address space: the program starts, but no canvas for the
    // pieces of a picture of 12041 x 12021 pixels fits beside it.
    const std::string command = "cd " + kv::testing::shellQuoted(work_.string()) + " && ulimit -v 40000 && " +
                                kv::testing::shellQuoted(KV_KORVIEW) +
                                " --export BIG.kom --out big.png --mag 10 >/dev/null 2>stderr.txt";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw;
    EXPECT_EQ(readAll(work_ / "stderr.txt"),
              "korview: --export: not enough memory for a picture of 12041x12021 pixels\n");
    fs::remove(work_ / "stderr.txt");
    EXPECT_EQ(kv::testing::snapshot(work_), before);
}

// --- piece by piece, in process --------------------------------------------------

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
        loadInProcess("--export", "unused.png", kDemo, c.map, c.options);
        const int fitted = kv::tools::fittedMagnification();
        if (c.everything) {
            kv::view().labelsOn = kv::view().notesOn = kv::view().fullSizeNotes = kv::view().monoMode = true;
            kv::view().alphaLabels = false;
            kv::map().roadWidth = kv::map().riverWidth = 3;
        }
        const int mag = c.mag != 0 ? c.mag : kv::tools::fittedMagnification();
        const int16_t maxX = kv::graph::GetMaxX(), maxY = kv::graph::GetMaxY();
        kv::IndexedImage whole, pieces;
        std::string error;
        ASSERT_TRUE(kv::tools::drawWholeMap(mag, &whole, &error)) << error;
        ASSERT_TRUE(kv::tools::detail::drawWholeMapInPieces(mag, c.pieces, &pieces, &error)) << error;
        EXPECT_EQ(firstDifference(whole, pieces), "");
        // The view and the screen's size are as the loader left them.
        EXPECT_EQ(kv::view().magnificationX, fitted);
        EXPECT_EQ(kv::view().originColumn, 1);
        EXPECT_EQ(kv::graph::GetMaxX(), maxX);
        EXPECT_EQ(kv::graph::GetMaxY(), maxY);
    }
}

// The picture ends where the locations do: the grid's far edges as the
// viewer lays the locations out at origin (1, 1), with the margins before the
// grid (20 pixels left, 10 above) again after it. A map of one row or column
// of hexagons has no row indented (column moved down) by half a cell unless
// that one is.
TEST(ExportPieces, ThePictureIsAsLargeAsItsLocations) {
    struct Case {
        int kind, width, height, mag;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {2, 5, 1, 3, {}}, {4, 5, 1, 3, {}}, {2, 1, 1, 4, {}}, {4, 1, 1, 4, {}}, {2, 1, 4, 2, {}},
        {3, 1, 4, 3, {}}, {5, 1, 4, 3, {}}, {3, 1, 1, 4, {}}, {5, 1, 1, 4, {}}, {3, 5, 1, 2, {}},
        {2, 4, 1, 2, {"--adapter", "cga"}}, {3, 1, 3, 2, {"--adapter", "cga"}},
        // Maps of several rows and columns, and squares, as before.
        {1, 1, 1, 4, {}}, {1, 5, 1, 3, {}}, {2, 3, 2, 3, {}}, {4, 3, 2, 3, {}}, {3, 2, 3, 3, {}},
        {5, 2, 3, 3, {}},
    };
    const fs::path folder = fs::path(KV_WORK) / "extent";
    for (const Case& c : cases) {
        const std::string name = "K" + std::to_string(c.kind) + "W" + std::to_string(c.width) + "H" +
                                 std::to_string(c.height);
        SCOPED_TRACE(name + " at " + std::to_string(c.mag) + (c.options.empty() ? "" : " on the CGA"));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string size = std::to_string(c.width) + " " + std::to_string(c.height);
        const kv::mapset::BuildResult built = kv::mapset::buildMapSet(
            "map " + name + " " + size + "\ngrid " + std::to_string(c.kind) +
            "\ntile 1 name=\"Land\" fill=1 fillcolour=2\narea 1 1 " + size + " tile=1\n");
        ASSERT_TRUE(built.ok()) << built.error;
        for (const kv::mapset::OutputFile& f : built.files) std::ofstream(folder / f.name, std::ios::binary) << f.bytes;
        loadInProcess("--export", "unused.png", folder, name + ".kom", c.options);

        const kv::ViewState kept = kv::view();
        kv::view().originColumn = kv::view().originRow = 1;
        kv::view().magnificationX = kv::view().magnificationY = static_cast<int16_t>(c.mag);
        int right = 0, bottom = 0;
        for (int16_t j = 1; j <= c.height; ++j)
            for (int16_t i = 1; i <= c.width; ++i) {
                const kv::LocationShape shape = kv::locationShape(i, j);
                for (int k = 0; k < shape.cornerCount; ++k) {
                    right = std::max<int>(right, shape.corners[k].x);
                    bottom = std::max<int>(bottom, shape.corners[k].y);
                }
            }
        kv::view() = kept;

        const kv::tools::detail::PictureSize expected{right + kv::kGridLeft + 1, bottom + kv::kGridTop + 1};
        const kv::tools::detail::PictureSize planned = kv::tools::detail::pictureSize(c.mag);
        EXPECT_EQ(planned.width, expected.width);
        EXPECT_EQ(planned.height, expected.height);
        kv::IndexedImage picture;
        std::string error;
        ASSERT_TRUE(kv::tools::drawWholeMap(c.mag, &picture, &error)) << error;
        EXPECT_EQ(picture.width, expected.width);
        EXPECT_EQ(picture.height, expected.height);
        // The grid's last column and row of pixels are drawn on; the margin after them is blank.
        const uint32_t blank = at(picture, picture.width - 1, picture.height - 1);
        bool drawnRight = false, drawnBottom = false;
        for (int y = 0; y < picture.height; ++y) drawnRight = drawnRight || at(picture, right, y) != blank;
        for (int x = 0; x < picture.width; ++x) drawnBottom = drawnBottom || at(picture, x, bottom) != blank;
        EXPECT_TRUE(drawnRight);
        EXPECT_TRUE(drawnBottom);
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
    loadInProcess("--export", "unused.png", folder, "WIDE.kom");
    kv::view().notesOn = true;

    kv::IndexedImage picture, small;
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
