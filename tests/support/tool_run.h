// Running the real korview from a test, the way a person runs it from a
// shell: in a folder of the test's own, with what it writes on standard
// output and standard error kept; and reading back the PNG pictures it
// writes.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/screen_image.h"
#include "kvmake/mapset_writer.h"

namespace kv::testing {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A PNG as 0xRRGGBB pixels, row by row.
inline bool readPicture(const fs::path& file, Image* out) {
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

inline uint32_t at(const Image& img, int x, int y) { return img.pixels[static_cast<size_t>(y) * img.width + x]; }
// The colour of a pixel of a picture of colour numbers.
inline uint32_t at(const IndexedImage& img, int x, int y) {
    return img.palette[img.pixels[static_cast<size_t>(y) * img.width + x]];
}

// A test whose korview runs happen in `root`/<test name>, made empty first.
class ToolRun : public ::testing::Test {
protected:
    ToolRun(fs::path root, std::string korview) : root_(std::move(root)), korview_(std::move(korview)) {}

    void SetUp() override {
        work_ = root_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(work_);
        fs::create_directories(work_);
    }

    // korview with these arguments, run in the test's own folder.
    Outcome korview(const std::vector<std::string>& args) const {
        std::string command = "cd " + shellQuoted(work_.string()) + " && " + shellQuoted(korview_);
        for (const std::string& a : args) command += " " + shellQuoted(a);
        command += " >stdout.txt 2>stderr.txt";
        const int raw = std::system(command.c_str());
        Outcome r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readAll(work_ / "stdout.txt");
        r.err = readAll(work_ / "stderr.txt");
        fs::remove(work_ / "stdout.txt");
        fs::remove(work_ / "stderr.txt");
        return r;
    }

    // The files a map-set description makes, in the test's folder.
    void writeMaps(const std::string& description) const {
        const mapset::BuildResult built = mapset::buildMapSet(description);
        ASSERT_TRUE(built.ok()) << built.error;
        for (const mapset::OutputFile& f : built.files) std::ofstream(work_ / f.name, std::ios::binary) << f.bytes;
    }

    fs::path work_;

private:
    fs::path root_;
    std::string korview_;
};

}  // namespace kv::testing
