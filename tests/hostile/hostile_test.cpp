// Files made to break the readers: cut short, with counts past the tables,
// values out of range and names that try to leave the drive. Each must give
// a message or its fallback, never a crash, and leave the previous map
// wherever the loader promises to keep it.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dos/host_drive.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "mapdata/library_fixture.h"
#include "mapdata/loader_fixture.h"
#include "shell/splash.h"

namespace kv::mapdata::test {
namespace {

// A small map with something in every table and tail field.
const std::string kVictim = R"(
map V 4 3
grid 2
link north=NORTH out=OUTER
tile 5 name="Marsh" fill=13 symbol=3
area 1 1 4 3 tile=5 fg=1 road=2 river=3 border=4 mod=6
cell 2 2 note="Ford" link=ALPHA
cell 3 3 note="Mill" link=BRAVO
title "Victim"
caption "Cap"
keyfile DEFAULT
bignotecount 0
)";

// The map loaded before each hostile one, to tell what a refusal kept.
const std::string kBefore = R"(
map PREV 3 2
grid 3
link north=UP
tile 5 name="Prev"
area 1 1 3 2 tile=7 fg=2 road=1
cell 3 2 note="Prev note" link=PREVLK
title "Previous"
)";

// A text as a quoted word of a map-set description.
std::string quoted(const std::string& text) {
    // Backslashes and quotes get a backslash in front, so ..\..\OUT goes into the description as
    // "..\\..\\OUT" and comes out of it unchanged.
    std::string q = "\"";
    for (char ch : text) {
        if (ch == '\\' || ch == '"') q += '\\';
        q += ch;
    }
    return q + "\"";
}

// Writes the loaded map out as one text, so that two moments can be compared with ==. A table or
// field left out here could change without loadOverPrevious noticing.
std::string state() {
    std::ostringstream o;
    o << map().mapName << " " << map().width << "x" << map().height << " g" << int(map().gridKind) << " L"
      << int(map().linkCount) << " T" << map().noteCount << " " << map().title << "|" << map().caption << "|"
      << map().tileKey[5].name.str() << "|";
    for (const auto& e : map().edgeLinks) o << e.str() << ",";
    // The product is formed in 32 bits and then capped at maxLocations, so the loop stays inside
    // the tables whatever size the map claims. Locations, links and notes are all numbered from 1.
    const uint32_t n = std::min<uint32_t>(uint32_t{map().width} * map().height, map().maxLocations);
    for (uint32_t i = 1; i <= n; ++i)
        o << int(map().tile[i]) << "/" << int(map().foreground[i]) << "/" << int(map().roads[i]) << "/"
          << map().linkRef[i] << "/" << map().noteRef[i] << " ";
    for (int i = 1; i <= map().linkCount; ++i) o << map().linkNames[i].str() << ";";
    for (int i = 1; i <= map().noteCount; ++i) o << map().notes[i].str() << ";";
    return o.str();
}

// Every reference the viewer follows lands inside its table.
void expectConsistent() {
    // A failed ASSERT leaves this helper only; the calling test goes on with its next statement.
    ASSERT_LE(map().linkCount, map().maxLinkEntries);
    ASSERT_GE(map().noteCount, 0);
    ASSERT_LE(map().noteCount, static_cast<int16_t>(map().maxNoteEntries));
    // An empty name means no map is loaded, as after a refusal that dropped the previous one.
    // There is then no size to check the location tables against.
    if (map().mapName.empty()) return;
    const uint32_t n = uint32_t{map().width} * map().height;
    ASSERT_GT(n, 0u);
    ASSERT_LE(n, map().maxLocations);
    for (uint32_t i = 1; i <= n; ++i) {
        ASSERT_LE(map().tile[i], 100) << i;
        ASSERT_LE(map().linkRef[i], map().linkCount) << i;
        const uint16_t r = map().noteRef[i];
        // 0 stands for no note, and values from 32000 up are big notes: number 9 is stored as
        // 32009. Only what lies between is an index into the notes table.
        if (r != 0 && r < 32000) {
            ASSERT_LE(r, map().noteCount) << i;
        }
    }
    for (const auto& e : map().edgeLinks) ASSERT_LE(e.length, 8);
    for (const auto& t : map().tileKey) ASSERT_LE(t.name.length, 15);
    ASSERT_LE(map().title.size(), 30u);
    ASSERT_LE(map().caption.size(), 30u);
    ASSERT_LE(map().defaultTile, 100);
}

