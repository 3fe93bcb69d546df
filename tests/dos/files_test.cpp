// Files of bytes, text files and handles.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <functional>
#include <memory>

#include "dos/files.h"
#include "dos/memory_drive.h"
#include "fixture.h"

namespace kv::dos::test {
namespace {

class FilesTest : public DosFixture {
protected:
    // Naming a file inside MAPS also creates the folder, which the tests below try to open as a
    // file. The drive is kept in a member so that contents can be checked behind the program's
    // back.
    void SetUp() override {
        DosFixture::SetUp();
        drive = std::make_shared<MemoryDrive>();
        drive->addFile("MAP.KOM", "0123456789");
        drive->addFile("MAPS/A.KOM", "a");
        mountDrive('C', drive);
    }
    std::shared_ptr<MemoryDrive> drive;
};

TEST_F(FilesTest, ErrorCodes) {
    // On the list of writable names but marked read-only, so it shows that being on the list is
    // not enough.
    drive->addFile("DUMP", "old", kArchive | kReadOnly);
    struct Case {
        const char* what;
        // Each operation returns one code, that of its last call. The steps before it just prepare
        // the state.
        std::function<int()> op;
        int error;
    };
    const Case cases[] = {
        {"missing file", [] { ByteFile f; return f.open("NOSUCH.KOM"); }, kFileNotFound},
        {"missing directory", [] { ByteFile f; return f.open("NODIR\\X.KOM"); }, kPathNotFound},
        {"file used as a directory", [] { ByteFile f; return f.open("MAP.KOM\\X"); }, kPathNotFound},
        {"drive not mounted", [] { ByteFile f; return f.open("Q:\\X"); }, kPathNotFound},
        {"forbidden character", [] { ByteFile f; return f.open("BAD+NAME.KOM"); }, kPathNotFound},
        {"forbidden directory name", [] { ByteFile f; return f.open("A<B\\X.KOM"); }, kPathNotFound},
        {"a directory", [] { ByteFile f; return f.open("MAPS"); }, kAccessDenied},
        {"a map opened for writing", [] { ByteFile f; return f.open("MAP.KOM", OpenMode::ReadWrite); },
         kAccessDenied},
        {"a map rewritten", [] { TextFile f; return f.create("C:\\MAPS\\A.KOM"); }, kAccessDenied},
        {"a new file that is not writable", [] { ByteFile f; return f.create("NEW.KOM"); }, kAccessDenied},
        {"a read-only writable name", [] { TextFile f; return f.create("DUMP"); }, kAccessDenied},
        {"creating over a directory", [] { setWritableNames({"MAPS"}); ByteFile f; return f.create("MAPS"); },
         kAccessDenied},
        {"read past the end",
         [] {
             ByteFile f;
             f.open("MAP.KOM");
             char buf[11];
             // No count is asked for, so getting 10 bytes of 11 is an error here.
             return f.read(buf, 11);
         },
         kReadPastEnd},
        {"closing twice",
         [] {
             ByteFile f;
             f.open("MAP.KOM");
             f.close();
             return f.close();
         },
         kFileNotOpen},
        {"reading a closed file", [] { char c; return ByteFile().read(&c, 1); }, kFileNotOpen},
        {"reading a closed text", [] { std::string s; return TextFile().readLine(s); }, kFileNotOpen},
        {"a handle never opened", [] { return closeHandle(7); }, kInvalidHandle},
        {"reading a text opened for writing",
         [] {
             setWritableNames({"OUT.TXT"});
             TextFile f;
             f.create("OUT.TXT");
             std::string s;
             // A text file that is open in the wrong direction has its own codes, different from
             // those of a closed one.
             return f.readLine(s);
         },
         kFileNotOpenForInput},
        {"writing a text opened for reading",
         [] {
             TextFile f;
             f.open("MAP.KOM");
             return f.writeLine("x");
         },
         kFileNotOpenForOutput},
        {"writing a file opened for reading",
         [] {
             ByteFile f;
             f.open("MAP.KOM");
             // Files of bytes report the wrong direction as denied access, unlike text files.
             return f.write("x", 1);
         },
         kAccessDenied},
    };
    for (const auto& c : cases) {
        // Set anew for each case, because some operations replace the list and would affect those
        // that follow.
        setWritableNames({"DUMP", "BGICNF.$$$"});
        EXPECT_EQ(c.op(), c.error) << c.what;
    }
    // A refused create must not have emptied the file first.
    EXPECT_EQ(drive->content("MAPS/A.KOM"), "a");
    EXPECT_EQ(drive->content("DUMP"), "old");
}

TEST_F(FilesTest, FifteenFilesAtOnce) {
    std::vector<std::unique_ptr<ByteFile>> open;
    // DOS gives a program 20 handles by default and five are taken by the standard devices, which
    // leaves 15.
    for (int i = 0; i < 15; ++i) {
        open.push_back(std::make_unique<ByteFile>());
        ASSERT_EQ(open.back()->open("MAP.KOM"), kOk) << i;
    }
    ByteFile extra;
    EXPECT_EQ(extra.open("MAP.KOM"), kTooManyOpenFiles);
    open.pop_back();  // closes itself
    // The handle freed by the destroyed file is available at once to the one refused before.
    EXPECT_EQ(extra.open("MAP.KOM"), kOk);
}

TEST_F(FilesTest, StaleFileDoesNotTouchALaterOne) {
    ByteFile old;
    ASSERT_EQ(old.open("MAP.KOM"), kOk);
    // The drives go too, so C: is mounted again. The old object still remembers its handle, whose
    // number may now belong to the new file; closing the old one must not close that.
    reset();  // closes every handle, as the end of a run does
    mountDrive('C', drive);
    ByteFile now;
    ASSERT_EQ(now.open("MAP.KOM"), kOk);
    EXPECT_FALSE(old.isOpen());
    EXPECT_EQ(old.close(), kFileNotOpen);
    EXPECT_TRUE(now.isOpen());
}

TEST_F(FilesTest, BytesReadSeekAndEof) {
    ByteFile f;
    ASSERT_EQ(f.open("map.kom"), kOk);
    EXPECT_EQ(f.size(), 10u);
    char buf[8] = {};
    ASSERT_EQ(f.read(buf, 4), kOk);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(f.pos(), 4u);
    ASSERT_EQ(f.seek(8), kOk);
    // Starts with a wrong value, so the check shows that read sets it.
    uint32_t got = 99;
    ASSERT_EQ(f.read(buf, 8, &got), kOk);  // a short read is no error when asked for the count
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_TRUE(f.eof());
    ASSERT_EQ(f.seek(1000), kOk);  // beyond the end: reads give nothing
    ASSERT_EQ(f.read(buf, 8, &got), kOk);
    EXPECT_EQ(got, 0u);
}

TEST_F(FilesTest, TextLines) {
    setWritableNames({"T.TXT"});
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    // CR LF, CR and LF each end a line, and a line end at the close of the text adds no empty
    // line. Of the 300 letters 45 are dropped, not carried into the next line. The Ctrl-Z literal
    // is in two pieces because "\x1Ac" would be read as one longer escape.
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF, last line open", "a\nb", {"a", "b"}},
        {"CR alone", "a\rb\r", {"a", "b"}},
        {"empty lines kept", "a\r\n\r\n\nb", {"a", "", "", "b"}},
        {"Ctrl-Z ends the text", std::string("a\r\nb\x1A" "c\r\nd"), {"a", "b"}},
        {"long lines cut at 255", std::string(300, 'x') + "\r\nz", {std::string(255, 'x'), "z"}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        drive->addFile("T.TXT", c.text);
        TextFile f;
        ASSERT_EQ(f.open("t.txt"), kOk) << c.what;
        std::vector<std::string> lines;
        std::string line;
        // The end is found with eof, since readLine reports success there and would never stop the
        // loop.
        while (!f.eof()) {
            ASSERT_EQ(f.readLine(line), kOk) << c.what;
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(f.readLine(line), kOk) << c.what;  // reading at the end gives empty lines
        EXPECT_EQ(line, "") << c.what;
        EXPECT_EQ(f.close(), kOk);
    }
}

TEST_F(FilesTest, AppendWritesBeforeAFinalCtrlZ) {
    setWritableNames({"LOG.TXT"});
    // Text after a Ctrl-Z is not read, so a line added behind it would be lost to readers.
    // Appending therefore overwrites the mark, and none is written at the end.
    drive->addFile("LOG.TXT", "x\r\n\x1A");
    TextFile f;
    ASSERT_EQ(f.append("LOG.TXT"), kOk);
    ASSERT_EQ(f.writeLine("y"), kOk);
    f.close();
    EXPECT_EQ(drive->content("LOG.TXT"), "x\r\ny\r\n");
}

// The two files the program writes, in a host folder.
class HostWriteTest : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        put("c/maps/a.kom", "a");
        mount('C', "c");
    }
};

TEST_F(HostWriteTest, DumpIsCreatedThenRewritten) {
    ASSERT_EQ(changeDir("MAPS"), kOk);
    // The second round has to replace the first one's text, so just the 4 is left.
    for (const char* tile : {"3", "4"}) {
        TextFile f;
        ASSERT_EQ(f.create("dump"), kOk);
        ASSERT_EQ(f.writeLine(std::string("Location 1=") + tile), kOk);
        ASSERT_EQ(f.write("Location 2=0"), kOk);
        ASSERT_EQ(f.close(), kOk);
    }
    // The file lands in the current directory, under the name in capitals. writeLine adds CR LF
    // and write adds nothing.
    EXPECT_EQ(slurp("c/maps/DUMP"), "Location 1=4\r\nLocation 2=0");
}

TEST_F(HostWriteTest, ExistingHostFileIsRewrittenWhateverItsCase) {
    // The host name is in small letters while the program asks for DUMP; the file found keeps its
    // own spelling.
    put("c/dump", "old contents");
    TextFile f;
    ASSERT_EQ(f.create("DUMP"), kOk);
    ASSERT_EQ(f.writeLine("new"), kOk);
    f.close();
    EXPECT_EQ(slurp("c/dump"), "new\r\n");
    std::vector<std::string> onHost;
    for (const auto& e : fs::directory_iterator(host("c"))) onHost.push_back(e.path().filename().string());
    // The order in which a folder is walked is not specified, so the names are sorted before
    // comparing.
    std::sort(onHost.begin(), onHost.end());
    EXPECT_EQ(onHost, (std::vector<std::string>{"dump", "maps"}));  // no second DUMP
}

TEST_F(HostWriteTest, PrinterHandOverRecordIsAppended) {
    ByteFile f;
    ASSERT_EQ(f.create("BGICNF.$$$"), kOk);
    ASSERT_EQ(f.close(), kOk);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(f.open("bgicnf.$$$", OpenMode::ReadWrite), kOk);
        // Opening for reading and writing starts at the beginning, so the move to the end is what
        // makes the second record follow the first: 2 * 7 = 14 bytes.
        ASSERT_EQ(f.seek(f.size()), kOk);
        // The cast is needed because 0xE8 does not fit a signed char and braces forbid narrowing.
        const char record[7] = {2, 0x00, 0x10, 0x00, 0x00, char(0xE8), 0x03};
        ASSERT_EQ(f.write(record, 7), kOk);
        ASSERT_EQ(f.close(), kOk);
    }
    EXPECT_EQ(slurp("c/BGICNF.$$$").size(), 14u);
}

