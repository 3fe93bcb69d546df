/*
 * Runs the map loader over map files built from text descriptions, or from altered bytes, and
 * checks what it leaves in the program. addFiles puts the files on the in-memory drive, loadMap
 * reads one into the global map, view and tables, and the tests look there, at loadFailed() and at
 * the collected box texts. readMap is also run into a separate document, to show that it gives the
 * same outcome without touching the program. State carries over between loads within a test, which
 * several tests use by loading OTHER first; loops that need a fresh start for each case call SetUp
 * and TearDown themselves.
 */
#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <sstream>

#include "loader_fixture.h"

namespace kv::mapdata::test {
namespace {

// A map with something in every field, fixed part and tail.
const std::string kWorld = R"(
map WORLD 6 4
grid 3
link north=NORTH south=SOUTH east=EAST west=WEST out=OUTER
editor 7
buttons 3 4
tile 5 name="Forest" fill=14 symbol=7 fillcolour=2 fgcolour=16
area 1 1 6 4 tile=1 fg=2 mod=3 road=0x21 river=0x12 border=0x05
cell 2 3 tile=5 link=ALPHA note="A ford"
cell 6 4 bignote=2 link=BRAVO
labels 7 -3
north 5
title "The World"
caption "Demo"
widths 3 3
bignotecount 2
defaulttile 9
bignotes WORLD
record 2 "The mill"
)";

// A second, different map, to tell what a refused load left behind.
const std::string kOther = R"(
map OTHER 3 2
grid 2
link north=UP
area 1 1 3 2 tile=7 fg=1 road=4
cell 3 2 note="Other note" link=OTHERLK
title "Other"
)";

// Everything a load can change, written out, so that "nothing changed" can be checked.
std::string snapshot(const MapData& map = kv::map()) {
    // The result is compared only with another snapshot, so the format is free. A field left out
    // here could change in a refused load without a test noticing.
    std::ostringstream o;
    o << map.width << "x" << map.height << " name=" << map.mapName << " grid=" << int(map.gridKind)
      << " links=" << int(map.linkCount) << " notes=" << map.noteCount << " title=" << map.title
      << " caption=" << map.caption << " key=" << map.keyFileName << " big=" << map.bigNoteCount << " edges=";
    for (const auto& e : map.edgeLinks) o << e.str() << ",";
    o << " tile5=" << map.tileKey[5].name.str() << " layers=";
    // Width and height can describe more locations than the layers hold: a load refused as too
    // large leaves its size behind, such as 21 x 20 = 420 against room for 400. The product is
    // taken in 32 bits and cut to the capacity, so the loop stays inside the layers.
    const uint32_t n = std::min<uint32_t>(uint32_t{map.width} * map.height, map.maxLocations);
    for (uint32_t i = 1; i <= n; ++i)
        o << int(map.tile[i]) << "/" << int(map.foreground[i]) << "/" << int(map.modifier[i]) << "/"
          << int(map.roads[i]) << "/" << int(map.rivers[i]) << "/" << int(map.borders[i]) << "/" << map.linkRef[i]
          << "/" << map.noteRef[i] << " ";
    for (int i = 1; i <= map.linkCount; ++i) o << map.linkNames[i].str() << ";";
    for (int i = 1; i <= map.noteCount; ++i) o << map.notes[i].str() << ";";
    return o.str();
}

// A map document with layers, tables and library tables of its own, and the
// program's capacities.
struct SeparateDocument {
    // The capacities are copied from the program's map, so a SeparateDocument must be made after
    // they are set. With equal limits readMap has to accept and refuse the same files as loadMap.
    SeparateDocument() {
        doc.maxLocations = map().maxLocations;
        doc.maxNoteEntries = map().maxNoteEntries;
        doc.maxLinkEntries = map().maxLinkEntries;
        // One more than the capacity, since locations, notes and links count from 1 and element 0
        // stays unused.
        const size_t n = size_t{doc.maxLocations} + 1;
        for (auto& layer : layers) layer.assign(n, 0);
        for (auto& r : refs) r.assign(n, 0);
        notes.resize(size_t{doc.maxNoteEntries} + 1);
        links.resize(size_t{doc.maxLinkEntries} + 1);
        // The document only points into the vectors of this object. They must not be resized after
        // this, and a copied SeparateDocument would still point into the one it was copied from.
        doc.tile = layers[0].data();
        doc.foreground = layers[1].data();
        doc.modifier = layers[2].data();
        doc.roads = layers[3].data();
        doc.rivers = layers[4].data();
        doc.borders = layers[5].data();
        doc.linkRef = refs[0].data();
        doc.noteRef = refs[1].data();
        doc.notes = notes.data();
        doc.linkNames = links.data();
        // Symbols and fill patterns get tables of their own as well, so that libraries read for
        // this document do not land in the program's tables. tablesOfTheProgram() is compared
        // before and after to check that.
        doc.symbols = &symbols;
        doc.fills = fills.data();
    }
    MapData doc;
    std::vector<uint8_t> layers[6];
    std::vector<uint16_t> refs[2];
    std::vector<PString<60>> notes;
    std::vector<PString<8>> links;
    ForegroundTable symbols;
    std::array<FillPattern, kLastUserFill + 1> fills{};
};