class HostileMapTest : public LoaderTest {
protected:
    // Loads PREV, then `fileName`; returns whether PREV was left exactly as it was.
    bool loadOverPrevious(const std::string& fileName) {
        addFiles(kBefore);
        loadMap("PREV.KOM");
        EXPECT_EQ(map().mapName, "PREV");
        const std::string before = state();
        // Clears what loading PREV may have said, so that the messages a test compares come from
        // the second load alone.
        messages().clear();
        loadMap(fileName);
        return state() == before;
    }
};

// A cut at the end of every field and one byte into it: inside the fixed
// part the file is refused and the previous map stays whole; in the tail
// the map loads with the fields it holds.
TEST_F(HostileMapTest, TruncatedAtEveryFieldBoundary) {
    const std::string damaged = boxed("The map file V.KOM ends too soon\xFEIt is damaged and has not been loaded");
    // Turns true once the modifiers field, the last of the fixed part, has been dealt with. It is
    // set after the cuts of that field, because a cut inside modifiers must still be refused.
    bool inTail = false;
    int64_t previousEnd = 0;
    for (const std::string& f : mapset::mapFieldNames()) {
        const int64_t end = mapset::mapFieldEnd(kVictim, "V", f);
        // The cuts below rely on the field names coming in file order and on no field being empty.
        ASSERT_GT(end, previousEnd) << f;
        // For a field from 10 to 14 the cuts are 11, 13 and 14. For a one-byte field end - 1 is
        // the end of the field before, which is tried again; at the very start of the file it
        // would be 0, and that cut is skipped.
        for (const int64_t cut : {previousEnd + 1, end - 1, end}) {
            if (cut <= 0 || cut < previousEnd) continue;
            SCOPED_TRACE(f + " cut at " + std::to_string(cut));
            // Gives each cut a fresh fixture, paired with the TearDown at the foot of the loop.
            // The framework also calls both around the whole test body, so the fixture has to bear
            // SetUp twice in a row and TearDown twice in a row.
            SetUp();
            addFiles(kVictim + "cut " + std::to_string(cut) + "\n");
            const bool kept = loadOverPrevious("V.KOM");
            // A file that stops exactly at the end of modifiers has its whole fixed part and no
            // tail, and that is enough to load.
            const bool whole = inTail || (f == "modifiers" && cut == end);
            if (whole) {
                EXPECT_EQ(map().mapName, "V");
                EXPECT_FALSE(loadFailed());
                EXPECT_EQ(messages(), std::vector<std::string>{});
                EXPECT_EQ(map().tileKey[5].name.str(), "Marsh");
            } else {
                EXPECT_TRUE(kept) << state();
                EXPECT_TRUE(loadFailed());
                EXPECT_EQ(messages(), std::vector{damaged});
            }
            expectConsistent();
            TearDown();
        }
        if (f == "modifiers") inTail = true;
        previousEnd = end;
    }
}

// A refusal has two outcomes: the previous map stays whole, or no map is left and the name is
// empty. previousKept tells them apart and is not looked at when the map loads.
struct CountCase {
    const char* name;
    std::string description;  // appended to a 2 x 2 map called C
    bool loads;
    bool previousKept;  // when refused
    std::string message;
};