TEST_F(HostWriteTest, HostReadOnlyFilesStayUnchanged) {
    put("c/DUMP", "keep");
    ::chmod(host("c/DUMP").c_str(), 0444);
    TextFile t;
    EXPECT_EQ(t.create("DUMP"), kAccessDenied);
    ByteFile b;
    EXPECT_EQ(b.open("DUMP", OpenMode::Write), kAccessDenied);
    EXPECT_EQ(b.open("DUMP"), kOk);  // reading is fine
    EXPECT_EQ(slurp("c/DUMP"), "keep");
}

TEST_F(HostWriteTest, AFileBeingWrittenTakesTheNameOnlyWhenClosed) {
    put("c/DUMP", "old contents");
    ::chmod(host("c/DUMP").c_str(), 0640);
    ByteFile f;
    ASSERT_EQ(f.open("DUMP", OpenMode::ReadWrite), kOk);
    ASSERT_EQ(f.seek(f.size()), kOk);
    ASSERT_EQ(f.write("+more", 5), kOk);
    // 12 old bytes and 5 new ones.
    EXPECT_EQ(f.size(), 17u);  // the program sees what it wrote
    char back[4] = {};
    ASSERT_EQ(f.seek(0), kOk);
    ASSERT_EQ(f.read(back, 3), kOk);
    EXPECT_EQ(std::string(back), "old");
    EXPECT_EQ(slurp("c/DUMP"), "old contents");  // the host, not yet
    // The unfinished copy must not turn up in a search either.
    EXPECT_EQ(names("*.*", kAnyFile), (std::vector<std::string>{"DUMP", "MAPS"}));
    ASSERT_EQ(f.close(), kOk);
    EXPECT_EQ(slurp("c/DUMP"), "old contents+more");
    struct stat st {};
    ASSERT_EQ(::stat(host("c/DUMP").c_str(), &st), 0);
    // The new contents keep the old file's permissions. The mask removes the bits that tell the
    // file's kind.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A write the host cuts short (here: the largest file a process may write)
// is reported, and the name keeps what it held, or stays absent.
TEST_F(HostWriteTest, AFailedWriteLeavesTheOldFile) {
    // The limit and the signal setting belong to the whole process, so they are put back on every
    // way out, a failed ASSERT included. The signal is ignored because by default it would end the
    // process; ignored, the write just fails.
    struct Restore {
        rlimit limit{};
        void (*handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
        Restore() { ::getrlimit(RLIMIT_FSIZE, &limit); }
        ~Restore() {
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, handler);
        }
    } restore;
    put("c/DUMP", "old contents");
    rlimit small = restore.limit;
    // Lowers the soft limit alone. The hard limit stays, so the process may raise the soft one
    // again.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // One name has an old file to keep, the other must stay absent.
    for (const char* name : {"DUMP", "BGICNF.$$$"}) {
        SCOPED_TRACE(name);
        TextFile t;
        ASSERT_EQ(t.create(name), kOk);
        EXPECT_EQ(t.write(std::string(100, 'x')), kDiskWriteError);
        // Closing reports the failure as well, so a caller that ignored the write's code still
        // learns of it.
        EXPECT_EQ(t.close(), kWriteFault);
    }
    ::setrlimit(RLIMIT_FSIZE, &restore.limit);
    EXPECT_EQ(slurp("c/DUMP"), "old contents");
    EXPECT_FALSE(fs::exists(host("c/BGICNF.$$$")));
    std::vector<std::string> onHost;
    for (const auto& e : fs::directory_iterator(host("c"))) onHost.push_back(e.path().filename().string());
    std::sort(onHost.begin(), onHost.end());
    // The exact list also shows that no partly written file is left under another name.
    EXPECT_EQ(onHost, (std::vector<std::string>{"DUMP", "maps"}));
}

}  // namespace
}  // namespace kv::dos::test