// Copies the bytes of both global tables into one string, so a single comparison finds a change in
// any symbol or fill pattern.
std::string tablesOfTheProgram() {
    return std::string(reinterpret_cast<const char*>(&ForegroundSet()), sizeof ForegroundSet()) +
           std::string(reinterpret_cast<const char*>(FillPatternSet().data()), sizeof FillPatternSet());
}

// The raw bytes of a string field, length byte first.
template <size_t N>
std::string raw(const PString<N>& s) {
    // Unlike str(), this also shows the places behind the current length, where bytes of an
    // earlier, longer text could remain.
    return std::string(1, static_cast<char>(s.length)) + std::string(s.chars.data(), N);
}
template <size_t N>
std::string field(const std::string& text) {
    PString<N> s;
    s.set(text);
    return raw(s);
}

// Gives these tests a suite name of their own. The case tables take a MapLoaderTest& and call
// addFiles and drive from lambdas outside the class, which is why the base class keeps those
// public.
class MapLoaderTest : public LoaderTest {};

// kWorld also describes a big notes file, so the load finds one beside the map: no message appears
// and bigNotesAvailable ends up true. It names no key file, hence "DEFAULT" below.
TEST_F(MapLoaderTest, LoadsEveryFieldOfACompleteFile) {
    addFiles(kWorld);
    loadMap("WORLD.KOM");
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(loadFailed());
    EXPECT_EQ(map().mapName, "WORLD");
    EXPECT_EQ(map().width, 6);
    EXPECT_EQ(map().height, 4);
    EXPECT_EQ(map().gridKind, 3);
    const char* edges[5] = {"NORTH", "SOUTH", "EAST", "WEST", "OUTER"};
    for (int d = 0; d < 5; ++d) EXPECT_EQ(map().edgeLinks[d].str(), edges[d]);
    EXPECT_EQ(map().editorFlag, 7);
    EXPECT_EQ(map().leftTile, 3);
    EXPECT_EQ(map().rightTile, 4);
    const TileDefinition& forest = map().tileKey[5];
    EXPECT_EQ(forest.name.str(), "Forest");
    EXPECT_EQ(forest.fillPattern, 14);
    EXPECT_EQ(forest.foregroundSymbol, 7);
    EXPECT_EQ(forest.fillColour, 2);
    EXPECT_EQ(forest.foregroundColour, 16);

    // Location order: row by row, element 1 first.
    const int ford = locationIndex(2, 3), mill = locationIndex(6, 4);
    // At width 6, (2,3) is 2 * 6 + 2 = 14 and (6,4) is 3 * 6 + 6 = 24, the last location. The
    // ford's reference 1 points into the note table; the mill's 32002 is 32000 plus big note
    // number 2, which is why noteCount is only 1.
    EXPECT_EQ(ford, 14);
    EXPECT_EQ(map().tile[ford], 5);
    EXPECT_EQ(map().linkRef[ford], 1);
    EXPECT_EQ(map().noteRef[ford], 1);
    EXPECT_EQ(map().noteRef[mill], 32002);
    EXPECT_EQ(map().linkRef[mill], 2);
    EXPECT_EQ(map().tile[1], 1);
    EXPECT_EQ(map().foreground[1], 2);
    EXPECT_EQ(map().modifier[24], 3);
    EXPECT_EQ(map().roads[24], 0x21);
    EXPECT_EQ(map().rivers[1], 0x12);
    EXPECT_EQ(map().borders[1], 0x05);
    EXPECT_EQ(map().linkCount, 2);
    EXPECT_EQ(map().linkNames[1].str(), "ALPHA");
    EXPECT_EQ(map().linkNames[2].str(), "BRAVO");
    EXPECT_EQ(map().noteCount, 1);
    EXPECT_EQ(map().notes[1].str(), "A ford");

    EXPECT_EQ(map().labelOffsetX, 7);
    EXPECT_EQ(map().labelOffsetY, -3);
    EXPECT_EQ(map().northDirection, 5);
    EXPECT_EQ(map().keyFileName, "DEFAULT");
    EXPECT_EQ(map().title, "The World");
    EXPECT_EQ(map().caption, "Demo");
    EXPECT_EQ(map().bigNoteCount, 2);
    EXPECT_EQ(map().defaultTile, 9);
    EXPECT_TRUE(map().bigNotesAvailable);

    // The view is fitted, and the loader's flags are as a completed load leaves them.
    EXPECT_EQ(view().originColumn, 1);
    EXPECT_EQ(view().originRow, 1);
    EXPECT_GE(view().magnificationX, 2);
    EXPECT_TRUE(view().notesOn);
    EXPECT_TRUE(reportOversize());
    EXPECT_FALSE(map().changed);
}

// Each row of what a caller relies on after loadMap.
struct OutcomeCase {
    // Three results have to be told apart. A file that is missing or cannot be opened leaves the
    // map alone and loadFailed() false. A damaged file also leaves the map alone but sets
    // loadFailed(). A file over a capacity sets it too and empties the map name, because part of
    // the old map may be overwritten by then.
    const char* name;
    std::function<void(MapLoaderTest&)> arrange;  // puts files on the drive; OTHER is loaded before
    std::string fileName;
    std::string mapName;  // "=" for "the previous map stays untouched"
    bool failed;
    std::string message;  // "" = none
    MapReadOutcome outcome;  // what the reader alone says
};