TEST_F(HostileMapTest, CountsAtAndPastEveryCapacity) {
    auto links = [](int n) {
        std::string d = "linkname";
        for (int i = 0; i < n; ++i) d += " L" + std::to_string(i);
        return d + "\n";
    };
    auto notes = [](int n) {
        std::string d;
        for (int i = 0; i < n; ++i) d += "note \"n" + std::to_string(i) + "\"\n";
        return d;
    };
    const std::string tooMany = "This map has too many ";
    const std::string damaged = "\xFEIt is damaged and has not been loaded";
    // The refusals follow a pattern. A count or size above what the tables hold (too many links or
    // notes, too large) loses the previous map, while a damaged file (ends too soon, negative
    // count, no locations) keeps it. The option named in a message is the count the file asks for:
    // 11 links, 21 notes. A size of 20 x 20 makes 400 locations, which just fits, so that file is
    // refused for its missing data and not for its size; 401 x 1 is one too many. 65535 x 65535
    // would leave 1 if cut to 16 bits.
    const std::vector<CountCase> cases = {
        {"links at capacity", links(kLinks), true, false, ""},
        {"links one past", links(kLinks + 1), false, false,
         tooMany + "links. Rerun the programme with the /L option set to at least 11"},
        {"link count 255 over a short block", links(2) + "count links=255\n", false, false,
         tooMany + "links. Rerun the programme with the /L option set to at least 255"},
        // With a tail the count reads the bytes after the block as names.
        {"link count past the block, tail behind", links(2) + "count links=9\n", true, false, ""},
        {"link count past the block, no tail", links(2) + "count links=9\nend modifiers\n", false, true,
         "The map file C.KOM ends too soon" + damaged},
        {"notes at capacity", notes(kNotes), true, false, ""},
        {"notes one past", notes(kNotes + 1), false, false,
         tooMany + "notes. Rerun the programme with the /N option set to at least 21"},
        {"note count 32767", notes(1) + "count notes=32767\n", false, false,
         tooMany + "notes. Rerun the programme with the /N option set to at least 32767"},
        {"note count -1", notes(1) + "count notes=-1\n", false, true,
         "The map file C.KOM has a negative note count" + damaged},
        {"note count -32768", "count notes=-32768\n", false, true,
         "The map file C.KOM has a negative note count" + damaged},
        {"note count past the block, tail behind", notes(2) + "count notes=5\n", true, false, ""},
        {"note count past the block, no tail", notes(2) + "count notes=15\nend modifiers\n", false, true,
         "The map file C.KOM ends too soon" + damaged},
        {"locations at capacity", "size 20 20\n", false, true, "The map file C.KOM ends too soon" + damaged},
        {"locations one past", "size 401 1\n", false, false, "This file is too large to fit the system"},
        {"size 65535 x 65535", "size 65535 65535\n", false, false, "This file is too large to fit the system"},
        {"size 0 x 65535", "size 0 65535\n", false, true, "The map file C.KOM has no locations" + damaged},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        addFiles("map C 2 2\n" + c.description);
        const bool kept = loadOverPrevious("C.KOM");
        // The three possible names are C when it loaded, PREV when a refusal kept the old map, and
        // empty when the refusal dropped it.
        EXPECT_EQ(map().mapName, c.loads ? "C" : c.previousKept ? "PREV" : "");
        EXPECT_EQ(loadFailed(), !c.loads);
        if (!c.loads) {
            // Checks the whole state() text, where the name alone would miss a refusal that had
            // already overwritten part of PREV.
            EXPECT_EQ(kept, c.previousKept);
        }
        EXPECT_EQ(messages(), c.message.empty() ? std::vector<std::string>{} : std::vector{boxed(c.message)});
        expectConsistent();
        TearDown();
    }
    // A map exactly filling the locations loads.
    SetUp();
    // The counterpart of the 20 x 20 case above: here the data for all 400 locations is present.
    // The SetUp before it is matched by the framework's own TearDown after the test.
    addFiles("map FULL 20 20\narea 1 1 20 20 tile=3\n");
    loadMap("FULL.KOM");
    EXPECT_EQ(map().mapName, "FULL");
    expectConsistent();
}

struct ValueCase {
    const char* name;
    // Being appended, these lines come after those of kVictim and win over them: cell 1 1 fg=255
    // replaces the fg=1 that the area gave that cell.
    std::string description;                   // appended to kVictim
    std::function<void()> check;               // what the loaded map holds
};

