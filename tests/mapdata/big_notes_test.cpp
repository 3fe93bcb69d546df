/*
 * Checks that readBigNote puts one record of a map's .kon file into BigNoteBuffer, or six empty
 * lines when there is nothing to read. makeNotes builds a file and points the map at it, the test
 * itself puts the bytes on the drive or holds them back, and lines() reads the buffer for
 * comparison with note(k). A record is six lines of 61 bytes, 366 in all, and numbers start at 1,
 * so record k starts at byte (k - 1) * 366.
 */
#include "loader_fixture.h"

namespace kv::mapdata::test {
namespace {

class BigNotesTest : public LoaderTest {
protected:
    // Big notes 1..count of C:\MAPS\W.kon, record k holding "k.1", "k.2", ...
    // "k.6" when k is in `full`, and only "k.1" otherwise.
    std::string makeNotes(int count, std::initializer_list<int> full) {
        // Records not named in `full` get no line here, yet `count` still reserves their place in
        // the file.
        std::string d = "bignotes W\nrecords " + std::to_string(count) + "\n";
        for (int k : full) {
            d += "record " + std::to_string(k);
            for (int l = 1; l <= 6; ++l) d += " \"" + std::to_string(k) + "." + std::to_string(l) + "\"";
            d += "\n";
        }
        const mapset::BuildResult r = mapset::buildMapSet(d);
        EXPECT_TRUE(r.ok()) << r.error;
        map().mapName = "C:\\MAPS\\W";
        map().bigNoteCount = static_cast<int16_t>(count);
        return r.files[0].bytes;
    }
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (int l = 1; l <= 6; ++l) out.push_back(BigNoteBuffer()[l].str());
        return out;
    }
    static std::vector<std::string> note(int k) {
        std::vector<std::string> out;
        for (int l = 1; l <= 6; ++l) out.push_back(std::to_string(k) + "." + std::to_string(l));
        return out;
    }
    const std::vector<std::string> empty = std::vector<std::string>(6);
};

TEST_F(BigNotesTest, RecordsAreFoundByTheirNumber) {
    const std::string file = makeNotes(250, {1, 200, 250});
    ASSERT_EQ(file.size(), 250u * 366);
    PString<60> first;
    first.set("200.1");
    // (200 - 1) * 366 = 72834, which no longer fits in 16 bits, so a 16-bit file offset would land
    // in the wrong record.
    EXPECT_EQ(file.substr(72834, 61), std::string(reinterpret_cast<const char*>(&first), 61))
        << "record 200 starts at byte 72834";
    drive->addFile("MAPS/W.kon", file);

    for (int k : {1, 200, 250}) {
        SCOPED_TRACE(k);
        readBigNote(static_cast<uint16_t>(k));
        EXPECT_EQ(lines(), note(k));
    }
    // Runs right after record 250 was read, so the empty result also shows that earlier lines do
    // not linger.
    readBigNote(2);
    EXPECT_EQ(lines(), empty) << "a record the file holds empty";
}

TEST_F(BigNotesTest, NothingIsReadOutsideTheMapsBigNotes) {
    struct Case {
        const char* name;
        int count;          // map.bigNoteCount
        uint16_t k;
        bool available;
        bool fileThere;
    };
    // The count limits the read even when the file holds more, and -1 must not be taken as
    // unsigned 65535, which would let number 1 through.
    const std::vector<Case> cases = {
        {"number 0", 3, 0, true, true},
        {"beyond the count", 3, 4, true, true},
        {"beyond the count of a longer file", 2, 3, true, true},
        {"negative count", -1, 1, true, true},
        {"big notes disabled", 3, 1, false, true},
        {"file gone since the load", 3, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const std::string file = makeNotes(3, {1, 2, 3});
        if (c.fileThere) drive->addFile("MAPS/W.kon", file);
        // Must follow makeNotes, which sets the count to 3.
        map().bigNoteCount = static_cast<int16_t>(c.count);
        map().bigNotesAvailable = c.available;
        // Old text shows that a refused read still clears the buffer.
        BigNoteBuffer()[1].set("stale");
        readBigNote(c.k);
        EXPECT_EQ(lines(), empty);
        TearDown();
    }
}

TEST_F(BigNotesTest, AShortFileGivesWhatItHolds) {
    std::string file = makeNotes(3, {1, 2, 3});
    file.resize(2 * 366 + 2 * 61 + 3);  // record 3: two lines, then a length byte and two characters
    drive->addFile("MAPS/W.kon", file);
    readBigNote(3);
    EXPECT_EQ(BigNoteBuffer()[1].str(), "3.1");
    EXPECT_EQ(BigNoteBuffer()[2].str(), "3.2");
    // The stored length 3 stands although the third character is missing; the gap reads as a zero
    // byte.
    EXPECT_EQ(BigNoteBuffer()[3].str(), std::string("3.", 2) + std::string(1, '\0'));
    EXPECT_EQ(BigNoteBuffer()[4].str(), "");
    readBigNote(2);
    EXPECT_EQ(lines(), note(2));
}

TEST_F(BigNotesTest, LengthBytesStayWithinTheLine) {
    std::string file = makeNotes(1, {1});
    file[61] = static_cast<char>(255);
    drive->addFile("MAPS/W.kon", file);
    readBigNote(1);
    EXPECT_EQ(BigNoteBuffer()[2].length, 60);
    EXPECT_EQ(BigNoteBuffer()[3].str(), "1.3");
}

TEST_F(BigNotesTest, ALoadedMapReadsItsOwnFile) {
    addFiles("map W 2 2\ncell 1 1 bignote=2\nbignotecount 2\nbignotes W\nrecord 2 \"Heading\" \"more\"\n", "MAPS/");
    loadMap("C:\\MAPS\\W.KOM");
    ASSERT_TRUE(map().bigNotesAvailable);
    // A cell refers to big note n as 32000 + n, so the cell written with bignote=2 gives 2 here.
    readBigNote(static_cast<uint16_t>(map().noteRef[1] - 32000));
    EXPECT_EQ(BigNoteBuffer()[1].str(), "Heading");
    EXPECT_EQ(BigNoteBuffer()[2].str(), "more");
}

}  // namespace
}  // namespace kv::mapdata::test
