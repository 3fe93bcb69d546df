// Which shared libraries a korview run maps: as the dynamic linker reports
// them (LD_DEBUG=libs: every library loaded from start to exit, dlopen
// included), and as the kernel shows a run waiting at the menu
// (/proc/PID/maps). Headless runs and the tools must not load the window's
// libraries; a window start must, and says in one line when it cannot.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/tool_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using kv::testing::Outcome;
using kv::testing::readAll;
using kv::testing::shellQuoted;

const std::string kDemo = KV_DEMO;

struct Traced {
    Outcome outcome;
    std::set<std::string> libraries;  // file names, "libc.so.6"
};

class Libraries : public kv::testing::ToolRun {
protected:
    Libraries() : ToolRun(KV_WORK, KV_KORVIEW) {}

    // korview in the test's folder with `env` ("NAME=value ...") added, and
    // the libraries the dynamic linker loaded for it.
    Traced korviewWith(const std::string& env, const std::vector<std::string>& args) const {
        const fs::path trace = work_ / "ld";
        fs::create_directories(trace);
        std::string command = "cd " + shellQuoted(work_.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " + env +
                              " LD_DEBUG=libs LD_DEBUG_OUTPUT=" + shellQuoted((trace / "trace").string()) + " " +
                              shellQuoted(KV_KORVIEW);
        for (const std::string& a : args) command += " " + shellQuoted(a);
        command += " >stdout.txt 2>stderr.txt";
        const int raw = std::system(command.c_str());
        Traced r;
        r.outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.outcome.out = readAll(work_ / "stdout.txt");
        r.outcome.err = readAll(work_ / "stderr.txt");
        // "     1234:	calling init: /usr/lib/x86_64-linux-gnu/libc.so.6"
        const std::regex init(R"(calling init: (\S+))");
        for (const fs::directory_entry& e : fs::directory_iterator(trace)) {
            std::ifstream in(e.path());
            for (std::string line; std::getline(in, line);)
                if (std::smatch m; std::regex_search(line, m, init))
                    r.libraries.insert(fs::path(m[1].str()).filename().string());
        }
        fs::remove_all(trace);
        return r;
    }

    static std::string listed(const std::set<std::string>& libraries) {
        std::string s;
        for (const std::string& l : libraries) s += " " + l;
        return s;
    }

    // The libraries of a window: SDL and what it brings along for the
    // display, input and sound.
    static std::vector<std::string> windowLibraries(const std::set<std::string>& libraries) {
        const std::regex window(R"(^lib(SDL2|X11|X[a-z]|xcb|xkb|wayland|decor|pulse|asound|GL|EGL|gbm|drm|dbus|vulkan|sndfile|udev)[-_.a-zA-Z0-9]*\.so)");
        std::vector<std::string> found;
        for (const std::string& l : libraries)
            if (std::regex_search(l, window)) found.push_back(l);
        return found;
    }
};

TEST_F(Libraries, HeadlessRunsAndToolsLoadNoWindowLibrary) {
    std::ofstream(work_ / "menu.kvs") << "expect Main Menu\nquit\n";
    struct Case {
        std::string what;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"headless run to the menu", {"--headless", "--script", "menu.kvs"}},
        {"--find over the demo world", {"--drive", "C=" + kDemo, "--find", "awen"}},
        {"--export", {"--export", kDemo + "/VALE.kom", "--out", "vale.png"}},
        {"--export-world", {"--drive", "C=" + kDemo, "--export-world", kDemo + "/VALE.kom", "--out", "world.png"}},
        {"--help", {"--help"}},
    };
    for (const Case& c : cases) {
        const Traced r = korviewWith("", c.args);
        EXPECT_EQ(r.outcome.status, 0) << c.what << ": " << r.outcome.err;
        // The trace is read: the program's own libraries are in it.
        EXPECT_TRUE(r.libraries.count("libc.so.6") && r.libraries.count("libstdc++.so.6"))
            << c.what << ":" << listed(r.libraries);
        EXPECT_EQ(windowLibraries(r.libraries), std::vector<std::string>{}) << c.what << ":" << listed(r.libraries);
    }
    EXPECT_TRUE(fs::is_regular_file(work_ / "vale.png"));
    EXPECT_TRUE(fs::is_regular_file(work_ / "world.png"));
}

TEST_F(Libraries, AHeadlessRunWaitingAtTheMenuHasNoWindowLibraryMapped) {
    // The run writes the menu's text once it is up, then waits (in its own
    // time) while its memory map is read from outside.
    std::ofstream(work_ / "menu.kvs") << "expect Main Menu\ntext menu.txt\nwait 1000000000\n";
    const std::string script = (work_ / "menu.kvs").string(), drive = "C=" + work_.string();
    const char* argv[] = {KV_KORVIEW, "--headless", "--script", script.c_str(), "--drive", drive.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, KV_KORVIEW, nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    std::string maps;
    for (int tries = 0; tries < 3000 && maps.empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (fs::exists(work_ / "menu.txt")) maps = readAll("/proc/" + std::to_string(pid) + "/maps");
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_FALSE(maps.empty()) << "the run never reached the menu";
    std::set<std::string> mapped;
    for (const std::string& line : kv::testing::linesOf(maps))
        if (const size_t slash = line.find('/'); slash != std::string::npos)
            mapped.insert(fs::path(line.substr(slash)).filename().string());
    EXPECT_TRUE(mapped.count("korview")) << listed(mapped);
    EXPECT_EQ(windowLibraries(mapped), std::vector<std::string>{}) << listed(mapped);
}

TEST_F(Libraries, AWindowStartLoadsSdlAndSaysInOneLineWhyNoWindowOpened) {
    // No video driver of that name: SDL itself is loaded and refuses.
    const Traced refused = korviewWith("SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy", {"--drive", "C=" + kDemo});
    EXPECT_EQ(refused.outcome.status, 2);
    EXPECT_TRUE(std::regex_match(refused.outcome.err, std::regex("korview: cannot open a window: [^\n]+\n")))
        << refused.outcome.err;
    EXPECT_EQ(refused.outcome.err.find("cannot open a window: cannot"), std::string::npos) << refused.outcome.err;
    EXPECT_TRUE(refused.libraries.count("libSDL2-2.0.so.0")) << listed(refused.libraries);

    // A library of that name that cannot be loaded comes first on the search path.
    fs::create_directories(work_ / "lib");
    std::ofstream(work_ / "lib/libSDL2-2.0.so.0") << "not a library\n";
    // A display is named (none that exists), or korview would stop before
    // any window code.
    const Traced broken = korviewWith("DISPLAY=:kv-no-such-display LD_LIBRARY_PATH=" +
                                          shellQuoted((work_ / "lib").string()),
                                      {"--drive", "C=" + kDemo});
    EXPECT_EQ(broken.outcome.status, 2);
    EXPECT_TRUE(std::regex_match(broken.outcome.err,
                                 std::regex("korview: cannot open a window: [^\n]*libSDL2-2\\.0\\.so\\.0[^\n]*"
                                            "\\(install libsdl2-2\\.0-0\\)\n")))
        << broken.outcome.err;
    EXPECT_EQ(windowLibraries(broken.libraries), std::vector<std::string>{}) << listed(broken.libraries);
}

}  // namespace
