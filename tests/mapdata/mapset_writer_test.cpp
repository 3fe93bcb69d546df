// The writer is checked here for what the loader tests cannot see: the size
// of every kind of file, where `end` cuts, and its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvmake/mapset_writer.h"

namespace kv::mapdata::test {
namespace {

// Each description is built in memory and the size of the named file is compared with a sum of its
// parts. For `map A 5 3` with two link names and one note that is 2067 fixed bytes, 10 for each of
// 15 cells, 8 for each name, 60 for the note and 849 of tail, 3142 in all.
TEST(MapsetWriterTest, FileSizes) {
    struct Case {
        const char* name;
        std::string description;
        std::string file;
        size_t size;
    };
    // A poke of two bytes at offset 12 after `cut 10` gives 14, so poking past the end lengthens
    // the file. The `count` case claims 200 links and -5 notes, yet the size stays that of a map
    // with neither.
    const std::vector<Case> cases = {
        {"complete map", "map A 5 3\nlinkname X Y\nnote \"a\"\n", "A.kom", 2067 + 10 * 15 + 8 * 2 + 60 + 849},
        {"map without its tail", "map maps/A 5 3\nnote \"a\"\nend modifiers\n", "maps/A.kom", 2067 + 150 + 60},
        {"cut and poked beyond the end", "map A 1 1\ncut 10\npoke 12 1 2\n", "A.kom", 14},
        {"raw counts leave the blocks alone", "map A 1 1\ncount links=200 notes=-5\n", "A.kom", 2067 + 10 + 849},
        {"key alone", "key K\n", "K.kok", 2020},
        {"key with a foreground library", "key K\nfglib F\n", "K.kok", 2276},
        {"key with a fill library", "key K\nfilllib F\n", "K.kok", 2532},
        {"fills", "fills F\npattern 48 1 2 3 4 5 6 7 8\n", "F.kob", 296},
        {"symbols", "symbols S\nsymbol 81\nline 1 2 3 4\n", "S.kof", 12150},
        {"big notes", "bignotes B\nrecord 3 \"x\"\n", "B.kon", 3 * 366},
        {"big notes padded", "bignotes B\nrecord 3 \"x\"\nrecords 5\n", "B.kon", 5 * 366},
        {"splash", "splash\n", "kormap.scr", 29900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mapset::BuildResult r = mapset::buildMapSet(c.description);
        ASSERT_TRUE(r.ok()) << r.error;
        // Must be an ASSERT, because the next line dereferences the result.
        ASSERT_NE(r.find(c.file), nullptr);
        EXPECT_EQ(r.find(c.file)->size(), c.size);
    }
}

TEST(MapsetWriterTest, EndCutsAtTheFieldItNames) {
    // Eight cells, three link names and two notes give blocks of 80, 24 and 120 bytes, so none of
    // these blocks is empty.
    const std::string d = "map A 4 2\nlinkname X Y Z\nnote \"a\"\nnote \"b\"\n";
    int64_t previous = 0;
    for (const std::string& f : mapset::mapFieldNames()) {
        SCOPED_TRACE(f);
        const int64_t end = mapset::mapFieldEnd(d, "A", f);
        // Strict growth requires the names to come in file order and every field to take up at
        // least one byte.
        EXPECT_GT(end, previous);
        previous = end;
        EXPECT_EQ(static_cast<int64_t>(mapset::buildMapSet(d + "end " + f + "\n").files[0].bytes.size()), end);
        // The number after the field name keeps that many bytes beyond its end; after
        // `defaulttile` it adds nothing.
        EXPECT_EQ(static_cast<int64_t>(mapset::buildMapSet(d + "end " + f + " 1\n").files[0].bytes.size()),
                  f == "defaulttile" ? end : end + 1);
    }
    EXPECT_EQ(mapset::mapFieldEnd(d, "A", "modifiers"), 2067 + 80 + 24 + 120);
    EXPECT_EQ(mapset::mapFieldEnd(d, "A", "nosuchfield"), -1);
}

TEST(MapsetWriterTest, SplashImagesUseTheGraphicsImageLayout) {
    const mapset::BuildResult r = mapset::buildMapSet("splash\nblock 1\nbox 0 0 0 0 9\nrow 0 9 \"c\"\n");
    ASSERT_TRUE(r.ok()) << r.error;
    const std::string& b = r.files[0].bytes;
    // The length is given because the literal holds zero bytes. Low byte first, the words are 175
    // and 170, so the image is 176 x 171 and a plane row takes 176 / 8 = 22 bytes.
    EXPECT_EQ(b.substr(0, 4), std::string("\xAF\x00\xAA\x00", 4)) << "width - 1 and height - 1";
    // Row 0 is four planes of 22 bytes, intensity first: pixel 0 is 9 (intensity, blue), pixel 9 is 12 (intensity, red).
    EXPECT_EQ(static_cast<uint8_t>(b[4]), 0x80);
    // The leftmost pixel is the highest bit, so pixel 9 is bit 0x40 of the second byte.
    EXPECT_EQ(static_cast<uint8_t>(b[5]), 0x40);
    EXPECT_EQ(static_cast<uint8_t>(b[4 + 22 + 1]), 0x40);
    EXPECT_EQ(static_cast<uint8_t>(b[4 + 66]), 0x80);
    // The third plane is green, which neither 9 (binary 1001) nor 12 (1100) contains.
    EXPECT_EQ(static_cast<uint8_t>(b[4 + 44]), 0x00);
}

TEST(MapsetWriterTest, RefusesWhatItCannotWrite) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tile 1\n", "line 1: \"tile\" before any map, key, fills, symbols, bignotes or splash line"},
        {"map A 2 2\n\ncell 3 1 tile=1\n", "line 3: column 3 is outside 1..2"},
        {"map A 2 2\ncell 1 1 tile=256\n", "line 2: tile 256 is outside 0..255"},
        {"map A 2 2\ncell 1 1 colour=1\n", "line 2: cell does not know \"colour=\""},
        {"map A 2 2\nlinkname NINECHARS\n", "line 2: link name \"NINECHARS\" is longer than 8 characters"},
        {"map A 2 2\nnote \"unclosed\n", "line 2: a quoted text is not closed"},
        {"map A 2 2\nend nowhere\n", "line 2: end: no field \"nowhere\""},
        {"map A 2 2\nkeyfrom K\n", "line 2: no key \"K\" has been described before this line"},
        {"map A 2 2\nmap A 3 3\n", "line 2: \"A.kom\" is described twice"},
        {"map ../A 2 2\n", "line 1: \"../A\" is not a plain relative file name"},
        {"splash\nblock 1 200 171\n", "line 2: a 200 x 171 image is not 15054 bytes"},
        {"symbols S\nline 1 2 3 4\n", "line 2: line before any \"symbol\" line"},
        {"fills F\npattern 11 0 0 0 0 0 0 0 0\n", "line 2: fill number 11 is outside 12..48"},
    };
    for (const auto& [description, error] : cases) {
        SCOPED_TRACE(description);
        const mapset::BuildResult r = mapset::buildMapSet(description);
        EXPECT_EQ(r.error, error);
        // One refused line leaves no files at all, even when the lines before it were good.
        EXPECT_TRUE(r.files.empty());
    }
}

}  // namespace
}  // namespace kv::mapdata::test