// Values outside their ranges load with the reader's fallback, and every
// reference past its table is dropped.
TEST_F(HostileMapTest, ValuesAndReferencesOutOfRange) {
    // Locations run row by row from 1, so on this map of width 4 cell 2 2 is (2 - 1) * 4 + 2 = 6.
    // Its good link and note references are checked beside the bad ones, to show that only the bad
    // ones go to 0. The victim has two links and two notes, which makes 3 the first reference past
    // either table. A foreground of 255 is kept as it stands, while a tile above 100 becomes 0.
    const std::vector<ValueCase> cases = {
        {"tile past the key", "cell 1 1 tile=101\ncell 2 1 tile=255\n",
         [] { EXPECT_EQ(map().tile[1], 0); EXPECT_EQ(map().tile[2], 0); EXPECT_EQ(map().tile[3], 5); }},
        {"default tile past the key", "defaulttile 200\n", [] { EXPECT_EQ(map().defaultTile, 0); }},
        {"foreground and modifier symbols past the set", "cell 1 1 fg=255 mod=200\n",
         [] { EXPECT_EQ(map().foreground[1], 255); }},
        {"key symbol and fill past their sets", "tile 7 name=\"Bad\" fill=255 symbol=255 fillcolour=255 fgcolour=255\n",
         [] { EXPECT_EQ(map().tileKey[7].foregroundSymbol, 255); }},
        {"grid kind 0", "grid 0\n", [] { EXPECT_EQ(view().magnificationX, 2); }},
        {"grid kind 6", "grid 6\n", [] { EXPECT_EQ(view().magnificationY, 2); }},
        {"grid kind 255", "grid 255\n", [] { EXPECT_EQ(view().magnificationX, 2); }},
        {"north direction 0 and widths 0", "north 0\nwidths 0 200\n", [] { EXPECT_EQ(map().northDirection, 0); }},
        {"link reference past the links", "cell 1 1 linkref=3\ncell 4 1 linkref=65535\n",
         [] { EXPECT_EQ(map().linkRef[1], 0); EXPECT_EQ(map().linkRef[4], 0); EXPECT_EQ(map().linkRef[6], 1); }},
        {"note reference past the notes", "cell 1 1 noteref=3\ncell 4 1 noteref=31999\n",
         [] { EXPECT_EQ(map().noteRef[1], 0); EXPECT_EQ(map().noteRef[4], 0); EXPECT_EQ(map().noteRef[6], 1); }},
        {"big note reference past the big notes", "cell 1 1 noteref=65535\ncell 4 1 bignote=9\n",
         [] {
             // A big note reference is not held against the count at load time: 32000 + 9 stays in
             // the table. The bound shows when the note is read, and the buffer then comes back
             // empty. 65535 - 32000 asks for number 33535, the highest that a reference can hold.
             EXPECT_EQ(map().noteRef[4], 32009);
             readBigNote(9);
             readBigNote(65535 - 32000);
             EXPECT_EQ(BigNoteBuffer()[1].str(), "");
         }},
        {"negative big note count", "bignotecount -5\ncell 1 1 bignote=1\n",
         [] { readBigNote(1); EXPECT_EQ(BigNoteBuffer()[1].str(), ""); }},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        addFiles(kVictim + c.description);
        loadMap("V.KOM");
        // The checks read the victim's own cells and links, so they mean nothing unless V is the
        // map that was loaded.
        ASSERT_EQ(map().mapName, "V");
        EXPECT_FALSE(loadFailed());
        c.check();
        expectConsistent();
        TearDown();
    }
}

