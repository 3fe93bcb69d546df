// Drives, paths and directory search, on host folders and in-memory drives.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>

#include "dos/files.h"
#include "dos/host_drive.h"
#include "dos/memory_drive.h"
#include "fixture.h"

namespace kv::dos::test {
namespace {

using Names = std::vector<std::string>;

// Returns the whole file, or an empty string when opening fails. An empty file looks the same, so
// tests of refusals also check the code passed back through error.
std::string readAll(const std::string& dosPath, int* error = nullptr) {
    ByteFile f;
    const int e = f.open(dosPath);
    if (error) *error = e;
    if (e) return {};
    std::string s(f.size(), '\0');
    f.read(s.data(), static_cast<uint32_t>(s.size()));
    return s;
}

class HostDriveTest : public DosFixture {
protected:
    // The names are chosen for their trouble: mixed case, two long names alike in their first six
    // letters, a folder with a space and a name starting with a dot. Later tests add to this
    // layout, and their expected aliases depend on it.
    void SetUp() override {
        DosFixture::SetUp();
        put("c/Map.kom", "map!");
        put("c/maps/Alpha.kom", "alpha");
        put("c/LongName1.kom", "one");
        put("c/longname2.kom", "two");
        put("c/Long Folder/x.kom", "x");
        put("c/.hidden", "h");
        mount('C', "c");
    }
};

TEST_F(HostDriveTest, NamesOpenWhateverTheirCase) {
    // The last path steps through a file as if it were a folder. It still works because ".." is
    // worked out on the text: ALPHA.KOM and MAPS are both dropped before anything is looked up.
    for (const char* name : {"MAP.KOM", "map.kom", "MAP.kom", "c:\\map.kom", "C:/Map.Kom", "\\MAPS\\..\\MAP.KOM",
                             ".\\MAP.KOM", "C:\\MAPS\\ALPHA.KOM\\..\\..\\MAP.KOM"}) {
        // Starts as an error value, so a passing check shows that the open reported success.
        int e = -1;
        EXPECT_EQ(readAll(name, &e), "map!") << name;
        EXPECT_EQ(e, kOk) << name;
    }
    EXPECT_EQ(readAll("maps\\ALPHA.kom"), "alpha");
}

TEST_F(HostDriveTest, ListingShowsShortNamesAndAliasesOpen) {
    // Entries follow the byte order of the host names, capitals before small letters, so
    // longname2.kom comes after Map.kom. The aliases are numbered in that same order, which is why
    // LongName1.kom gets ~1 and longname2.kom gets ~2.
    EXPECT_EQ(names("*.*", kAnyFile),
              (Names{"HIDDEN~1", "LONGFO~1", "LONGNA~1.KOM", "MAP.KOM", "LONGNA~2.KOM", "MAPS"}));
    EXPECT_EQ(readAll("LONGNA~1.KOM"), "one");
    EXPECT_EQ(readAll("longna~2.kom"), "two");
    EXPECT_EQ(readAll("C:\\LONGFO~1\\X.KOM"), "x");
    // DOS cuts a long name to 8.3 before looking: the host's long name is not found.
    int e = 0;
    // Cut to eight letters the name is LONGNAME.KOM, which matches neither alias.
    readAll("LongName1.kom", &e);
    EXPECT_EQ(e, kFileNotFound);
}

TEST_F(HostDriveTest, HostAttributes) {
    // Taking away the write permission is what gives the DOS read-only bit; a leading dot on the
    // host gives the hidden bit.
    put("c/ro.txt", "r");
    ::chmod(host("c/ro.txt").c_str(), 0444);
    struct Case {
        const char* pattern;
        uint8_t attr;
        int32_t size;
    };
    const Case cases[] = {
        {"MAP.KOM", kArchive, 4},
        {"RO.TXT", kArchive | kReadOnly, 1},
        {"HIDDEN~1", kArchive | kHidden, 1},
        {"MAPS", kDirectory, 0},  // exactly Directory: the file picker depends on it
    };
    for (const auto& c : cases) {
        SearchRec r;
        ASSERT_EQ(findFirst(c.pattern, kAnyFile, r), kOk) << c.pattern;
        // Compared as a whole, not by single bits, so an extra attribute on a folder or file fails
        // too.
        EXPECT_EQ(r.attr, c.attr) << c.pattern;
        EXPECT_EQ(r.size, c.size) << c.pattern;
    }
}

TEST_F(HostDriveTest, PackedTimesAreLocalModificationTimes) {
    struct Case {
        int y, mo, d, h, mi, s;
        uint32_t packed;
    };
    // The high word is the date, (year - 1980) * 512 + month * 32 + day; the low word is the time,
    // hour * 2048 + minute * 32 + second / 2. For the first case 13 * 512 + 3 * 32 + 5 = 6757 and
    // 14 * 2048 + 7 * 32 + 15 = 28911. The 1975 case is held at 1 January 1980, whose date word is
    // 32 + 1 = 0x21.
    const Case cases[] = {
        {1993, 3, 5, 14, 7, 30, uint32_t{6757} << 16 | 28911},
        {2000, 12, 31, 23, 59, 59, uint32_t{10655} << 16 | 49021},  // odd second halved down
        {2024, 2, 29, 0, 5, 0, uint32_t{22621} << 16 | 160},
        {1975, 6, 1, 12, 0, 0, 0x00210000},  // before 1980: the earliest DOS time
    };
    for (const auto& c : cases) {
        std::tm tm{};
        tm.tm_year = c.y - 1900;
        tm.tm_mon = c.mo - 1;
        tm.tm_mday = c.d;
        tm.tm_hour = c.h;
        tm.tm_min = c.mi;
        tm.tm_sec = c.s;
        // Lets mktime decide whether summer time applied on that date. Forcing either answer could
        // shift the file's time by an hour in some time zones.
        tm.tm_isdst = -1;
        const std::time_t t = std::mktime(&tm);
        // The first entry is the access time, the second the modification time that DOS shows.
        const timespec times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, host("c/Map.kom").c_str(), times, 0), 0);
        SearchRec r;
        ASSERT_EQ(findFirst("MAP.KOM", 0, r), kOk);
        EXPECT_EQ(r.time, c.packed) << c.y;
    }
}

