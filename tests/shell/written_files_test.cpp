// The two files korview writes of itself, the real program run headless: the
// debug dump (/debug, Ctrl-Z in the viewer) and the print program's printer
// record (a program name holding KORPRINT, at start-up). Whatever stands at
// their names in the mounted folder, nothing outside the folder changes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>

#include "dos/heap.h"
#include "support/tool_run.h"

namespace kv::testing {
namespace {

const std::string kVictim = "bytes outside every mounted folder";

// M is 3 x 2 with tiles 3 and 7 in two places.
const std::string kDump =
    "Location 1=0\r\nLocation 2=3\r\nLocation 3=0\r\nLocation 4=0\r\nLocation 5=0\r\nLocation 6=7\r\n";

// Runs korview as a separate process, with scripts and map folders made under work_, and looks
// afterwards at the files it left on the real disk.
class WrittenFilesTest : public ToolRun {
protected:
    WrittenFilesTest() : ToolRun(KV_WORK, KV_KORVIEW) {}

    void SetUp() override {
        ToolRun::SetUp();
        // Alt-L and Enter load M, the one map in the folder, because the dump is taken from the
        // map in the viewer.
        std::ofstream(work_ / "dump.kvs") << "key Alt-L\nkey Enter\nwait 1000\nkey Ctrl-Z\nwait 100\nquit\n";
        std::ofstream(work_ / "quit.kvs") << "quit\n";
    }

    // A folder `name` of the test's folder, to be mounted as C:, holding M.
    fs::path mapFolder(const std::string& name) const {
        // The mounted folder is one level below the test's own, which leaves room beside it for
        // files that the mount does not cover.
        const fs::path maps = work_ / name / "maps";
        fs::create_directories(maps);
        // Locations count along the rows from 1, so column 2 of row 1 is location 2 and column 3
        // of row 2 is 3 + 3 = 6, the two lines of kDump that are not 0.
        const mapset::BuildResult built = mapset::buildMapSet("map M 3 2\ncell 2 1 tile=3\ncell 3 2 tile=7\n");
        EXPECT_TRUE(built.ok()) << built.error;
        for (const mapset::OutputFile& f : built.files) std::ofstream(maps / f.name, std::ios::binary) << f.bytes;
        return maps;
    }