TEST_F(MapLoaderTest, OutcomeOfEveryKindOfFile) {
    const std::vector<OutcomeCase> cases = {
        {"loaded", [](MapLoaderTest& t) { t.addFiles(kWorld); }, "WORLD.KOM", "WORLD", false, "", MapReadOutcome::Loaded},
        {"path kept, cut before its first dot", [](MapLoaderTest& t) { t.addFiles(kWorld, "MAPS/"); },
         "C:\\MAPS\\WORLD.KOM", "C:\\MAPS\\WORLD", false, "", MapReadOutcome::Loaded},
        {"file missing", [](MapLoaderTest&) {}, "NOPE.KOM", "=", false,
         "Unable to load file NOPE.KOM File does not exist", MapReadOutcome::Missing},
        {"directory missing", [](MapLoaderTest&) {}, "C:\\NODIR\\NOPE.KOM", "=", false,
         "Unable to load file C:\\NODIR\\NOPE.KOM File does not exist", MapReadOutcome::Missing},
        {"cannot be opened otherwise", [](MapLoaderTest& t) { t.drive->addDir("DIR.KOM"); }, "DIR.KOM", "=", false,
         "", MapReadOutcome::NotOpened},
        {"too large", [](MapLoaderTest& t) { t.addFiles("map BIG 20 20\nsize 20 21\n"); }, "BIG.KOM", "", true,
         "This file is too large to fit the system", MapReadOutcome::Refused},
        {"too many links",
         [](MapLoaderTest& t) { t.addFiles("map L 2 2\nlinkname A B C D E F G H I J K\nnote \"n\"\n"); }, "L.KOM", "",
         true, "This map has too many links. Rerun the programme with the /L option set to at least 11", MapReadOutcome::Refused},
        {"too many notes",
         [](MapLoaderTest& t) {
             // 21 notes are one more than the fixture's kNotes of 20. The other limits are passed
             // as closely: 20 x 21 = 420 locations against 400, and 11 links against 10.
             std::string d = "map N 2 2\nlinkname A\n";
             for (int i = 0; i < 21; ++i) d += "note \"x\"\n";
             t.addFiles(d);
         },
         "N.KOM", "", true, "This map has too many notes. Rerun the programme with the /N option set to at least 21", MapReadOutcome::Refused},
        {"no locations", [](MapLoaderTest& t) { t.addFiles("map Z 1 1\nsize 0 9\n"); }, "Z.KOM", "=", true,
         "The map file Z.KOM has no locations\xFEIt is damaged and has not been loaded", MapReadOutcome::Refused},
        {"ends inside its fixed part", [](MapLoaderTest& t) { t.addFiles("map S 3 3\nend rivers\n"); }, "S.KOM", "=",
         true, "The map file S.KOM ends too soon\xFEIt is damaged and has not been loaded", MapReadOutcome::Refused},
        {"negative note count", [](MapLoaderTest& t) { t.addFiles("map M 3 3\nnote \"a\"\ncount notes=-1\n"); },
         "M.KOM", "=", true, "The map file M.KOM has a negative note count\xFEIt is damaged and has not been loaded", MapReadOutcome::Refused},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once and will run TearDown once more after the loop,
        // so both must stand being repeated. Without the call here, flags and files of one case
        // would reach the next.
        SetUp();
        addFiles(kOther);
        loadMap("OTHER.KOM");
        ASSERT_EQ(map().mapName, "OTHER");
        // OTHER is loaded first so that there is something to lose: on an empty map, a refused
        // load that cleared the fields would look the same as one that left them alone.
        const std::string before = snapshot();
        c.arrange(*this);
        messages().clear();
        loadMap(c.fileName);
        if (c.mapName == "=") {
            EXPECT_EQ(snapshot(), before);
        } else {
            EXPECT_EQ(map().mapName, c.mapName);
        }
        EXPECT_EQ(loadFailed(), c.failed);
        // The box shows a message split into two lines, so the expected text goes through boxed()
        // first. The reader returns its message unsplit and is compared with the plain text
        // further down.
        EXPECT_EQ(messages(), c.message.empty() ? std::vector<std::string>{} : std::vector{boxed(c.message)});

        // The reader alone, into a document of its own: the same outcome in
        // its result, no box, and the program's map, view and tables as they were.
        SeparateDocument other;
        // Taken after loadMap, so it holds whatever that load left, be it a new map, the old one
        // or a partly overwritten one. readMap must not alter it in any of these cases.
        const std::string program = snapshot(), tables = tablesOfTheProgram();
        const ViewState viewBefore = view();
        messages().clear();
        const MapReadResult read = readMap(other.doc, c.fileName, true);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.messages, c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
        if (read.loaded()) {
            EXPECT_EQ(other.doc.mapName, c.mapName);
        }
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(snapshot(), program);
        EXPECT_EQ(tablesOfTheProgram(), tables);
        EXPECT_TRUE(view() == viewBefore);
        TearDown();
    }
}