TEST_F(HostDriveTest, NothingOutsideTheMountCanBeReached) {
    // The targets lie beside the mounted folder, so a relative link with one ".." reaches them.
    // The links cover a file, a folder, an absolute target, a writable name and a missing target,
    // with two that stay inside for contrast.
    put("outside/secret.txt", "secret");
    put("outside/victim", "untouched");
    fs::create_symlink("../outside/secret.txt", host("c/out.kom"));
    fs::create_symlink("../outside", host("c/outdir"));
    fs::create_symlink("/etc", host("c/abslink"));
    fs::create_symlink("../outside/victim", host("c/DUMP"));
    fs::create_symlink("maps/Alpha.kom", host("c/in.kom"));
    fs::create_symlink("maps", host("c/inlink"));
    fs::create_symlink("nowhere", host("c/dangling"));

    struct Case {
        std::string path;
        int error;
    };
    // Where the path breaks decides the code: a bad last name is a missing file, a bad folder on
    // the way is a missing path. So OUT.KOM gives kFileNotFound, but OUTDIR\SECRET.TXT gives
    // kPathNotFound.
    const Case cases[] = {
        {"C:\\..\\..\\etc\\passwd", kPathNotFound},  // ".." at the root stays there
        {"\\..\\OUTSIDE\\SECRET.TXT", kPathNotFound},
        {"/etc/passwd", kPathNotFound},  // a DOS path on drive C:, not a host path
        {host("outside/secret.txt").string(), kPathNotFound},
        {"OUT.KOM", kFileNotFound},
        {"OUTDIR\\SECRET.TXT", kPathNotFound},
        {"ABSLINK\\PASSWD", kPathNotFound},
        {"DANGLING", kFileNotFound},
    };
    for (const auto& c : cases) {
        int e = 0;
        EXPECT_EQ(readAll(c.path, &e), "") << c.path;
        EXPECT_EQ(e, c.error) << c.path;
    }
    // Links that leave the folder are not listed; links inside it work.
    const Names listed = names("*.*", kAnyFile);
    // DUMP is checked here as well: being a name the program may write does not get an outward
    // link listed.
    for (const char* gone : {"OUT.KOM", "OUTDIR", "ABSLINK", "DUMP", "DANGLING"})
        EXPECT_EQ(std::count(listed.begin(), listed.end(), gone), 0) << gone;
    EXPECT_EQ(readAll("IN.KOM"), "alpha");
    EXPECT_EQ(readAll("INLINK\\ALPHA.KOM"), "alpha");

    // Writing through a link that leaves the folder is refused too.
    TextFile dump;
    EXPECT_EQ(dump.create("DUMP"), kAccessDenied);
    // The refusal has to come before the target is emptied, so the code alone is not enough.
    EXPECT_EQ(slurp("outside/victim"), "untouched");
    // A host folder outside the mounts has no DOS path, which is told by an empty string.
    EXPECT_EQ(hostPathToDos(host("outside").string()), "");
}

