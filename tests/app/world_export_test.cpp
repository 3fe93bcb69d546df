// korview --export-world, run as a person runs it: the demo world, a small
// world with links that cannot be followed, and the errors that leave no
// picture at all.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kvmake/mapset_writer.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct Outcome {
    int status = -1;
    Lines out;
    std::string err;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Lines linesOf(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool readPicture(const fs::path& file, Picture* out) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return false;
    out->width = static_cast<int>(png.width);
    out->height = static_cast<int>(png.height);
    out->pixels.resize(rgb.size() / 3);
    for (size_t i = 0; i < out->pixels.size(); ++i)
        out->pixels[i] = uint32_t{rgb[i * 3]} << 16 | uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
    return true;
}

struct Placed {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

// The "map NAME at X,Y size WxH" lines.
std::vector<Placed> placedIn(const Lines& lines) {
    std::vector<Placed> placed;
    for (const std::string& l : lines) {
        char name[64];
        Placed p;
        if (std::sscanf(l.c_str(), "map %63s at %d,%d size %dx%d", name, &p.x, &p.y, &p.width, &p.height) == 5) {
            p.name = name;
            placed.push_back(p);
        }
    }
    return placed;
}

class WorldExport : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = fs::path(KV_WORK) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(work_);
        fs::create_directories(work_);
    }

    // korview with these arguments, run in the test's own folder.
    Outcome korview(const std::vector<std::string>& args) const {
        std::string command = "cd " + quoted(work_.string()) + " && " + quoted(KV_KORVIEW);
        for (const std::string& a : args) command += " " + quoted(a);
        command += " >stdout.txt 2>stderr.txt";
        const int raw = std::system(command.c_str());
        Outcome r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = linesOf(readAll(work_ / "stdout.txt"));
        r.err = readAll(work_ / "stderr.txt");
        return r;
    }

    void writeMaps(const std::string& description) const {
        const kv::mapset::BuildResult built = kv::mapset::buildMapSet(description);
        ASSERT_TRUE(built.ok()) << built.error;
        for (const kv::mapset::OutputFile& f : built.files) std::ofstream(work_ / f.name, std::ios::binary) << f.bytes;
    }

    // The world picture agrees with the lines: its size is the bounding box
    // of the placed maps, which start at 0,0, and it is black outside them.
    static void expectPictureMatches(const Picture& world, const std::vector<Placed>& placed) {
        int right = 0, bottom = 0;
        for (const Placed& p : placed) {
            EXPECT_GE(p.x, 0) << p.name;
            EXPECT_GE(p.y, 0) << p.name;
            right = std::max(right, p.x + p.width);
            bottom = std::max(bottom, p.y + p.height);
        }
        EXPECT_EQ(world.width, right);
        EXPECT_EQ(world.height, bottom);
        for (int y = 0; y < world.height; ++y)
            for (int x = 0; x < world.width; ++x) {
                bool inside = false;
                for (const Placed& p : placed)
                    inside = inside || (x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height);
                if (!inside) {
                    ASSERT_EQ(world.at(x, y), 0u) << x << "," << y;
                }
            }
    }

    fs::path work_;
};

const std::string kDemo = KV_DEMO;

TEST_F(WorldExport, DemoWorldFromHeartvale) {
    const Outcome r = korview({"--drive", "C=" + kDemo, "--export-world", kDemo + "/VALE.kom", "--out", "world.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The Fells above, the Delta to the west, the Capes to the east; every
    // edge link leads back, and the sea to the south has no link.
    EXPECT_EQ(r.out, (Lines{"map VALE at 461,401 size 441x421", "map FELLS at 461,0 size 489x401",
                            "map CAPES at 902,401 size 489x401", "map DELTA at 0,401 size 461x425"}));
    Picture world;
    ASSERT_TRUE(readPicture(work_ / "world.png", &world));
    expectPictureMatches(world, placedIn(r.out));
}

TEST_F(WorldExport, EveryMapLooksAsItsOwnExportAtTheSameMagnification) {
    const Outcome r = korview({"--drive", "C=" + kDemo, "--export-world", kDemo + "/FELLS.kom", "--out", "world.png",
                           "--mag", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Placed> placed = placedIn(r.out);
    ASSERT_EQ(placed.size(), 4u);
    Picture world;
    ASSERT_TRUE(readPicture(work_ / "world.png", &world));
    expectPictureMatches(world, placed);
    for (const Placed& p : placed) {
        const std::string own = p.name + ".png";
        const Outcome e = korview({"--drive", "C=" + kDemo, "--export", kDemo + "/" + p.name + ".kom", "--out", own,
                               "--mag", "2"});
        ASSERT_EQ(e.status, 0) << e.err;
        Picture alone;
        ASSERT_TRUE(readPicture(work_ / own, &alone));
        ASSERT_EQ(alone.width, p.width) << p.name;
        ASSERT_EQ(alone.height, p.height) << p.name;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                ASSERT_EQ(world.at(p.x + x, p.y + y), alone.at(x, y)) << p.name << " at " << x << "," << y;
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
    EXPECT_EQ(r.out, (Lines{"map START at 0,81 size 161x111", "map ONEWAY at 0,0 size 161x81",
                            "map HEXES at 161,81 size 146x93",
                            "link START north ONEWAY: one-way: ONEWAY has no south link",
                            "link START south GONE: not followed: Map file GONE .KOM cannot be found",
                            "link START west broken: not followed: This map has too many notes. Rerun the "
                            "programme with the /N option set to at least 2000"}));
    Picture world;
    ASSERT_TRUE(readPicture(work_ / "world.png", &world));
    expectPictureMatches(world, placedIn(r.out));
}

TEST_F(WorldExport, NoPictureAtAllIsOneLineOnStandardErrorAndStatusTwo) {
    writeMaps(kTroubledWorld);
    std::ofstream(work_ / "world.png") << "an older picture";
    struct Case {
        const char* name;
        std::vector<std::string> args;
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
        ASSERT_FALSE(r.err.empty()) << c.name;
        const std::string line = r.err.substr(0, r.err.size() - 1);
        EXPECT_EQ(r.err.back(), '\n') << c.name;
        EXPECT_EQ(line.find('\n'), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(line.rfind(c.begins, 0), 0u) << c.name << ": " << r.err;
        EXPECT_TRUE(line.size() >= c.ends.size() && line.compare(line.size() - c.ends.size(), c.ends.size(), c.ends) == 0)
            << c.name << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.name;
        EXPECT_EQ(readAll(work_ / "world.png"), "an older picture") << c.name;
        EXPECT_FALSE(fs::exists(work_ / "world.png.part")) << c.name;
    }
}

}  // namespace