// Length bytes that claim more than their fields hold stay within them.
TEST_F(HostileMapTest, StringLengthsPastTheirFields) {
    // The end of one field is the start of the next, so these offsets point at the length byte of
    // the string that follows. The tile key comes after righttile in records of 20 bytes counted
    // from 0, which puts the name of tile 5 at 5 * 20 = 100 bytes into it.
    const int64_t north = mapset::mapFieldEnd(kVictim, "V", "gridkind");
    const int64_t key5 = mapset::mapFieldEnd(kVictim, "V", "righttile") + 5 * 20;
    const int64_t title = mapset::mapFieldEnd(kVictim, "V", "fglib");
    const int64_t caption = mapset::mapFieldEnd(kVictim, "V", "title");
    std::ostringstream pokes;
    for (int64_t at : {north, key5, title, caption}) pokes << "poke " << at << " 255\n";
    addFiles(kVictim + pokes.str());
    loadMap("V.KOM");
    ASSERT_EQ(map().mapName, "V");
    // Only the start is compared. A length of 255 is cut down to the size of the field, so the
    // string now runs on past NORTH into the bytes behind it; expectConsistent then checks the
    // limits of 8, 15 and 30.
    EXPECT_EQ(map().edgeLinks[North].str().substr(0, 5), "NORTH");
    EXPECT_EQ(map().title.substr(0, 6), "Victim");
    expectConsistent();
}

// --- names that try to leave the drive --------------------------------------

// A host folder mounted as D:, with files beside and above it that the
// program must never reach through the names a file holds.
class HostileNameTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        // The process number and the test name keep tests that run at the same time out of each
        // other's folder. A folder left under the same name is removed first.
        top_ = std::filesystem::temp_directory_path() /
               ("kv_hostile_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(top_);
        // root becomes drive D: and abs lies beside it, outside the drive. From D:\MAPS, the name
        // ..\..\OUT climbs past root into top_, where a copy of the bait waits.
        std::filesystem::create_directories(top_ / "root" / "MAPS");
        std::filesystem::create_directories(top_ / "abs");
        std::string error;
        auto host = dos::HostDrive::mount((top_ / "root").string(), &error);
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes ahead without
        // its drive.
        ASSERT_TRUE(host) << error;
        dos::mountDrive('D', host);
        ASSERT_TRUE(dos::setCurrentPath("D:\\MAPS", nullptr));
        // The bait: a key, libraries and a map outside the mounted folder.
        const mapset::BuildResult bait = mapset::buildMapSet(
            "key OUT\ntile 5 name=\"Outside\"\nfills OUT\npattern 30 FF FF FF FF FF FF FF FF\n"
            "symbols OUT\nsymbol 50\nline 1 1 50 50\nmap OUT 2 2\n");
        ASSERT_TRUE(bait.ok()) << bait.error;
        // The copies in top_ are there for names that climb, those in abs for names that give a
        // full host path.
        for (const auto& f : bait.files)
            for (const auto& dir : {top_, top_ / "abs"}) write(dir / f.name, f.bytes);
    }
    void TearDown() override {
        LoaderTest::TearDown();
        std::error_code ignored;
        // Passing an error_code keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(top_, ignored);
    }
    static void write(const std::filesystem::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Writes every file the description yields, so a key described along with the map lands beside
    // it in MAPS, the current folder.
    void putMap(const std::string& description) {
        const mapset::BuildResult r = mapset::buildMapSet(description);
        ASSERT_TRUE(r.ok()) << r.error;
        for (const auto& f : r.files) write(top_ / "root" / "MAPS" / f.name, f.bytes);
    }
    std::string abs() const { return (top_ / "abs" / "OUT").string(); }
    std::filesystem::path top_;
};

