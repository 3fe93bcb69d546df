/*
 * Checks the DOS naming and time rules with tables of cases: aliases for a whole host listing,
 * names as a program writes them, wildcard patterns and the packed 32-bit time. Each table is run
 * by a loop that prints the case's own text or year on failure, so a new rule usually needs just a
 * new row. The functions get their input as arguments, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/names.h"
#include "dos/types.h"

namespace kv::dos {
namespace {

// The two lists run in parallel: dos[i] is the alias expected for host[i], so results must come
// back in listing order even where numbers are given out in another order.
struct AliasCase {
    const char* what;
    std::vector<std::string> host;
    std::vector<std::string> dos;
};

TEST(ShortNames, ListingsGetStableDosNames) {
    std::vector<std::string> tenLong, tenAliases;
    for (int i = 0; i < 10; ++i) {
        tenLong.push_back("longname" + std::to_string(i) + ".kom");
        // All ten names share the stem LONGNA. Numbers 1 to 9 leave room for six letters, but
        // "~10" takes three of the eight places, so the tenth name keeps only LONGN.
        tenAliases.push_back(i < 9 ? "LONGNA~" + std::to_string(i + 1) + ".KOM" : "LONGN~10.KOM");
    }
    const AliasCase cases[] = {
        {"8.3 names upper-cased", {"alpha.kom", "Map.Kom", "README", "bgicnf.$$$"},
         {"ALPHA.KOM", "MAP.KOM", "README", "BGICNF.$$$"}},
        {"numbered in host byte order, not listing order", {"longname2.kom", "LongName1.kom"},
         {"LONGNA~2.KOM", "LONGNA~1.KOM"}},
        {"case twins: the first in byte order keeps the name", {"map.kom", "MAP.KOM"}, {"MAP~1.KOM", "MAP.KOM"}},
        {"an alias never takes a real name", {"abcdefghi.txt", "ABCDEF~1.TXT"}, {"ABCDEF~2.TXT", "ABCDEF~1.TXT"}},
        {"forbidden characters dropped", {"my map+1.kom"}, {"MYMAP1~1.KOM"}},
        {"several dots: the last one starts the extension", {"a.b.c"}, {"AB~1.C"}},
        {"long extension cut", {"notes.text"}, {"NOTES~1.TEX"}},
        {"leading dot", {".hidden"}, {"HIDDEN~1"}},
        {"trailing dot", {"name."}, {"NAME~1"}},
        {"nothing usable", {"\xC3\xA9t\xC3\xA9"}, {"T~1"}},
        {"no valid character at all", {"\xC3\xA9.kom"}, {"_~1.KOM"}},
        {"two digits shorten the stem", tenLong, tenAliases},
    };
    for (const auto& c : cases) EXPECT_EQ(shortNames(c.host), c.dos) << c.what;
}

TEST(ShortNames, NamesAsTheProgramWritesThem) {
    // Here an over-long part is cut without a number, unlike in shortNames, and an empty result
    // means the name is refused. "a.b.c" is refused here but gets the alias AB~1.C in a listing.
    const std::pair<const char*, const char*> cases[] = {
        {"map.kom", "MAP.KOM"},      {"Map.KOM", "MAP.KOM"},     {"longname1.kom", "LONGNAME.KOM"},
        {"notes.text", "NOTES.TEX"}, {"name.", "NAME"},          {"bgicnf.$$$", "BGICNF.$$$"},
        {"a+b.kom", ""},             {"a.b.c", ""},              {".kom", ""},
        {"with space", ""},          {"star*.kom", ""},          {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(normalizeName(in), out) << in;
}

TEST(Wildcards, MatchAsDosDoes) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "ALPHA.KOM", true},    {"*.*", "README", true},          {"*.KOM", "ALPHA.KOM", true},
        {"*.kom", "ALPHA.KOM", true},  {"*.KOM", "ALPHA.KOF", false},    {"*", "README", true},
        {"*", "ALPHA.KOM", false},     {"*.", "README", true},           {"*.", "ALPHA.KOM", false},
        {"A?C.*", "ABC.KOM", true},    {"A?C.*", "AC.KOM", false},       {"AB??", "AB", true},
        {"AB??", "ABCD", true},        {"AB??", "ABCDE", false},         {"A*B.KOM", "AXYZ.KOM", true},
        {"?.K*", "X.KOM", true},       {"ALPHA.KOM", "ALPHA.KOM", true}, {"LONGNAME1.KOM", "LONGNAME.KOM", true},
        {"*.*", ".", true},            {"*.*", "..", true},              {"*.KOM", "..", false},
        {".", ".", true},              {".", "..", false},               {"..", "..", true},
    };
    for (const auto& c : cases) EXPECT_EQ(matchesPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Wildcards, ForbiddenPatterns) {
    for (const char* p : {"*.*", "A?C.*", "*", "..", "X.$$$"}) EXPECT_TRUE(isValidPattern(p)) << p;
    for (const char* p : {"", "a+b", "*.*.*", ".KOM", "A B", "A<"}) EXPECT_FALSE(isValidPattern(p)) << p;
}

TEST(PackedTime, FieldsAndRoundTrip) {
    struct Case {
        DateTime t;
        uint32_t packed;
    };
    // The date is the high word: years since 1980 << 9 | month << 5 | day. For 5 March 1993 that
    // is 6656 + 96 + 5 = 6757. The time is hour << 11 | minute << 5 | second / 2, so 14:07:30
    // gives 28672 + 224 + 15 = 28911. The year 2107 is the last that seven bits can hold.
    const Case cases[] = {
        {{1980, 1, 1, 0, 0, 0}, 0x00210000},
        {{1993, 3, 5, 14, 7, 30}, uint32_t{6757} << 16 | 28911},
        {{2000, 12, 31, 23, 59, 58}, uint32_t{10655} << 16 | 49021},
        {{2024, 2, 29, 0, 5, 0}, uint32_t{22621} << 16 | 160},
        {{2107, 12, 31, 23, 59, 58}, uint32_t{0xFF9F} << 16 | 49021},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packTime(c.t), c.packed) << c.t.year;
        EXPECT_EQ(unpackTime(c.packed), c.t) << c.t.year;
    }
    // Seconds are kept halved: an odd second comes back one less.
    EXPECT_EQ(unpackTime(packTime({1993, 3, 5, 14, 7, 59})).sec, 58);
}

}  // namespace
}  // namespace kv::dos