TEST_F(HostDriveTest, ListingsTellWhatASearchChoosesByAndDescribeTheRest) {
    // Every kind of entry a folder can hold; the long names share a short
    // stem, so a name listed wrongly would change the others' DOS names.
    put("c/ro.txt", "r");
    ::chmod(host("c/ro.txt").c_str(), 0444);
    put("outside/secret.txt", "secret");
    fs::create_symlink("../outside/secret.txt", host("c/LongName3.kom"));
    fs::create_symlink("maps/Alpha.kom", host("c/LongName4.kom"));
    fs::create_symlink("maps", host("c/LongName5"));
    fs::create_symlink("nowhere", host("c/LongName6.kom"));
    ASSERT_EQ(::mkfifo(host("c/LongName7.kom").c_str(), 0644), 0);
    std::string error;
    // A drive of its own, so that list and describe can be called directly and not through the DOS
    // search.
    const auto drive = HostDrive::mount(host("c").string(), &error);
    ASSERT_TRUE(drive) << error;
    struct Case {
        DrivePath dir;
        Names listed;
        bool followedLinks;
    };
    // LongName3.kom leaves the folder, LongName6.kom leads nowhere and LongName7.kom is a pipe, so
    // the first listing lacks all three. followedLinks speaks of the entries in the folder, not of
    // the way to it: LongName5 is itself a link, yet its listing says false.
    const Case cases[] = {
        {{}, {".hidden", "Long Folder", "LongName1.kom", "LongName4.kom", "LongName5", "Map.kom", "longname2.kom",
              "maps", "ro.txt"}, true},
        {{"maps"}, {"Alpha.kom"}, false},
        {{"LongName5"}, {"Alpha.kom"}, false},
    };
    // The bits a search selects by must be right in the bare listing already. Other details, such
    // as the size and the read-only bit, are not compared until describe has filled them in.
    constexpr uint8_t kChosenBy = kDirectory | kHidden | kSysFile | kVolumeId;
    for (const Case& c : cases) {
        const auto listing = drive->list(c.dir);
        ASSERT_TRUE(listing);
        std::vector<DriveEntry> full = listing->entries;
        // Works in place on a copy, so the bare listing stays available for comparison.
        drive->describe(c.dir, full);
        // describe may drop entries, and the loop below uses one index for both lists, so the test
        // stops here if the lengths differ.
        ASSERT_EQ(full.size(), listing->entries.size());
        Names listed;
        for (size_t i = 0; i < full.size(); ++i) {
            const DriveEntry& e = listing->entries[i];
            listed.push_back(e.name);
            EXPECT_EQ(full[i].name, e.name);
            EXPECT_EQ(e.attr & kChosenBy, full[i].attr & kChosenBy) << e.name;
        }
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(listing->followedLinks, c.followedLinks);
    }
    // Asked about names it would not list, a description leaves them out.
    std::vector<DriveEntry> asked;
    // A link out, a dangling link, a pipe, a missing name, the parent folder and a name with a
    // separator: all are dropped, leaving ro.txt.
    for (const char* name : {"LongName3.kom", "ro.txt", "LongName6.kom", "LongName7.kom", "gone", "..", "a/b"})
        asked.push_back(DriveEntry{name});
    drive->describe({}, asked);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, "ro.txt");
    EXPECT_EQ(asked[0].attr, kArchive | kReadOnly);
    EXPECT_EQ(asked[0].size, 1u);

    // What is listed opens, links inside the folder too.
    EXPECT_EQ(names("LONGNA~?.*", kAnyFile), (Names{"LONGNA~1.KOM", "LONGNA~2.KOM", "LONGNA~1", "LONGNA~3.KOM"}));
    // Aliases are counted separately for each stem and extension. LongName1.kom, LongName4.kom and
    // longname2.kom take ~1 to ~3 with .KOM, while LongName5, without an extension, starts again
    // at ~1.
    EXPECT_EQ(readAll("LONGNA~2.KOM"), "alpha");
    EXPECT_EQ(readAll("LONGNA~3.KOM"), "two");
    EXPECT_EQ(readAll("LONGNA~1\\ALPHA.KOM"), "alpha");
}