// The first half is the control: with the bait copied into the root of the drive, tile 5, symbol
// 50 and pattern 30 all show its marks. Without that, the zeros expected in the second half could
// also come from a bait that never worked.
TEST_F(HostileNameTest, KeyAndLibraryNamesStayOnTheDrive) {
    // The bait is what a name on the drive would load.
    for (const char* f : {"OUT.kok", "OUT.kof", "OUT.kob"})
        std::filesystem::copy_file(top_ / f, top_ / "root" / f);
    putMap("map M 2 2\nkeyfile \\OUT\nfglib \\OUT\nfilllib \\OUT\n");
    loadMap("M.KOM");
    ASSERT_EQ(map().tileKey[5].name.str(), "Outside");
    ASSERT_NE(ForegroundSet().symbol(50).slot(1).kindAndColour, 0);
    ASSERT_NE(FillPatternSet()[30][0], 0);
    // These must go before the second half. If a climb such as \..\OUT stopped at the root of the
    // drive, it would find them there and show the marks without having left the drive.
    for (const char* f : {"OUT.kok", "OUT.kof", "OUT.kob"}) std::filesystem::remove(top_ / "root" / f);

    for (const std::string& name : {std::string("..\\..\\OUT"), std::string("../../OUT"), std::string("\\..\\OUT"),
                                    abs(), std::string("D:") + abs(), std::string("/etc/passwd"),
                                    std::string(255, 'A')}) {
        SCOPED_TRACE(name);
        // The symbols and patterns are shared by all loads, and the control has just filled them
        // from the bait. Putting the built-in sets back makes symbol 50 and pattern 30 empty again
        // before each name.
        installBuiltInSymbols();
        installBuiltInFillPatterns();
        putMap("map M 2 2\ntile 5 name=\"Own\"\nkeyfile " + quoted(name) + "\nfglib " + quoted(name) + "\nfilllib " +
               quoted(name) + "\n");
        loadMap("M.KOM");
        ASSERT_EQ(map().mapName, "M");
        // The map's own name for tile 5 survives because a key that cannot be read replaces
        // nothing.
        EXPECT_EQ(map().tileKey[5].name.str(), "Own") << "no key read from outside";
        EXPECT_EQ(ForegroundSet().symbol(50).slot(1).kindAndColour, 0) << "built-in symbols, not the outside ones";
        EXPECT_EQ(FillPatternSet()[30][0], 0) << "built-in patterns, not the outside ones";
        EXPECT_TRUE(libraryLoadFailed());
    }
}

// Here the library names reach the loader by a second route, from the key file and not from the
// map. The key itself is on the drive and must load.
TEST_F(HostileNameTest, KeyFileNamingLibrariesOutside) {
    for (const std::string& name : {std::string("..\\..\\OUT"), abs(), std::string(255, '.')}) {
        SCOPED_TRACE(name);
        putMap("key K\ntile 5 name=\"Keyed\"\nfglib " + quoted(name) + "\nfilllib " + quoted(name) +
               "\nmap M 2 2\nkeyfile K\n");
        loadMap("M.KOM");
        ASSERT_EQ(map().mapName, "M");
        // Shows that the key was really read; otherwise the two zeros below would say nothing
        // about the library names inside it.
        EXPECT_EQ(map().tileKey[5].name.str(), "Keyed");
        EXPECT_EQ(ForegroundSet().symbol(50).slot(1).kindAndColour, 0);
        EXPECT_EQ(FillPatternSet()[30][0], 0);
    }
}

// Edge-link names reach the loader as the file names of link jumps.
TEST_F(HostileNameTest, MapNamesStayOnTheDrive) {
    for (const std::string& name : {std::string("..\\..\\OUT.KOM"), std::string("..\\..\\..\\..\\OUT.KOM"),
                                    std::string("../../OUT.KOM"), abs() + ".kom", std::string("/etc/passwd")}) {
        SCOPED_TRACE(name);
        // PREV is written to the host folder and loaded from there, so a refused name has a map to
        // leave alone.
        putMap(kBefore);
        loadMap("PREV.KOM");
        ASSERT_EQ(map().mapName, "PREV");
        const std::string before = state();
        messages().clear();
        loadMap(name);
        EXPECT_EQ(state(), before);
        // A name that finds no file is not counted as a failed load. The user gets the plain
        // message with the name exactly as given, and the map on view stays.
        EXPECT_FALSE(loadFailed());
        EXPECT_EQ(messages(), std::vector{boxed("Unable to load file " + name + " File does not exist")});
    }
}

TEST_F(HostileNameTest, EdgeLinksHoldingPathTricksAreKeptAsText) {
    putMap("map M 2 2\nlink north=\"..\\\\..\\\\X\" south=/etc/pas east=\"C:\\\\WINDO\"\npoke 5 200\n");
    loadMap("M.KOM");
    ASSERT_EQ(map().mapName, "M");
    // The text ..\..\X has 7 characters, so a length of 8 can only come from the poked 200 being
    // cut down to the field. The other two names fill their 8 places exactly.
    EXPECT_EQ(map().edgeLinks[North].length, 8);
    EXPECT_EQ(map().edgeLinks[South].str(), "/etc/pas");
    EXPECT_EQ(map().edgeLinks[East].str(), "C:\\WINDO");
}