// What a refusal for a count overwrites, and what it leaves alone.
TEST_F(MapLoaderTest, CountRefusalsOverwriteOnlyWhatWasReadBeforeTheCount) {
    // The order of the file decides what a refusal overwrites: size, grid, tiles and link
    // references, link count, link names, note references, note count, notes, and later the roads.
    // Each file gives new values on both sides of the count that stops it, so the old values of
    // OTHER show where reading ended.
    addFiles(kOther);
    addFiles("map BIG 20 20\nsize 21 20\n");
    addFiles("map L 2 2\ngrid 4\narea 1 1 2 2 tile=9 road=8\nlinkname A B C D E F G H I J K\n");
    addFiles("map N 2 2\ngrid 5\narea 1 1 2 2 tile=8 road=6 noteref=1\nlinkname NEWLINK\ncount notes=21\n");

    loadMap("OTHER.KOM");
    loadMap("BIG.KOM");
    EXPECT_EQ(map().width, 21);
    EXPECT_EQ(map().height, 20);
    EXPECT_EQ(map().gridKind, 2) << "nothing after the size is read";

    // OTHER has to be loaded again, since the refused load before has spoilt parts of it. It fills
    // six locations, so element 4 holds tile 7 and road 4 before the 2 x 2 map L writes its own
    // first four.
    loadMap("OTHER.KOM");
    loadMap("L.KOM");
    EXPECT_EQ(map().gridKind, 4);
    EXPECT_EQ(map().tile[4], 9) << "layers up to the link references are read";
    EXPECT_EQ(map().roads[4], 4) << "layers after the count are not";
    EXPECT_EQ(map().linkCount, 1) << "the count is not kept, so it still fits the table";
    EXPECT_EQ(map().linkNames[1].str(), "OTHERLK");

    loadMap("OTHER.KOM");
    loadMap("N.KOM");
    EXPECT_EQ(map().gridKind, 5);
    EXPECT_EQ(map().tile[4], 8);
    // OTHER's only note is at (3,2), which is element 6, so element 4 had no reference before. The
    // 1 found here can only come from N.KOM, whose note references are read before the note count
    // stops it.
    EXPECT_EQ(map().noteRef[4], 1);
    EXPECT_EQ(map().linkNames[1].str(), "NEWLINK") << "the link table is read before the note count";
    EXPECT_EQ(map().noteCount, 1);
    EXPECT_EQ(map().notes[1].str(), "Other note");
    EXPECT_EQ(map().roads[4], 4);
    EXPECT_EQ(map().mapName, "");
}

TEST_F(MapLoaderTest, TooLargeIsReportedOnlyWhenAsked) {
    addFiles("map BIG 20 21\n");
    // The flag only silences the message: the file is refused and loadFailed() set all the same.
    // It stays false through the refusal, so a caller that clears it need not clear it again until
    // a load has completed.
    reportOversize() = false;
    loadMap("BIG.KOM");
    EXPECT_TRUE(loadFailed());
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(reportOversize()) << "only a completed load sets it again";
    addFiles(kOther);
    loadMap("OTHER.KOM");
    EXPECT_TRUE(reportOversize());
}