TEST_F(HostDriveTest, ChangesMadeBesideTheProgramShowAtOnceInAFolderThatWasQuiet) {
    // Listings of a folder unchanged for a while are kept (here after a
    // second); every change made beside the program must still be seen.
    put("c/maps/Beta.kom", "beta");
    put("c/maps/Gamma.kom", "gamma");
    put("c/maps/Delta.kom", "delta");
    std::string error;
    // The last argument is the quiet time in milliseconds after which a listing may be kept; the
    // pauses below must stay longer than it.
    const auto drive = HostDrive::mount(host("c/maps").string(), &error, 1000);
    ASSERT_TRUE(drive) << error;
    mountDrive('D', drive);
    // 1200 ms leaves a margin over the 1000 ms given to the mount.
    const auto quiet = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1200)); };
    quiet();
    // A folder left alone long enough has a stamp. Right after a change it has none, as the check
    // after adding Eps.kom shows.
    ASSERT_TRUE(drive->stamp({}));
    EXPECT_EQ(names("D:*.KOM", kAnyFile), (Names{"ALPHA.KOM", "BETA.KOM", "DELTA.KOM", "GAMMA.KOM"}));
    EXPECT_EQ(readAll("D:BETA.KOM"), "beta");

    // A change that nothing looked at until the folder was quiet again.
    put("c/maps/Eps.kom", "e");
    EXPECT_FALSE(drive->stamp({}));
    quiet();
    EXPECT_EQ(names("D:*.KOM", kAnyFile), (Names{"ALPHA.KOM", "BETA.KOM", "DELTA.KOM", "EPS.KOM", "GAMMA.KOM"}));
    EXPECT_EQ(readAll("D:EPS.KOM"), "e");

    // Changes looked at at once.
    struct Case {
        std::string what;
        std::function<void()> change;
        Names after;
    };
    // The changes build on each other, so their order matters: each list of names assumes the
    // changes before it. None is followed by a pause, so a listing kept from before would be
    // caught at once.
    const Case cases[] = {
        {"a file removed", [&] { fs::remove(host("c/maps/Eps.kom")); },
         {"ALPHA.KOM", "BETA.KOM", "DELTA.KOM", "GAMMA.KOM"}},
        {"a file renamed", [&] { fs::rename(host("c/maps/Beta.kom"), host("c/maps/Zeta.kom")); },
         {"ALPHA.KOM", "DELTA.KOM", "GAMMA.KOM", "ZETA.KOM"}},
        {"a file replaced by a folder",
         [&] {
             // The name stays the same and just its kind changes, so the list of names cannot
             // tell. The failed open at the end of the test does.
             fs::remove(host("c/maps/Delta.kom"));
             fs::create_directory(host("c/maps/Delta.kom"));
         },
         {"ALPHA.KOM", "DELTA.KOM", "GAMMA.KOM", "ZETA.KOM"}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(names("D:*.KOM", kAnyFile), c.after) << c.what;
    }
    int e = 0;
    // The old contents under the new name show that the rename was followed, and not just the
    // listing refreshed.
    EXPECT_EQ(readAll("D:ZETA.KOM"), "beta");
    readAll("D:BETA.KOM", &e);
    EXPECT_EQ(e, kFileNotFound);
    readAll("D:DELTA.KOM", &e);
    EXPECT_EQ(e, kAccessDenied);  // a folder now
}