// --- key files ---------------------------------------------------------------

class HostileKeyTest : public LibraryTest {};

TEST_F(HostileKeyTest, ShortAndOverlongKeyFiles) {
    const mapset::BuildResult made =
        mapset::buildMapSet("key K\ntile 5 name=\"Keyed\"\nfglib FG\nfilllib FL\nsymbols FG\nsymbol 9\nline 1 1 2 2\n");
    ASSERT_TRUE(made.ok());
    const std::string key = *made.find("K.kok");
    // The cuts below are tied to this layout: 101 tile records of 20 bytes make 2020, and two
    // blocks of 256 bring it to 2276 and 2532. A change in the format has to change them too.
    ASSERT_EQ(key.size(), 2532u);
    for (const size_t cut : {size_t{0}, size_t{19}, size_t{2019}, size_t{2020}, size_t{2021}, size_t{2275},
                             size_t{2276}, size_t{2531}}) {
        SCOPED_TRACE(cut);
        // Starts each cut from an empty map with a name of its own, so that a refused key can be
        // told from one that was read.
        map() = MapData{};
        map().tileKey[5].name.set("Own");
        c->addFile("WORK/K.kok", key.substr(0, cut));
        loadKeyFile(map(), "K");
        // The tile records must be complete: at 2019 bytes nothing is taken over, at 2020 all the
        // names are. What is missing behind them does not make the key fail.
        EXPECT_EQ(map().tileKey[5].name.str(), cut >= 2020 ? "Keyed" : "Own");
        EXPECT_EQ(libraryLoadFailed(), cut < 2020);
    }
    // A tile name whose length byte claims more than its 15 places.
    std::string bad = key;
    // Record 5 starts at byte 100, and its first byte is the length of the name.
    bad[5 * 20] = static_cast<char>(255);
    c->addFile("WORK/K.kok", bad);
    loadKeyFile(map(), "K");
    EXPECT_EQ(map().tileKey[5].name.length, 15);
    EXPECT_EQ(map().tileKey[5].name.str().substr(0, 5), "Keyed");
}

// --- big notes -------------------------------------------------------------

TEST_F(HostileMapTest, BigNotesFileShorterThanItsRecords) {
    std::string d = "bignotes B\n";
    for (int k = 1; k <= 3; ++k) {
        d += "record " + std::to_string(k);
        for (int j = 1; j <= 6; ++j) d += " \"Record " + std::to_string(k) + " line " + std::to_string(j) + "\"";
        d += "\n";
    }
    const mapset::BuildResult made = mapset::buildMapSet(d);
    ASSERT_TRUE(made.ok()) << made.error;
    const std::string good = made.files[0].bytes;
    // A record is six lines of 61 bytes, a length byte and 60 places, which makes 366.
    ASSERT_EQ(good.size(), 3u * 366);
    for (const size_t size : {size_t{0}, size_t{1}, size_t{5}, size_t{365}, size_t{366}, size_t{367},
                              size_t{366 + 61 + 3}, size_t{2 * 366 - 1}, size_t{3 * 366 - 30}}) {
        SCOPED_TRACE(size);
        addRaw("B.kon", good.substr(0, size));
        // The fields are set by hand, with no map file involved. The count of 4 is one more than
        // the file ever holds, so record 4 passes the check on the count and is then looked for
        // past the end of the file.
        map().mapName = "B";
        map().bigNoteCount = 4;
        map().bigNotesAvailable = true;
        for (uint16_t k = 1; k <= 4; ++k) {
            readBigNote(k);
            for (size_t j = 1; j <= 6; ++j) {
                const size_t at = (k - 1) * 366 + (j - 1) * 61;
                std::string want;
                if (k <= 3 && at < size) {
                    const std::string text = "Record " + std::to_string(k) + " line " + std::to_string(j);
                    const size_t present = std::min(text.size(), size - at - 1);
                    want = text.substr(0, present) + std::string(text.size() - present, '\0');
                }
                // All reads share one buffer, so text left over from an earlier record would show
                // up here.
                EXPECT_EQ(BigNoteBuffer()[j].str(), want) << "record " << k << " line " << j;
            }
        }
    }
}