// Capacity met exactly loads; one more is refused.
TEST_F(MapLoaderTest, CapacitiesExactlyMetAndOneOver) {
    auto notes = [](int count) {
        std::string d = "map N 2 2\n";
        for (int i = 0; i < count; ++i) d += "note \"n" + std::to_string(i) + "\"\n";
        return d;
    };
    auto links = [](int count) {
        std::string d = "map L 2 2\n";
        for (int i = 0; i < count; ++i) d += "linkname L" + std::to_string(i) + "\n";
        return d;
    };
    struct Case {
        const char* name;
        std::string description;
        bool loads;
    };
    // 65535 * 65535 is 4,294,836,225, which just fits 32 unsigned bits. Its low 16 bits are 1, so
    // a product kept in 16 bits would pass as a map of one location, and a signed 32-bit one would
    // be negative and seem to fit.
    const std::vector<Case> cases = {
        {"400 locations", "map N 20 20\n", true},
        {"401 locations", "map N 401 1\n", false},
        {"65536 x 65536 does not overflow", "map N 1 1\nsize 65535 65535\n", false},
        {"20 notes", notes(20), true},
        {"21 notes", notes(21), false},
        {"10 links", links(10), true},
        {"11 links", links(11), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        addFiles(c.description);
        const std::string file = mapset::buildMapSet(c.description).files[0].name;
        loadMap(file);
        EXPECT_EQ(!map().mapName.empty(), c.loads);
        EXPECT_EQ(loadFailed(), !c.loads);
        TearDown();
    }
}

// The tail: every field the file holds in full is taken, the rest default.
TEST_F(MapLoaderTest, TailCutAfterEachField) {
    // Each value here differs from the default for its field, so a field that was read and one
    // that was left out cannot be confused. That matters when fields are added to the tail: give
    // them a value other than their default.
    const std::string d = R"(
map WORLD 2 2
link out=OUTER
labels 7 -3
north 5
keyfile TERR
filllib FILLS
fglib SYMS
title "The World"
caption "Demo"
widths 3 3
bignotecount 2
defaulttile 9
)";
    // Once the cut lies behind bignotecount the map asks for big notes. Without this file the load
    // would show a message, and the check for no messages would fail.
    addFiles("bignotes WORLD\nrecords 2\n");
    // A preference of 1 or 2 would replace the stored widths by 3 or 1, as
    // PreferencesOverrideTheFile shows; 0 lets the file decide.
    roadWidthPreference() = riverWidthPreference() = 0;  // so the file's widths show
    const std::vector<std::string>& fields = mapset::mapFieldNames();
    const size_t first = std::find(fields.begin(), fields.end(), "modifiers") - fields.begin();
    // The cuts begin after the modifiers, the earliest point at which a file still loads with the
    // whole tail missing. A file ending after the rivers, before that point, is refused as
    // damaged.
    for (size_t cut = first; cut < fields.size(); ++cut) {
        // Cut after the field, and cut one byte into the next one: both leave the next field missing.
        const int64_t end = mapset::mapFieldEnd(d, "WORLD", fields[cut]);
        // The size in bytes of the following field, taken as the distance between two field ends;
        // 0 behind the last field, which has no successor.
        const int64_t next = cut + 1 < fields.size() ? mapset::mapFieldEnd(d, "WORLD", fields[cut + 1]) - end : 0;
        for (int into : {0, 1}) {
            // One byte further would complete a field of a single byte, and behind the last field
            // there is nothing to cut into. Either way the next field would not be partly missing,
            // so that round is left out.
            if (into >= next && into > 0) continue;
            SCOPED_TRACE("end " + fields[cut] + " +" + std::to_string(into));
            messages().clear();
            addFiles(d + "end " + fields[cut] + " " + std::to_string(into) + "\n");
            loadMap("WORLD.KOM");
            ASSERT_EQ(map().mapName, "WORLD");
            // A field counts as present when its place in the file order is not behind the cut.
            // With the cut at "title", for example, has("keyfile") is true and has("caption") is
            // false.
            auto has = [&](const char* f) {
                return static_cast<size_t>(std::find(fields.begin(), fields.end(), f) - fields.begin()) <= cut;
            };
            EXPECT_EQ(map().edgeLinks[Out].str(), has("outlink") ? "OUTER" : "");
            EXPECT_EQ(map().labelOffsetX, has("labelx") ? 7 : 0);
            EXPECT_EQ(map().labelOffsetY, has("labely") ? -3 : 0);
            EXPECT_EQ(map().northDirection, has("northdir") ? 5 : 1);
            EXPECT_EQ(map().keyFileName, has("keyfile") ? "TERR" : "DEFAULT");
            // The loader's default for both library names is "DEFAULT", while resetMap sets
            // "KORMAP". A short file must therefore not simply keep what a reset left in these
            // fields.
            EXPECT_EQ(map().fillLibraryName, has("filllib") ? "FILLS" : "DEFAULT");
            EXPECT_EQ(map().foregroundLibraryName, has("fglib") ? "SYMS" : "DEFAULT");
            EXPECT_EQ(map().title, has("title") ? "The World" : "WORLD");
            EXPECT_EQ(map().caption, has("caption") ? "Demo" : "Undefined");
            EXPECT_EQ(map().roadWidth, has("roadwidth") ? 3 : 1);
            EXPECT_EQ(map().riverWidth, has("riverwidth") ? 3 : 1);
            EXPECT_EQ(map().bigNoteCount, has("bignotecount") ? 2 : 0);
            EXPECT_EQ(map().defaultTile, has("defaulttile") ? 9 : 0);
            EXPECT_TRUE(messages().empty());
        }
    }
}

TEST_F(MapLoaderTest, TitleDefaultIsTheBareFileName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\MAPS\\NORTH.KOM", "NORTH"},
        {"MAPS\\NORTH.KOM", "NORTH"},
        {"C:NORTH.KOM", "NORTH"},
    };
    // The file ends behind the modifiers, so no title is stored and the default shows. One copy
    // lies in MAPS and one in the root, the current directory, which is where the drive-relative
    // "C:NORTH.KOM" leads.
    addFiles("map NORTH 1 1\nend modifiers\n", "MAPS/");
    addFiles("map NORTH 1 1\nend modifiers\n");
    for (const auto& [file, title] : cases) {
        SCOPED_TRACE(file);
        loadMap(file);
        EXPECT_EQ(map().title, title);
    }
}