    Outcome dump(const fs::path& maps) const {
        return korview({"--headless", "--script", "dump.kvs", "--drive", "C=" + maps.string(), "--", "/debug"});
    }
    // The heap of 300000 bytes is large enough for a full 65535-byte buffer, and the record's test
    // uses the same figure as its upper bound.
    Outcome printerRecord(const fs::path& maps) const {
        return korview({"--headless", "--script", "quit.kvs", "--memory", "300000", "--drive", "C=" + maps.string(),
                        "--program", "C:\\KORPRINT.EXE"});
    }
};

TEST_F(WrittenFilesTest, ThePrinterRecordIsTheSameOnEveryRunAndHoldsTheBuffersPlaceInTheHeap) {
    std::string records[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path maps = mapFolder("run" + std::to_string(run));
        const Outcome r = printerRecord(maps);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        records[run] = readAll(maps / "BGICNF.$$$");
    }
    EXPECT_EQ(records[0], records[1]);
    const std::string& rec = records[0];
    ASSERT_EQ(rec.size(), 7u);
    // Words are stored low byte first; the casts stop a byte above 127 from being widened as a
    // negative number.
    auto word = [&](size_t at) { return uint32_t{uint8_t(rec[at])} | uint32_t{uint8_t(rec[at + 1])} << 8; };
    EXPECT_EQ(rec[0], 2);
    // The buffer's address is a segment and an offset, so segment 8192 with offset 8 means 8192 *
    // 16 + 8 = 131080. An offset below 16 means the segment already carries as much of the address
    // as it can.
    const uint32_t linear = word(1) * 16 + word(3), size = word(5);
    EXPECT_LT(word(3), 16u);
    EXPECT_EQ(size, 65535u);
    EXPECT_GE(linear, dos::Heap::kBase);
    EXPECT_LE(linear + size, dos::Heap::kBase + 300'000u);
}

// Both writers meet five kinds of planted entry. A hard link is replaced by a new file; the other
// four are refused and must stay as they were, and the exit status is 0 either way.
TEST_F(WrittenFilesTest, NamesLeadingElsewhereAreNeverWrittenThrough) {
    // What each writer leaves at its name when it may write there.
    const fs::path reference = mapFolder("reference");
    // Serves as the expected record below, which works because a record does not depend on the
    // folder it is written to.
    ASSERT_EQ(printerRecord(reference).status, 0);
    const std::string record = readAll(reference / "BGICNF.$$$");
    ASSERT_EQ(record.size(), 7u);

    struct Writer {
        const char* name;
        std::string file, written;
        std::function<Outcome(const fs::path&)> run;
        std::string refusedOut;  // standard output when the name is refused
    };
    const Writer writers[] = {
        {"dump", "DUMP", kDump, [&](const fs::path& m) { return dump(m); }, ""},
        {"printer record", "BGICNF.$$$", record, [&](const fs::path& m) { return printerRecord(m); },
         "Unable to initialise printer buffer\nSystem Halting\n"},
    };
    enum class Kind { HardLink, SymbolicLink, Pipe, Device, Folder };
    struct Planted {
        const char* name;
        Kind kind;
    };
    const Planted planted[] = {
        {"hard link", Kind::HardLink}, {"symbolic link", Kind::SymbolicLink}, {"pipe", Kind::Pipe},
        {"device", Kind::Device},      {"folder", Kind::Folder},
    };
    for (const Writer& w : writers) {
        for (const Planted& p : planted) {
            SCOPED_TRACE(std::string(w.name) + " at a " + p.name);
            const std::string folder = std::string(w.name) + "_" + p.name;
            const fs::path maps = mapFolder(folder);
            const fs::path victim = work_ / folder / "victim";
            std::ofstream(victim, std::ios::binary) << kVictim;
            const fs::path at = maps / w.file;
            int made = 0;
            switch (p.kind) {
                case Kind::HardLink: made = ::link(victim.c_str(), at.c_str()); break;
                // The target is read from the folder holding the link, so it leads out of the
                // mount to the victim.
                case Kind::SymbolicLink: made = ::symlink("../victim", at.c_str()); break;
                // Opening a pipe for writing normally waits for a reader, and there is none, so a
                // writer that did so would not come back.
                case Kind::Pipe: made = ::mkfifo(at.c_str(), 0644); break;
                case Kind::Device: made = ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)); break;
                case Kind::Folder: made = ::mkdir(at.c_str(), 0755); break;
            }
            // Making a device needs rights the test may lack; the other kinds have to succeed.
            if (made != 0 && p.kind == Kind::Device) {
                std::cout << "no device made here, so none planted\n";
                continue;
            }
            ASSERT_EQ(made, 0);
            struct stat before {};
            // lstat looks at the name itself, where stat would follow the symbolic link and
            // describe the victim.
            ASSERT_EQ(::lstat(at.c_str(), &before), 0);

            const Outcome r = w.run(maps);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(readAll(victim), kVictim);
            struct stat after {};
            ASSERT_EQ(::lstat(at.c_str(), &after), 0);
            if (p.kind == Kind::HardLink) {
                // The name gets a file of its own; the other link keeps the old bytes.
                EXPECT_EQ(r.out, "");
                EXPECT_TRUE(S_ISREG(after.st_mode));
                // The victim still holds the old inode, so the new file cannot have been given the
                // same number.
                EXPECT_NE(after.st_ino, before.st_ino);
                EXPECT_EQ(after.st_nlink, 1u);
                EXPECT_EQ(readAll(at), w.written);
            } else {
                EXPECT_EQ(r.out, w.refusedOut);
                EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
                EXPECT_EQ(after.st_ino, before.st_ino);
            }
            std::vector<std::string> left;
            for (const auto& e : fs::directory_iterator(maps)) left.push_back(e.path().filename().string());
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left, (std::vector<std::string>{w.file, "M.kom"}));  // nothing half-written beside it
        }
    }
}

// The log's path comes from the host's command line, not from the mounted drive, and here a
// symbolic link is replaced, not refused. A pipe ends the run with status 2 and a message naming
// the option.
TEST_F(WrittenFilesTest, TheSoundLogReplacesALinkAndRefusesAPipe) {
    const fs::path maps = mapFolder("sound");
    const fs::path victim = work_ / "sound" / "victim";
    std::ofstream(victim, std::ios::binary) << kVictim;
    auto run = [&](const fs::path& log) {
        return korview({"--headless", "--script", "quit.kvs", "--drive", "C=" + maps.string(), "--sound-log",
                        log.string()});
    };

    const fs::path linked = work_ / "sound" / "linked.log";
    ASSERT_EQ(::symlink("victim", linked.c_str()), 0);
    Outcome r = run(linked);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readAll(victim), kVictim);
    struct stat st {};
    ASSERT_EQ(::lstat(linked.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    const fs::path pipe = work_ / "sound" / "pipe.log";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    r = run(pipe);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--sound-log"), std::string::npos) << r.err;
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(work_ / "sound")) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    // Four names and no more: no temporary file stays behind after either run.
    EXPECT_EQ(left, (std::vector<std::string>{"linked.log", "maps", "pipe.log", "victim"}));
}

}  // namespace
}  // namespace kv::testing