TEST_F(HostDriveTest, ReadsInPiecesAnywhereGiveTheFilesBytes) {
    // Pieces small and large, across the blocks the host is read in, at the
    // end of the file and past it, forwards and back.
    std::string content(40000, '\0');
    // The second term breaks the repetition every 256 bytes that i * 131 has alone: byte 0 is 0
    // but byte 256 is 1. Data taken from the wrong block would therefore not match.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 131 + i / 251);
    put("c/big.bin", content);
    ByteFile f;
    ASSERT_EQ(f.open("BIG.BIN"), kOk);
    // Several pieces straddle 16384 or 32768, such as 10 bytes from 16380. At the end, 20 bytes
    // from 39990 yield 10, and 3 bytes from 50000 yield none.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 1},     {1, 7},      {8, 100},   {16380, 10}, {16384, 16384}, {5, 16383}, {16390, 30000},
        {39990, 5}, {39990, 20}, {40000, 1}, {50000, 3},  {100, 2},       {32760, 16}, {0, 40000},
    };
    for (const auto& [pos, n] : cases) {
        ASSERT_EQ(f.seek(pos), kOk);
        std::string got(n, '\0');
        uint32_t count = 0;
        // Asking for the count makes a short read succeed; without it the pieces running past the
        // end would be errors.
        ASSERT_EQ(f.read(got.data(), n, &count), kOk) << pos << "+" << n;
        got.resize(count);
        // substr throws when the position lies beyond the string, hence the test before it.
        EXPECT_EQ(got, pos < content.size() ? content.substr(pos, n) : "") << pos << "+" << n;
        // The position moves by what was read, not by what was asked: after 20 bytes from 39990 it
        // is 40000, and after a read at 50000 it stays there.
        EXPECT_EQ(f.pos(), pos + count);
    }
}

TEST_F(HostDriveTest, AMountedFolderReplacedByALinkLeadsNowhere) {
    put("outside/Map.kom", "outside");
    // The mounted folder moves away and a link takes its name. The link's target holds a Map.kom
    // of its own, so following it would return "outside" and not go unnoticed.
    fs::rename(host("c"), host("moved"));
    fs::create_symlink("outside", host("c"));
    int e = 0;
    EXPECT_EQ(readAll("MAP.KOM", &e), "");
    EXPECT_EQ(e, kPathNotFound);
    EXPECT_EQ(names("*.*", kAnyFile), Names{});
}

TEST_F(HostDriveTest, AbsoluteDosPathsStayOnTheDrive) {
    // With this file present, the same two paths that find nothing in the test of outside links
    // now succeed, which shows that they are looked up under the drive's root.
    put("c/etc/passwd", "the drive's own");
    EXPECT_EQ(readAll("/etc/passwd"), "the drive's own");
    EXPECT_EQ(readAll("C:\\..\\..\\etc\\passwd"), "the drive's own");
}