// --- splash picture ---------------------------------------------------------

class HostileSplashTest : public ::testing::Test {
protected:
    // Builds the whole surroundings by hand: machine, screen, graphics, heap and a drive in
    // memory. The adapter must be set before InitGraph, and RestoreCrtMode then goes back to text
    // mode, the state in which showSplash is called.
    void SetUp() override {
        installMachine(makeBareMachine());
        crt::resetCrt();
        graph::resetGraph();
        graph::setDetectedAdapter(graph::Adapter::VGA);
        dos::heap().reset(1'000'000);
        dos::reset();
        drive_ = std::make_shared<dos::MemoryDrive>();
        dos::mountDrive('C', drive_);
        GraphDriver() = graph::VGA;
        GraphMode() = graph::VGAHi;
        graph::InitGraph(GraphDriver(), GraphMode(), "");
        ASSERT_EQ(graph::GraphResult(), graph::grOk);
        graph::RestoreCrtMode();
    }
    void TearDown() override {
        crt::resetCrt();
        graph::resetGraph();
    }
    // Shows the splash from `file`; true when the picture was shown (time passed).
    bool splash(const std::string& file) {
        drive_->addFile("kormap.scr", file);
        // The count of heap blocks is taken before the call and compared after it, so a buffer
        // kept on any way out, early ones included, fails the test.
        const size_t blocks = dos::heap().blocks();
        const uint64_t start = machine().now();
        showSplash();
        EXPECT_FALSE(machine().video.graphics());
        EXPECT_EQ(dos::heap().blocks(), blocks) << "every buffer given back";
        // The machine's clock is the only sign used: it moves on when the picture is held on the
        // screen and stands still when the file is turned down.
        return machine().now() != start;
    }
    std::shared_ptr<dos::MemoryDrive> drive_;
};

TEST_F(HostileSplashTest, FileShorterThanItsBlocksShowsNothing) {
    const mapset::BuildResult made = mapset::buildMapSet("splash\nblock 1\nbox 0 0 20 20 2\n");
    ASSERT_TRUE(made.ok()) << made.error;
    const std::string good = made.files[0].bytes;
    ASSERT_EQ(good.size(), 29900u);
    // The whole file must be shown first; otherwise the refusals below could come from a setup
    // that never shows anything.
    EXPECT_TRUE(splash(good));
    // The sizes lie on and around the block borders: 15054, then 15054 + 4142 = 19196, then 19196
    // + 6870 = 26066. Even 29899, one byte short of the end, must show nothing.
    for (const size_t cut : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{15053}, size_t{15054},
                             size_t{15055}, size_t{19195}, size_t{19196}, size_t{26065}, size_t{26066},
                             size_t{29899}}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(splash(good.substr(0, cut)));
    }
    // Headers claiming images larger than their blocks.
    for (const std::array<uint8_t, 4> header : {std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF},
                                                 std::array<uint8_t, 4>{0xFF, 0x7F, 0, 0},
                                                 std::array<uint8_t, 4>{0, 0, 0xFF, 0x7F}}) {
        // The header is put on the first block, at 0, and on the last, at 26066, so the check has
        // to hold after earlier blocks were read without trouble.
        for (const size_t block : {size_t{0}, size_t{15054 + 4142 + 6870}}) {
            std::string bad = good;
            // Only four bytes change and the file keeps its full 29900, so its length alone cannot
            // give it away.
            for (size_t i = 0; i < 4; ++i) bad[block + i] = static_cast<char>(header[i]);
            SCOPED_TRACE(block);
            EXPECT_FALSE(splash(bad));
        }
    }
}

}  // namespace
}  // namespace kv::mapdata::test