// The link and note blocks lose their final bytes, as the editor stores them.
TEST_F(MapLoaderTest, LinkAndNoteBlocksLoseTheirFinalBytes) {
    const std::string note60(60, 'n'), note59(59, 'm');
    addFiles("map THREE 1 1\nlinkname ALPHA123 BRAVO456 CHARLIE7\n");
    addFiles("map ONE 1 1\nlinkname ABCDEFGH\nnote \"" + note60 + "\"\n");
    addFiles("map SHORT 1 1\nnote \"" + note59 + "\"\nnote \"" + note59 + "\"\n");
    // Loaded first, so that the places the shorter blocks do not cover hold something.
    addFiles("map FULL 1 1\nlinkname ZZZZZZZZ ZZZZZZZZ ZZZZZZZZ ZZZZZZZZ\nnote \"" + std::string(60, 'z') +
             "\"\nnote \"" + std::string(60, 'z') + "\"\n");

    // In memory a link name takes 9 bytes and a note 61, length byte included, but the file stores
    // only 8 and 60 for each. The entries are packed, so the shortfall gathers at the end of the
    // block: three links fill 27 bytes, 24 are stored, and the last three characters of the third
    // are lost.
    loadMap("FULL.KOM");
    loadMap("THREE.KOM");
    ASSERT_EQ(map().linkCount, 3);
    EXPECT_EQ(raw(map().linkNames[1]), field<8>("ALPHA123"));
    EXPECT_EQ(raw(map().linkNames[2]), field<8>("BRAVO456"));
    // The lost places must read as zero. FULL put Z in them just before, so a loader that merely
    // skipped them would leave "CHARLZZZ" here.
    EXPECT_EQ(raw(map().linkNames[3]), std::string("\x08" "CHARL\0\0\0", 9)) << "bytes 24 to 26 of the layout";

    loadMap("FULL.KOM");
    loadMap("ONE.KOM");
    // With one entry the block is one byte short: the eighth character of the link and the
    // sixtieth of the note are gone, while the length bytes still say 8 and 60 (0x3C).
    EXPECT_EQ(raw(map().linkNames[1]), std::string("\x08" "ABCDEFG\0", 9));
    EXPECT_EQ(raw(map().notes[1]), std::string(1, '\x3C') + note60.substr(0, 59) + std::string(1, '\0'));

    loadMap("SHORT.KOM");
    EXPECT_EQ(map().notes[1].str(), note59);
    // Two notes take 122 bytes in memory and 120 in the file, so the second loses places 59 and
    // 60. Its text is 59 long, so just its last character turns to zero; the first note is whole.
    EXPECT_EQ(map().notes[2].str(), note59.substr(0, 58) + std::string(1, '\0'))
        << "the second note's last place is its final byte";
}

// A length byte beyond the field's places never reaches past it.
TEST_F(MapLoaderTest, LengthBytesAreKeptWithinTheirFields) {
    const std::string d = "map H 1 1\nlink north=N\ntile 3 name=\"T\"\nlinkname L\nnote \"x\"\ncell 1 1 noteref=1\n";
    const mapset::BuildResult r = mapset::buildMapSet(d);
    std::string bytes = r.files[0].bytes;
    bytes[5] = static_cast<char>(200);                      // north link
    // Key entries are 20 bytes each, starting with tile 0 at 44, so tile 3 begins at 104. The 101
    // entries end at 44 + 2020 = 2064, where the layers start.
    bytes[44 + 3 * 20] = static_cast<char>(255);            // tile 3's name
    // The single location takes 4 bytes here: tile, foreground and a two-byte link reference. The
    // link count is one byte at 2068, so link 1 begins at 2069 with its length.
    bytes[2064 + 4 + 1] = static_cast<char>(99);            // link 1
    // Behind the 8 stored bytes of the link come one note reference and the note count, two bytes
    // each, which puts the length of note 1 at 2081. The value 61 is one more than the field has
    // places.
    bytes[2064 + 4 + 1 + 8 + 2 + 2] = static_cast<char>(61);  // note 1
    addRaw("H.KOM", bytes);
    loadMap("H.KOM");
    ASSERT_EQ(map().mapName, "H");
    EXPECT_EQ(map().edgeLinks[North].length, 8);
    EXPECT_EQ(map().tileKey[3].name.length, 15);
    EXPECT_EQ(map().linkNames[1].length, 8);
    EXPECT_EQ(map().notes[1].length, 60);
}