TEST_F(HostDriveTest, HostPathsTranslateToDosPaths) {
    mount('D', "c/maps");
    // Existing long names become their aliases, and missing names are accepted if they fit 8.3, in
    // capitals. A missing name that does not fit has no alias to give, so the result is empty, as
    // it is for the folder above the mounts.
    const std::pair<std::string, std::string> cases[] = {
        {host("c").string(), "C:\\"},
        {host("c/Long Folder").string() + "/", "C:\\LONGFO~1"},
        {host("c/maps").string(), "D:\\"},  // the innermost mount
        {host("c/new/deeper").string(), "C:\\NEW\\DEEPER"},
        {host("c/maps/../Long Folder").string(), "C:\\LONGFO~1"},
        {host("c/not 8.3 and missing").string(), ""},
        {host("").string(), ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(hostPathToDos(in), out) << in;
}

// Back from DOS names to the host's own, long names included, for telling
// a person which file was meant.
TEST_F(HostDriveTest, DosPathsTranslateBackToHostPaths) {
    mount('D', "c/maps");
    // Resolves links in the way to the test folder itself, so that the comparison does not depend
    // on where that folder lies.
    const auto canonical = [&](const char* rel) { return fs::weakly_canonical(host(rel)).string(); };
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\LONGNA~1.KOM", canonical("c/LongName1.kom")},
        {"c:\\longfo~1\\X.KOM", canonical("c/Long Folder/x.kom")},
        {"D:\\ALPHA.KOM", canonical("c/maps/Alpha.kom")},
        {"D:\\", canonical("c/maps")},
        {"C:\\NOWHERE.KOM", ""},
        {"C:\\NOWHERE\\ALPHA.KOM", ""},
        {"Q:\\ALPHA.KOM", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(dosPathToHost(in), out) << in;
    // A drive held in memory has no place on the host, so even its root translates to nothing.
    mountDrive('E', std::make_shared<MemoryDrive>());
    EXPECT_EQ(dosPathToHost("E:\\"), "");
}

TEST_F(HostDriveTest, MountNeedsAnExistingFolder) {
    std::string error;
    EXPECT_FALSE(mountHostDrive('E', host("missing").string(), &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(mountHostDrive('E', host("c/Map.kom").string(), &error));
    EXPECT_FALSE(error.empty());
    // Neither failed attempt may leave a drive behind.
    EXPECT_FALSE(driveValid('E'));
    EXPECT_FALSE(setCurrentPath("C:\\NOPE", &error));
    EXPECT_FALSE(setCurrentPath("Q:\\", &error));
    // The message has to name the drive that was asked for.
    EXPECT_NE(error.find("Q:"), std::string::npos) << error;
}

// An in-memory drive with every kind of entry.
class MemoryDriveTest : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        // Searches return entries in the order they are added here, and the expected lists rely on
        // it.
        auto d = std::make_shared<MemoryDrive>();
        d->addFile("NORMAL.TXT", "n");
        d->addFile("PLAIN.TXT", "p", 0);
        d->addFile("RO.TXT", "r", kReadOnly | kArchive);
        d->addFile("HID.TXT", "h", kHidden);
        d->addFile("SYS.TXT", "s", kSysFile);
        d->addDir("SUB");
        // Both a folder and hidden, so a search must ask for both bits to see it.
        d->addDir("HIDDIR", kHidden);
        d->addFile("SUB/INNER.KOM", "i");
        drive = d;
        mountDrive('C', d);
        // An empty second drive, for the tests that switch drives.
        mountDrive('D', std::make_shared<MemoryDrive>());
    }
    std::shared_ptr<MemoryDrive> drive;
};

TEST_F(MemoryDriveTest, AttributesChooseWhatMatches) {
    const Names files{"NORMAL.TXT", "PLAIN.TXT", "RO.TXT"};
    struct Case {
        uint8_t attr;
        Names expected;
    };
    // The attribute widens the search and does not narrow it: ordinary files match with 0, and
    // read-only or archive files need no bit. Hidden, system and folder entries appear when each
    // such bit they carry was asked for, so kDirectory alone finds SUB but not HIDDIR.
    const Case cases[] = {
        {0, files},
        {kReadOnly | kArchive, files},
        {kDirectory, {"NORMAL.TXT", "PLAIN.TXT", "RO.TXT", "SUB"}},
        {kHidden, {"NORMAL.TXT", "PLAIN.TXT", "RO.TXT", "HID.TXT"}},
        {kSysFile, {"NORMAL.TXT", "PLAIN.TXT", "RO.TXT", "SYS.TXT"}},
        {kDirectory | kHidden, {"NORMAL.TXT", "PLAIN.TXT", "RO.TXT", "HID.TXT", "SUB", "HIDDIR"}},
        {kAnyFile, {"NORMAL.TXT", "PLAIN.TXT", "RO.TXT", "HID.TXT", "SYS.TXT", "SUB", "HIDDIR"}},
    };
    for (const auto& c : cases) EXPECT_EQ(names("*.*", c.attr), c.expected) << int(c.attr);
}

TEST_F(MemoryDriveTest, DotEntriesOnlyInSubdirectories) {
    EXPECT_EQ(names("*.*", kDirectory), (Names{"NORMAL.TXT", "PLAIN.TXT", "RO.TXT", "SUB"}));
    EXPECT_EQ(names("SUB\\*.*", kDirectory), (Names{".", "..", "INNER.KOM"}));
    EXPECT_EQ(names("SUB\\*.*", 0), (Names{"INNER.KOM"}));
    // The dot entries go through the pattern as well, and *.KOM does not match them.
    EXPECT_EQ(names("C:\\SUB\\*.KOM", kDirectory), (Names{"INNER.KOM"}));
    EXPECT_EQ(names("SUB\\..", kDirectory), (Names{".."}));
    // The root has no parent entry, so nothing is found here where SUB finds one.
    EXPECT_EQ(names("\\..", kDirectory), Names{});

    SearchRec r;
    ASSERT_EQ(findFirst("SUB\\..", kDirectory, r), kOk);
    EXPECT_EQ(r.attr, kDirectory);
    EXPECT_EQ(r.size, 0);
}

TEST_F(MemoryDriveTest, CurrentDirectoryPerDrive) {
    EXPECT_EQ(getCurrentDrive(), 'C');
    EXPECT_EQ(getCurrentDir(), "C:\\");
    EXPECT_EQ(changeDir("sub"), kOk);
    EXPECT_EQ(getCurrentDir(), "C:\\SUB");
    EXPECT_EQ(names("*.KOM", 0), Names{"INNER.KOM"});
    EXPECT_EQ(changeDir("D:\\"), kOk);  // naming a drive makes it current
    EXPECT_EQ(getCurrentDrive(), 'D');
    EXPECT_EQ(getCurrentDir('c'), "C:\\SUB");
    EXPECT_EQ(names("C:*.KOM", 0), Names{"INNER.KOM"});  // C:'s own current directory
    // Extra ".." steps stop at the root. Naming the drive also makes C: current again, which the
    // checks after the failures rely on.
    EXPECT_EQ(changeDir("C:..\\..\\.."), kOk);
    EXPECT_EQ(getCurrentDir('C'), "C:\\");

    EXPECT_EQ(changeDir("NOPE"), kPathNotFound);
    EXPECT_EQ(changeDir("C:\\NORMAL.TXT"), kPathNotFound);
    EXPECT_EQ(changeDir("Q:\\"), kInvalidDrive);
    // The failed changes above left the current drive alone.
    EXPECT_EQ(getCurrentDrive(), 'C');
    EXPECT_FALSE(setCurrentDrive('Q'));
    EXPECT_TRUE(driveValid('d'));
    EXPECT_EQ(getCurrentDir('Q'), "");

    std::string error;
    EXPECT_TRUE(setCurrentPath("D:\\", &error)) << error;
    EXPECT_TRUE(setCurrentPath("C:\\SUB", &error)) << error;
    EXPECT_EQ(getCurrentDir(), "C:\\SUB");
}

TEST_F(MemoryDriveTest, ExpandAndSplit) {
    ASSERT_EQ(changeDir("C:\\SUB"), kOk);
    // Expansion is worked out on the text and asks for no existing file: MAPS is not on this
    // drive. Relative names start from C:\SUB, so ..\x becomes C:\X, and a closing backslash is
    // kept.
    const std::pair<const char*, const char*> expand[] = {
        {"alpha.kom", "C:\\SUB\\ALPHA.KOM"}, {"..\\x", "C:\\X"},          {"\\..\\..\\x", "C:\\X"},
        {"d:foo", "D:\\FOO"},                {"/etc/passwd", "C:\\ETC\\PASSWD"}, {"C:\\MAPS\\", "C:\\MAPS\\"},
        {"", "C:\\SUB"},                     {"c:", "C:\\SUB"},           {".\\a\\.\\b", "C:\\SUB\\A\\B"},
    };
    for (const auto& [in, out] : expand) EXPECT_EQ(fExpand(in), out) << in;

    struct Split {
        const char* path;
        PathParts parts;
    };
    // Splitting changes no letters. The extension starts at the last dot, so x.tar.gz splits
    // before .gz, but ".." counts as a name without an extension.
    const Split split[] = {
        {"C:\\MAPS\\ALPHA.KOM", {"C:\\MAPS\\", "ALPHA", ".KOM"}},
        {"A:NEW", {"A:", "NEW", ""}},
        {"x.tar.gz", {"", "x.tar", ".gz"}},
        {"C:\\MAPS\\..", {"C:\\MAPS\\", "..", ""}},
    };
    for (const auto& s : split) {
        const PathParts p = fSplit(s.path);
        EXPECT_EQ(p.dir, s.parts.dir) << s.path;
        EXPECT_EQ(p.name, s.parts.name) << s.path;
        EXPECT_EQ(p.ext, s.parts.ext) << s.path;
    }
}

TEST_F(MemoryDriveTest, SearchErrors) {
    SearchRec r;
    // A pattern that matches nothing is kNoMoreFiles; a folder that cannot be reached, or a
    // forbidden character such as +, is kPathNotFound.
    EXPECT_EQ(findFirst("*.XYZ", kAnyFile, r), kNoMoreFiles);
    EXPECT_EQ(findFirst("NOPE\\*.*", kAnyFile, r), kPathNotFound);
    EXPECT_EQ(findFirst("NORMAL.TXT\\*.*", kAnyFile, r), kPathNotFound);
    EXPECT_EQ(findFirst("Q:\\*.*", kAnyFile, r), kPathNotFound);
    EXPECT_EQ(findFirst("A+B.*", kAnyFile, r), kPathNotFound);
    // Nothing follows the backslash, so the folder is valid but the pattern is empty and matches
    // no entry.
    EXPECT_EQ(findFirst("SUB\\", kAnyFile, r), kNoMoreFiles);
    ASSERT_EQ(findFirst("NORMAL.TXT", 0, r), kOk);
    EXPECT_EQ(findNext(r), kNoMoreFiles);
    // Asking again after the end gives the same answer.
    EXPECT_EQ(findNext(r), kNoMoreFiles);
    EXPECT_EQ(findFirst("SUB", kAnyFile, r), kOk);  // a directory name finds the directory itself
    EXPECT_EQ(r.attr, kDirectory);
}

TEST_F(DosFixture, EnvironmentAndCommandLine) {
    setProgramName("C:\\KORVIEW.EXE");
    setCommandLine({"/SVGA", "/NOTES=500"});
    // The program name is parameter 0 and is not counted; an index past the last gives an empty
    // string.
    EXPECT_EQ(paramCount(), 2);
    EXPECT_EQ(paramStr(0), "C:\\KORVIEW.EXE");
    EXPECT_EQ(paramStr(2), "/NOTES=500");
    EXPECT_EQ(paramStr(3), "");

    setEnv("kormap", "C:\\MAPS\\");
    setEnv("PATH", "C:\\");
    EXPECT_EQ(getEnv("KORMAP"), "C:\\MAPS\\");
    EXPECT_EQ(getEnv("KorMap"), "C:\\MAPS\\");
    // Names are stored in capitals, values exactly as given.
    EXPECT_EQ(envStr(1), "KORMAP=C:\\MAPS\\");
    setEnv("KORMAP", "D:\\");
    EXPECT_EQ(getEnv("kormap"), "D:\\");
    // An empty value removes the variable, so PATH is the one left to count.
    setEnv("Kormap", "");
    EXPECT_EQ(getEnv("KORMAP"), "");
    EXPECT_EQ(envCount(), 1);

    reset();
    EXPECT_EQ(paramCount(), 0);
    EXPECT_EQ(paramStr(0), "");
    EXPECT_EQ(envCount(), 0);
}

TEST_F(DosFixture, HaltEndsTheRunAndClosesFiles) {
    auto d = std::make_shared<MemoryDrive>();
    d->addFile("A.TXT", "a");
    mountDrive('C', d);
    // Declared outside the try block, so unwinding does not destroy it. If it is closed
    // afterwards, halt closed it.
    ByteFile f;
    ASSERT_EQ(f.open("A.TXT"), kOk);
    try {
        halt(7);
        // Reached if halt comes back without throwing, which would otherwise pass unnoticed.
        FAIL() << "halt returned";
    } catch (const RunEnded& e) {
        EXPECT_EQ(e.status, 7);
    }
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.close(), kFileNotOpen);
}

TEST_F(DosFixture, StandardOutput) {
    std::string out;
    machine().setStdoutSink(&out);
    writeStr("System ");
    writeLine("Halting");
    uint32_t written = 0;
    EXPECT_EQ(writeHandle(1, "\a", 1, written), kOk);
    // The line end reaches the sink as a bare line feed, and text written to handle 1 arrives in
    // order with the rest.
    EXPECT_EQ(out, "System Halting\n\a");
    // The sink points at a local string, so it is detached before that string goes away.
    machine().setStdoutSink(nullptr);
}

}  // namespace
}  // namespace kv::dos::test
