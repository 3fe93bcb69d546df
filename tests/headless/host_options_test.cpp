/*
 * Checks how the host's command line becomes an Options record, and how setUp turns that record
 * into a headless machine with drives, an environment, memory and program parameters. The parser
 * tests look at the record alone. Most of the setUp tests build a temporary folder with a script
 * and maps, run setUp on it and then ask the DOS side what it sees. The machine is shared by the
 * whole process, so those tests uninstall it before they remove the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/host_options.h"
#include "app/hosted.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "headless/script_backend.h"
#include "machine/machine.h"

namespace kv::host {
namespace {

// Takes the arguments without the program's name. A parse failure is recorded with the parser's
// message, but the options are still returned, so the caller's checks run on whatever was filled
// in.
Options parsed(std::vector<std::string> args) {
    Options o;
    std::string error;
    EXPECT_TRUE(parseOptions(args, &o, &error)) << error;
    return o;
}

TEST(HostOptions, Defaults) {
    const Options o = parsed({});
    // Stops the test on a wrong count, as the next lines index the vector.
    ASSERT_EQ(o.drives.size(), 1u);
    EXPECT_EQ(o.drives[0].letter, 'C');
    EXPECT_EQ(o.drives[0].folder, ".");
    EXPECT_EQ(o.cd, "C:\\");
    EXPECT_EQ(o.program, "C:\\KORVIEW.EXE");
    EXPECT_EQ(o.adapter, Adapter::Vga);
    EXPECT_TRUE(o.mouse);
    EXPECT_EQ(o.memory, 1100000u);
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.scale, 0);
    EXPECT_TRUE(o.env.empty());
    EXPECT_TRUE(o.params.empty());
}

TEST(HostOptions, ParsesEachOption) {
    struct Case {
        std::vector<std::string> args;
        // Rows look at different fields, so each brings its own check instead of an expected
        // record.
        std::function<void(const Options&)> check;
    };
    // Values may follow as the next argument or after an equals sign, and adapter names match in
    // either case. 4294967295 is the largest 32-bit unsigned number, so a signed conversion on the
    // way would spoil it.
    const Case kCases[] = {
        {{"--adapter", "EGA"}, [](const Options& o) { EXPECT_EQ(o.adapter, Adapter::Ega); }},
        {{"--adapter=ibm8514"}, [](const Options& o) { EXPECT_EQ(o.adapter, Adapter::Ibm8514); }},
        {{"--adapter", "none"}, [](const Options& o) { EXPECT_EQ(o.adapter, Adapter::None); }},
        {{"--no-mouse"}, [](const Options& o) { EXPECT_FALSE(o.mouse); }},
        {{"--memory", "0"}, [](const Options& o) { EXPECT_EQ(o.memory, 0u); }},
        {{"--memory=4294967295"}, [](const Options& o) { EXPECT_EQ(o.memory, 4294967295u); }},
        {{"--scale", "3", "--fullscreen"},
         [](const Options& o) {
             EXPECT_EQ(o.scale, 3);
             EXPECT_TRUE(o.fullscreen);
         }},
        {{"--headless", "--script", "a b.kvs", "--sound-log=s.log"},
         [](const Options& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.script, "a b.kvs");
             EXPECT_EQ(o.soundLog, "s.log");
         }},
        {{"--cd", "D:\\MAPS", "--program", "C:\\KORPRINT.EXE"},
         [](const Options& o) {
             EXPECT_EQ(o.cd, "D:\\MAPS");
             EXPECT_EQ(o.program, "C:\\KORPRINT.EXE");
         }},
        {{"--env", "A=1=2", "--env=B=", "--env", "A=3"},
         [](const Options& o) {
             ASSERT_EQ(o.env.size(), 3u);  // in order: the last one wins when applied
             EXPECT_EQ(o.env[0].name, "A");
             // The split is at the first equals sign; later ones belong to the value.
             EXPECT_EQ(o.env[0].value, "1=2");
             EXPECT_EQ(o.env[1].value, "");
             EXPECT_EQ(o.env[2].value, "3");
         }},
        {{"--drive", "d=maps", "--drive=E=/tmp"},
         [](const Options& o) {
             ASSERT_EQ(o.drives.size(), 3u);  // C=. still comes first
             EXPECT_EQ(o.drives[0].letter, 'C');
             // The letter was given as 'd' and is stored in upper case.
             EXPECT_EQ(o.drives[1].letter, 'D');
             EXPECT_EQ(o.drives[1].folder, "maps");
             EXPECT_EQ(o.drives[2].folder, "/tmp");
         }},
        {{"--drive", "c=worlds"},
         [](const Options& o) {
             // Naming C replaces the default drive instead of adding a second one with the same
             // letter.
             ASSERT_EQ(o.drives.size(), 1u);
             EXPECT_EQ(o.drives[0].folder, "worlds");
         }},
        {{"--no-mouse", "/SVGA", "--headless", "x"},
         [](const Options& o) {
             EXPECT_FALSE(o.headless);  // after the first parameter, all are the program's
             EXPECT_EQ(o.params, (std::vector<std::string>{"/SVGA", "--headless", "x"}));
         }},
        {{"--", "--no-mouse", "-"},
         [](const Options& o) {
             // The bare "--" ends the host's options and is itself dropped, so what looks like an
             // option behind it goes to the program.
             EXPECT_TRUE(o.mouse);
             EXPECT_EQ(o.params, (std::vector<std::string>{"--no-mouse", "-"}));
         }},
        {{"--no-splash", "--open", "a.kom"},
         [](const Options& o) {
             EXPECT_TRUE(o.noSplash);
             EXPECT_EQ(o.open, "a.kom");
         }},
        {{"--export", "A.KOM", "--out", "a.PNG"}, [](const Options& o) { EXPECT_EQ(o.out, "a.PNG"); }},
        {{"--help", "--version"},
         [](const Options& o) {
             // Parsing does not stop at the first of the two; both flags are noted.
             EXPECT_TRUE(o.help);
             EXPECT_TRUE(o.version);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        c.check(parsed(c.args));
    }
}

TEST(HostSetUp, BuildsTheHeadlessMachineAndTheDosSide) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "kv_host_setup";
    // Clears what an interrupted earlier run may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir / "maps");
    std::ofstream(dir / "s.kvs") << "expect ready\n";
    // argv keeps pointers into these two strings, so they have to be named objects that outlive
    // the call of setUp.
    const std::string script = (dir / "s.kvs").string(), drive = "D=" + (dir / "maps").string();
    // "/C" is no host option, so the program's parameters begin there, which makes two of them.
    // The variable is set as "kormap" and looked up below as KORMAP.
    const char* argv[] = {"korview", "--headless", "--script", script.c_str(), "--no-mouse", "--memory", "5000",
                          "--adapter", "cga", "--drive", drive.c_str(), "--cd", "D:\\",
                          "--env", "kormap=D:\\", "/C", "/NOTES=5"};
    std::ostringstream out, err;
    // nullopt means that the program should go on and run; a number would be the exit status to
    // stop with.
    ASSERT_EQ(setUp(static_cast<int>(std::size(argv)), argv, out, err), std::nullopt) << err.str();
    EXPECT_EQ(err.str(), "");

    EXPECT_FALSE(machine().mouse.installed);
    EXPECT_NE(dynamic_cast<headless::ScriptBackend*>(machine().backend()), nullptr);
    EXPECT_EQ(options().adapter, Adapter::Cga);
    EXPECT_EQ(dos::heap().memAvail(), 5000u);
    EXPECT_EQ(dos::getCurrentDir(), "D:\\");
    EXPECT_EQ(dos::getEnv("KORMAP"), "D:\\");
    ASSERT_EQ(dos::paramCount(), 2);
    // Parameter 0 is the DOS path of the program, not the "korview" the host was started as.
    EXPECT_EQ(dos::paramStr(0), "C:\\KORVIEW.EXE");
    EXPECT_EQ(dos::paramStr(2), "/NOTES=5");

    // Draws the word the script expects and then waits for keys. The script's end breaks off the
    // endless loop with status 0; the 9 is not reached and gives the lambda its int result.
    const int status = headless::runProgram([] {
        const char* text = "ready";
        for (int i = 0; text[i]; ++i) machine().video.cell(i, 0).ch = static_cast<uint8_t>(text[i]);
        machine().touch();
        for (;;) machine().readKey();
        return 9;
    });
    EXPECT_EQ(status, 0);
    installMachine(nullptr);
    fs::remove_all(dir);
}

TEST(HostSetUp, HelpAndVersionStopAtOnce) {
    for (const char* option : {"--help", "--version"}) {
        const char* argv[] = {"/usr/bin/korview", option};
        std::ostringstream out, err;
        EXPECT_EQ(setUp(2, argv, out, err), std::optional<int>(0));
        EXPECT_EQ(err.str(), "");
        // option[2] is the first letter after the dashes, so 'h' selects the usage text and
        // otherwise the version is expected. The usage names "korview" without the folder it was
        // started from.
        EXPECT_NE(out.str().find(option[2] == 'h' ? "usage: korview [host options]" : "KORView "), std::string::npos)
            << out.str();
    }
}

TEST(HostSetUp, DroppedFilesQueueMapsAndSayWhyOthersCannotOpen) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "kv_host_drop";
    fs::remove_all(dir);
    // "far" is the beginning of "farther", so a mount check that compared paths as plain text
    // would wrongly place the second folder on the first one's drive. folder.kom has a map's name
    // but is a directory.
    for (const char* sub : {"c", "far", "farther", "c/folder.kom"}) fs::create_directories(dir / sub);
    for (const char* file : {"c/WORLD.KOM", "far/vale.Kom", "farther/HILL.kom", "c/notes.txt"})
        std::ofstream(dir / file) << "x";
    std::ofstream(dir / "s.kvs") << "expect ready\n";
    const std::string script = (dir / "s.kvs").string(), drive = "C=" + (dir / "c").string();
    const char* argv[] = {"korview", "--headless", "--script", script.c_str(), "--drive", drive.c_str()};
    std::ostringstream out, err;
    ASSERT_EQ(setUp(static_cast<int>(std::size(argv)), argv, out, err), std::nullopt) << err.str();
    // Nothing is queued before the first drop.
    EXPECT_EQ(takeDroppedMap(), "");

    struct Case {
        const char* file;
        bool queued;
        const char* note;
        const char* dosPath;  // what the menu takes, when queued
    };
    // The rows share one machine and depend on their order: the first far/ row mounts D, its
    // repeat must find D again, and farther/ then gets E. Notes keep the host's spelling of the
    // name, while the DOS path is in upper case.
    const Case cases[] = {
        {"c/WORLD.KOM", true, "WORLD.KOM opens at the main menu", "C:\\WORLD.KOM"},
        // Outside the mounted folders: its folder becomes the next free drive, once.
        {"far/vale.Kom", true, "vale.Kom opens at the main menu", "D:\\VALE.KOM"},
        {"far/vale.Kom", true, "vale.Kom opens at the main menu", "D:\\VALE.KOM"},
        {"farther/HILL.kom", true, "HILL.kom opens at the main menu", "E:\\HILL.KOM"},
        {"c/notes.txt", false, "notes.txt: not a map file (.KOM)", ""},
        {"c/GONE.KOM", false, "GONE.KOM: no such file", ""},
        {"c/folder.kom", false, "folder.kom: not a file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const DroppedFile d = dropMap((dir / c.file).string());
        EXPECT_EQ(d.queued, c.queued);
        EXPECT_EQ(d.note, c.note);
        EXPECT_EQ(takeDroppedMap(), c.dosPath);
        // Taking the map empties the queue; a refused file has put nothing there to begin with.
        EXPECT_EQ(takeDroppedMap(), "") << "taken once";
    }
    // A later drop replaces one the menu has not taken yet; a refused one leaves it.
    dropMap((dir / "c/WORLD.KOM").string());
    dropMap((dir / "farther/HILL.kom").string());
    dropMap((dir / "c/notes.txt").string());
    // HILL took the place of WORLD, and the refused text file left it alone. The letter E comes
    // from the table above, which mounted that folder.
    EXPECT_EQ(takeDroppedMap(), "E:\\HILL.KOM");
    installMachine(nullptr);
    fs::remove_all(dir);
}

// The first parameter opens a map only when it is an existing host file
// named .kom in any case; DOS switches, settings and names that are no such
// file stay the program's parameters as they were.
TEST(HostSetUp, AFirstParameterNamingAMapFileOpensIt) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "kv_host_map_param";
    fs::remove_all(dir);
    // A directory with a map's name, to show that the extension alone is not enough.
    fs::create_directories(dir / "maps" / "dir.kom");
    std::ofstream(dir / "s.kvs") << "expect ready\n";
    std::ofstream(dir / "maps" / "Vale.Kom") << "x";
    std::ofstream(dir / "maps" / "notes.txt") << "x";
    const std::string script = (dir / "s.kvs").string(), drive = "C=" + (dir / "maps").string();
    const std::string vale = (dir / "maps" / "Vale.Kom").string(), missing = (dir / "maps" / "MISSING.KOM").string(),
                      folder = (dir / "maps" / "dir.kom").string(), text = (dir / "maps" / "notes.txt").string();
    struct Case {
        std::vector<std::string> args;
        std::string open;                 // mapToOpen() after the set-up
        std::vector<std::string> params;  // the program's parameters
    };
    // A first parameter that opens a map is taken out of the program's list, also when it follows
    // "--". Behind "/SVGA" it is no longer first and stays a plain parameter. When --open already
    // names a map, that one is opened and the parameter stays in the list.
    const Case cases[] = {
        {{vale, "/SVGA", "NOTES=500"}, "C:\\VALE.KOM", {"/SVGA", "NOTES=500"}},
        {{"--", vale}, "C:\\VALE.KOM", {}},
        {{"/SVGA", vale}, "", {"/SVGA", vale}},
        {{missing, "/SVGA", "NOTES=500"}, "", {missing, "/SVGA", "NOTES=500"}},
        {{folder}, "", {folder}},
        {{text}, "", {text}},
        {{"--open", vale, vale}, "C:\\VALE.KOM", {vale}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = {"korview", "--headless", "--script", script, "--drive", drive};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<const char*> argv;
        // Pointers are taken after args is complete, because adding to the vector later could move
        // the strings and leave them dangling.
        for (const std::string& a : args) argv.push_back(a.c_str());
        std::ostringstream out, err;
        ASSERT_EQ(setUp(static_cast<int>(argv.size()), argv.data(), out, err), std::nullopt) << err.str();
        EXPECT_EQ(mapToOpen(), c.open);
        ASSERT_EQ(dos::paramCount(), static_cast<int>(c.params.size()));
        // The program's own parameters count from 1, hence i + 1.
        for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(dos::paramStr(static_cast<int>(i + 1)), c.params[i]);
        // Uninstalls the machine before the next row's setUp builds another.
        installMachine(nullptr);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kv::host