TEST_F(MapLoaderTest, ReferenceCheckDropsWhatTheMapDoesNotHave) {
    addFiles(R"(
map REFS 9 1
note "one"
note ""
note "three"
linkname A B
cell 1 1 noteref=5
cell 2 1 noteref=32005
cell 3 1 noteref=2
cell 4 1 noteref=3 linkref=2
cell 5 1 noteref=31999 linkref=3
cell 6 1 noteref=32000 tile=100
cell 7 1 tile=101
cell 8 1 tile=255 linkref=65535 noteref=65535
defaulttile 101
)");
    loadMap("REFS.KOM");
    ASSERT_EQ(map().mapName, "REFS");
    // There are three notes, the second one empty, and two links. References 5 and 31999 lie
    // beyond the note table and 2 names the empty note, so they become 0. From 32000 upwards a
    // reference means a big note and is kept unchecked, even 65535 in a map whose big note count
    // is 0. Link reference 3 is one too many and goes; tile 100 is the highest in the key, so 101
    // and 255 become 0.
    const std::vector<uint16_t> notes = {0, 32005, 0, 3, 0, 32000, 0, 65535, 0};
    const std::vector<uint16_t> links = {0, 0, 0, 2, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> tiles = {0, 0, 0, 0, 0, 100, 0, 0, 0};
    for (int x = 1; x <= 9; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(map().noteRef[x], notes[x - 1]);
        EXPECT_EQ(map().linkRef[x], links[x - 1]);
        EXPECT_EQ(map().tile[x], tiles[x - 1]);
    }
    EXPECT_EQ(map().defaultTile, 0) << "the key has no tile 101";
}

TEST_F(MapLoaderTest, PreferencesOverrideTheFile) {
    // For notes, big notes and widths, 1 means on or wide, 2 off or narrow, and 0 not given. Mono
    // uses 1 for on and 2 for off. Without a preference the widths come from the file, while big
    // notes and mono keep what the view had.
    struct Case {
        const char* name;
        uint8_t notes, big, road, river, mono;
        bool notesOn, bigOn;
        uint8_t roadWidth, riverWidth;
        bool monoOn;
    };
    // The map stores widths 3 and 1; the view starts with big notes on and mono off.
    const std::vector<Case> cases = {
        {"defaults: on and wide", 1, 1, 1, 1, 0, true, true, 3, 3, false},
        {"all off and narrow", 2, 2, 2, 2, 1, false, false, 1, 1, true},
        {"none given", 0, 0, 0, 0, 0, true, true, 3, 1, false},
        {"mono off", 0, 0, 0, 0, 2, true, true, 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        addFiles("map P 1 1\nwidths 3 1\n");
        notesPreference() = c.notes;
        bigNotesPreference() = c.big;
        roadWidthPreference() = c.road;
        riverWidthPreference() = c.river;
        monoPreference() = c.mono;
        // For "mono off" the view starts with mono on, otherwise a preference of 2 that did
        // nothing would pass.
        view().monoMode = c.mono == 2;
        // Starting from the opposite value proves that the load itself writes the flag. It does so
        // without a preference too: notes go from off to on in that case.
        view().notesOn = !c.notesOn;
        loadMap("P.KOM");
        EXPECT_EQ(view().notesOn, c.notesOn);
        EXPECT_EQ(view().bigNotesOn, c.bigOn);
        EXPECT_EQ(map().roadWidth, c.roadWidth);
        EXPECT_EQ(map().riverWidth, c.riverWidth);
        EXPECT_EQ(view().monoMode, c.monoOn);
        TearDown();
    }
}

TEST_F(MapLoaderTest, BigNotesFileIsLookedForBesideTheMap) {
    addFiles("map B 1 1\nbignotecount 3\n", "MAPS/");
    addFiles("map Z 1 1\n", "MAPS/");
    loadMap("C:\\MAPS\\B.KOM");
    EXPECT_FALSE(map().bigNotesAvailable);
    EXPECT_EQ(messages(), std::vector{boxed("The .KON file cannot be found. Big notes are disabled")});
    EXPECT_EQ(map().mapName, "C:\\MAPS\\B") << "the map loads all the same";

    loadMap("C:\\MAPS\\Z.KOM");
    EXPECT_FALSE(map().bigNotesAvailable) << "a map without big notes leaves the flag";

    // The same map loads again with the file now in C:\MAPS, while the current directory is still
    // the root. Finding it shows that the search follows the map's own path.
    addFiles("bignotes B\nrecords 3\n", "MAPS/");
    messages().clear();
    loadMap("C:\\MAPS\\B.KOM");
    EXPECT_TRUE(map().bigNotesAvailable);
    EXPECT_TRUE(messages().empty());
}

TEST_F(MapLoaderTest, KeyFileAndLibrariesTheMapNames) {
    addFiles("key DEFAULT\ntile 5 name=\"Keyed\"\n");
    addFiles("symbols SYMS\nsymbol 1\nline 1 2 3 4 colour=4\n");
    struct Case {
        const char* name;
        std::string tail;
        std::string tile5;
        uint8_t symbol1;  // first byte of symbol 1's first slot
        bool keyMissing = false;  // what the reader's result says of the key file
    };
    const uint8_t builtIn = builtInSymbols()[0].slots[0].kindAndColour;
    const std::vector<Case> cases = {
        {"no tail: the map's own key, built-in symbols", "end modifiers\n", "Own", builtIn},
        {"DEFAULT reads no key file", "keyfile DEFAULT\n", "Own", builtIn},
        {"only exactly DEFAULT: default is searched", "keyfile default\n", "Keyed", builtIn},
        {"a key file found nowhere keeps the map's key", "keyfile TERRAIN\n", "Own", builtIn, true},
        {"the library the map names", "fglib SYMS\n", "Own", 0x14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases here share one program, without SetUp in between. Emptying the table means the
        // built-in symbol can only be there because this load put it there.
        ForegroundSet() = ForegroundTable{};
        addFiles("map K 1 1\ntile 5 name=\"Own\"\n" + c.tail);
        loadMap("K.KOM");
        ASSERT_EQ(map().mapName, "K");
        EXPECT_EQ(map().tileKey[5].name.str(), c.tile5);
        EXPECT_EQ(ForegroundSet().symbol(1).slot(1).kindAndColour, c.symbol1);
        // A key file that cannot be found is no reason to refuse the map: the reader sets
        // keyFileMissing, adds no message and keeps the key stored in the map.
        SeparateDocument other;
        const MapReadResult read = readMap(other.doc, "K.KOM", true);
        EXPECT_EQ(read.keyFileMissing, c.keyMissing);
        EXPECT_TRUE(read.messages.empty());  // the program itself says nothing of it
    }
}

// The "Load File" action: the chosen name is cut before its first "." and ".kom" put back.
TEST_F(MapLoaderTest, LoadFileActionLoadsTheChosenMap) {
    struct Case {
        const char* name;
        std::string files;
        std::string keys;  // typed into the picker; "\r" Enter, "\x1b" Esc
        std::string mapName;
    };
    // "A.B.KOM" becomes "A" and then A.KOM, so the map A is loaded although no file has the typed
    // name. Esc leaves the program without a map, which is not a failed load.
    const std::vector<Case> cases = {
        {"MAP.KOM chosen from the list", "map MAP 2 2\n", "\r", "C:\\MAP"},
        {"a typed name with a second dot", "map MAP 2 2\nmap A 3 1\n", "A.B.KOM\r", "C:\\A"},
        {"cancelled", "map MAP 2 2\n", "\x1b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        addFiles(c.files);
        // The keys are queued beforehand because loadFileAction returns only after the picker has
        // finished, so nothing can be typed while it runs.
        for (char k : c.keys) machine().pushKey(biosKey(0, static_cast<uint8_t>(k)));
        loadFileAction();
        EXPECT_EQ(map().mapName, c.mapName);
        EXPECT_FALSE(loadFailed());
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(BoxShownFlag(), 0) << "the please-wait box is gone";
        TearDown();
    }
}

// Files of any content: the loader never reads or writes outside its tables,
// and whatever it accepts keeps every invariant of a loaded map.
TEST_F(MapLoaderTest, RandomAndDamagedFilesAreHandled) {
    // The fixed seed gives the same files on every run, so a failing round can be repeated. Adding
    // or removing a call to rng() changes all files that follow it.
    std::mt19937 rng(20240611);
    // The argument must not be 0, since it is a divisor. The result runs from 0 to n - 1, hence
    // the + 1 at the calls that want to include the upper end.
    auto below = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    const mapset::BuildResult made = mapset::buildMapSet(
        "map R 6 4\narea 1 1 6 4 tile=3 noteref=2 linkref=3\ncell 1 1 note=\"first\"\nnote \"second\"\n"
        "linkname X Y Z\nkeyfile KEY\nbignotecount 3\n");
    ASSERT_TRUE(made.ok()) << made.error;
    const std::string good = made.files[0].bytes;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        switch (round % 3) {
        case 0:  // a good file cut anywhere
            bytes = good.substr(0, below(static_cast<uint32_t>(good.size()) + 1));
            break;
        case 1:  // a good file with a few bytes changed, often in the counts
            bytes = good;
            for (uint32_t k = below(6) + 1; k > 0; --k) {
                // 2064 + 4 * 24 = 2160 is the link count: it follows the fixed part and the tile,
                // foreground and two-byte link reference of 24 locations. About a third of the
                // changes go into the 60 bytes from there, as few would hit that spot by chance in
                // a file of this length.
                const uint32_t at = below(3) == 0 ? 2064 + 4 * 24 + below(60) : below(static_cast<uint32_t>(bytes.size()));
                bytes[at] = static_cast<char>(rng());
            }
            break;
        default: {  // noise behind a small size
            bytes.resize(below(4000));
            for (char& b : bytes) b = static_cast<char>(rng());
            if (bytes.size() >= 4) {
                // Width and height are stored low byte first, so clearing the high bytes keeps
                // both below 30. Pure noise would nearly always be refused for its size; this way
                // the product runs from 0 to 841, on both sides of the 400 allowed, and more files
                // get past the size check.
                bytes[0] = static_cast<char>(below(30));
                bytes[1] = 0;
                bytes[2] = static_cast<char>(below(30));
                bytes[3] = 0;
            }
        }
        }
        addRaw("R.KOM", bytes);
        loadMap("R.KOM");
        // The counts are checked after refused files too. The program is not restarted between
        // rounds, so a refusal that left a count beyond its table would harm whatever uses the map
        // next.
        EXPECT_LE(map().linkCount, map().maxLinkEntries);
        EXPECT_GE(map().noteCount, 0);
        EXPECT_LE(map().noteCount, static_cast<int16_t>(map().maxNoteEntries));
        // A name means there is a loaded map, either from this round or an earlier one that a
        // damaged file left untouched. Both must keep the rules below; a refusal for a capacity
        // empties the name and is left out.
        if (!map().mapName.empty()) {
            const uint32_t n = uint32_t{map().width} * map().height;
            ASSERT_LE(n, map().maxLocations);
            ASSERT_GT(n, 0u);
            for (uint32_t i = 1; i <= n; ++i) {
                ASSERT_LE(map().tile[i], 100);
                ASSERT_LE(map().linkRef[i], map().linkCount);
                const uint16_t r = map().noteRef[i];
                // Only numbers from 1 to 31999 point into the note table. Those left after a load
                // must name an existing note with text, so code that shows notes can use them as
                // an index directly.
                if (r != 0 && r < 32000) {
                    ASSERT_LE(r, map().noteCount);
                    ASSERT_GT(map().notes[r].length, 0);
                }
            }
            // No result is checked: the call has to cope with an arbitrary 16-bit number, whatever
            // big note count the damaged file brought in.
            readBigNote(static_cast<uint16_t>(rng()));
        }
    }
}

}  // namespace
}  // namespace kv::mapdata::test
