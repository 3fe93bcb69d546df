// Running the real korview from a test, the way a person runs it from a
// shell: in a folder of the test's own, with what it writes on standard
// output and standard error kept; and reading back the PNG pictures it
// writes.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// Whether `bytes` are one whole PNG: the signature, then chunks whose CRCs
// hold, the last of them IEND and nothing after it.
inline bool isWholePng(const std::string& bytes) {
    if (bytes.compare(0, 8, std::string("\x89PNG\r\n\x1A\n", 8)) != 0) return false;
    auto word = [&bytes](size_t at) {
        uint32_t w = 0;
        for (size_t i = 0; i < 4; ++i) w = w << 8 | static_cast<uint8_t>(bytes[at + i]);
        return w;
    };
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = word(at);
        if (length > bytes.size() - at - 12) return false;
        const auto* chunk = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        if (crc32(0, chunk, length + 4) != word(at + 8 + length)) return false;
        const bool last = bytes.compare(at + 4, 4, "IEND") == 0;
        at += 12 + length;
        if (last) return at == bytes.size();
    }
    return false;
}

// Everything under `folder` (links not followed), each entry as its kind and
// contents: two snapshots differ when anything there changed.
inline std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().lexically_relative(folder).string();
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        if (S_ISLNK(st.st_mode)) entries[name] = "link to " + fs::read_symlink(e.path()).string();
        else if (S_ISREG(st.st_mode)) entries[name] = "file " + readAll(e.path());
        else if (S_ISDIR(st.st_mode)) entries[name] = "folder";
        else if (S_ISFIFO(st.st_mode)) entries[name] = "FIFO";
        else entries[name] = "device " + std::to_string(st.st_rdev);
    }
    return entries;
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
    Outcome korview(const std::vector<std::string>& args) const { return korviewTogether({args})[0]; }

    // Several korview runs started at once in the test's own folder; each
    // run's outcome once all have ended.
    std::vector<Outcome> korviewTogether(const std::vector<std::vector<std::string>>& runs) const {
        std::string command = "cd " + shellQuoted(work_.string()) + " && {";
        for (size_t i = 0; i < runs.size(); ++i) {
            const std::string n = std::to_string(i);
            command += " (" + shellQuoted(korview_);
            for (const std::string& a : runs[i]) command += " " + shellQuoted(a);
            command += " >stdout" + n + ".txt 2>stderr" + n + ".txt; echo $? >status" + n + ".txt) &";
        }
        command += " wait; }";
        std::system(command.c_str());
        std::vector<Outcome> outcomes(runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            const std::string n = std::to_string(i);
            const std::string status = readAll(work_ / ("status" + n + ".txt"));
            outcomes[i].status = status.empty() ? -1 : std::stoi(status);
            outcomes[i].out = readAll(work_ / ("stdout" + n + ".txt"));
            outcomes[i].err = readAll(work_ / ("stderr" + n + ".txt"));
            for (const char* file : {"status", "stdout", "stderr"}) fs::remove(work_ / (file + n + ".txt"));
        }
        return outcomes;
    }

    // korview started on its own, its output thrown away, with SIGINT and
    // SIGTERM as a shell's foreground command has them, whatever ran the
    // test; its process id (-1 when it could not start).
    pid_t startKorview(const std::vector<std::string>& args) const {
        std::vector<std::string> all = {korview_};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
        return pid;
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
