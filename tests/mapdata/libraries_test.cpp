/*
 * Checks the shared tables of foreground symbols and user fill patterns: how a library file
 * replaces them, where a library is searched for, and what the built-in contents are. A Library
 * record holds the functions and fields of one kind, so the loading tests run the same steps on
 * both through kLibraries. Those tests fill the table with a known mark, call a loader, then
 * compare the table, the recorded name and libraryLoadFailed. The later tests check the built-in
 * data, first as bytes and slot counts and finally by drawing each symbol at nine scales on a VGA
 * screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "graph/graph.h"
#include "library_fixture.h"

namespace kv::mapdata::test {
namespace {

// The two libraries, so that every behaviour they share is checked on both.
struct Library {
    const char* label;
    const char* ext;
    // load opens just the name it is given; search tries the eight places and falls back to the
    // built-in contents.
    void (*load)(const std::string&);
    void (*search)(const std::string&);
    void (*installBuiltIn)();
    uint32_t size;
    std::string (*image)();
    std::string MapData::*libraryName;
};
// The lambdas supply the test's map and capture nothing, which is what lets them become plain
// function pointers.
const Library kSymbols{"symbols", ".kof", [](const std::string& n) { loadForegroundLibrary(map(), n); },
                       [](const std::string& n) { loadForegroundSearching(map(), n); }, installBuiltInSymbols,
                       kForegroundLibraryBytes, [] { return bytesOf(ForegroundSet()); },
                       &MapData::foregroundLibraryName};
const Library kFills{"fills", ".kob", [](const std::string& n) { loadFillLibrary(map(), n); },
                     [](const std::string& n) { loadFillSearching(map(), n); }, installBuiltInFillPatterns,
                     kFillLibraryBytes, fillImage, &MapData::fillLibraryName};
// LibrarySearchTest picks from this array by index, 0 for symbols and 1 for fills.
const Library kLibraries[] = {kSymbols, kFills};

void setImage(const Library& lib, const std::string& bytes) {
    // This compares pointers, not text. It works for the entries of kLibraries because copying a
    // Library copies its ext pointer.
    if (lib.ext == kSymbols.ext)
        std::memcpy(&ForegroundSet(), bytes.data(), bytes.size());
    else
        std::memcpy(FillPatternSet()[kFirstUserFill].data(), bytes.data(), bytes.size());
}

// Installs the built-ins in order to read them, so it wipes what the table held. Call it before
// setImage, as the search test does.
std::string builtInImage(const Library& lib) {
    lib.installBuiltIn();
    return lib.image();
}

TEST_F(LibraryTest, NameIsCutBeforeItsFirstDotAndGivenTheExtension) {
    struct Case {
        const char* given;
        const char* opened;  // without the extension
    };
    // Whatever follows the dot is dropped, even the other library's extension: SYMBOLS.KOF opens
    // SYMBOLS.kob when fills are loaded.
    const Case cases[] = {{"SYMBOLS", "SYMBOLS"},
                          {"SYMBOLS.KOF", "SYMBOLS"},
                          {"SYMBOLS.XYZ", "SYMBOLS"},
                          {"symbols.kob.old", "symbols"},
                          // a dot in a directory name cuts there too
                          {"C:\\MY.DIR\\SYMBOLS", "C:\\MY"}};
    for (const Library& lib : kLibraries)
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(lib.label) + " " + k.given);
            // Three files with different marks show which one was opened. The x file in C:\MY.DIR
            // is the one the last name seems to mean, and it must not be read.
            put(std::string("C:\\WORK\\SYMBOLS") + lib.ext, markedLibrary(lib.size, 'w'));
            put(std::string("C:\\MY") + lib.ext, markedLibrary(lib.size, 'm'));
            put(std::string("C:\\MY.DIR\\SYMBOLS") + lib.ext, markedLibrary(lib.size, 'x'));
            setImage(lib, markedLibrary(lib.size, 0));
            lib.load(k.given);
            EXPECT_FALSE(libraryLoadFailed());
            EXPECT_EQ(map().*lib.libraryName, std::string(k.opened) + lib.ext);
            EXPECT_EQ(lib.image(), markedLibrary(lib.size, k.opened[0] == 'C' ? 'm' : 'w'));
        }
}

TEST_F(LibraryTest, ShortOrMissingFileFailsAndKeepsWhatItCouldNotReplace) {
    for (const Library& lib : kLibraries) {
        SCOPED_TRACE(lib.label);
        const uint32_t part = lib.size / 3;
        put(std::string("C:\\WORK\\SHORT") + lib.ext, markedLibrary(part, 's'));
        put(std::string("C:\\WORK\\EMPTY") + lib.ext, "");
        put(std::string("C:\\WORK\\GOOD") + lib.ext, markedLibrary(lib.size, 'g'));
        const std::string before = markedLibrary(lib.size, 'b');
        map().*lib.libraryName = "KORMAP";

        setImage(lib, before);
        lib.load("SHORT");
        EXPECT_TRUE(libraryLoadFailed());
        // A short file still replaces as much of the table as it holds: the first third is new and
        // the rest keeps the old bytes, though the load counts as failed and the name stays.
        EXPECT_EQ(lib.image(), markedLibrary(part, 's') + before.substr(part));
        EXPECT_EQ(map().*lib.libraryName, "KORMAP");

        for (const char* name : {"EMPTY", "MISSING", "D:\\NODIR\\X"}) {
            // Reset for each name, as the short load before has already changed the table.
            setImage(lib, before);
            lib.load(name);
            EXPECT_TRUE(libraryLoadFailed()) << name;
            EXPECT_EQ(lib.image(), before) << name;
            EXPECT_EQ(map().*lib.libraryName, "KORMAP");
        }

        lib.load("GOOD");  // clears the flag of the failure before
        EXPECT_FALSE(libraryLoadFailed());
        EXPECT_EQ(lib.image(), markedLibrary(lib.size, 'g'));
    }
}

// The searching loaders with the map C:\MAPS\NORTH, the program in C:\PROG
// and the current directory C:\WORK: the library of step k is found when
// the files of steps k to 8 are there; with none, the built-in contents.
class LibrarySearchTest : public LibraryTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(LibrarySearchTest, FindsTheFirstOfEightPlacesOrFallsBackToBuiltIn) {
    // The parameter is a pair: an index into kLibraries, then step 1 to 8, with 9 for no file
    // anywhere.
    const Library& lib = kLibraries[std::get<0>(GetParam())];
    const int step = std::get<1>(GetParam());
    const std::string x = lib.ext;
    struct Place {
        std::string file, opened;
    };
    // Four places for the library's own name, three for the map's name, then default beside the
    // program. The opened names show the spelling each step builds, such as a bare SYMBOLS in the
    // current directory.
    const Place places[8] = {{"D:\\OLD\\SYMBOLS" + x, "D:\\OLD\\SYMBOLS" + x},
                             {"C:\\MAPS\\SYMBOLS" + x, "C:\\MAPS\\SYMBOLS" + x},
                             {"C:\\WORK\\SYMBOLS" + x, "SYMBOLS" + x},
                             {"C:\\PROG\\SYMBOLS" + x, "C:\\PROG\\SYMBOLS" + x},
                             {"C:\\MAPS\\NORTH" + x, "C:\\MAPS\\NORTH" + x},
                             {"C:\\WORK\\NORTH" + x, "NORTH" + x},
                             {"C:\\PROG\\NORTH" + x, "C:\\PROG\\NORTH" + x},
                             {"C:\\PROG\\DEFAULT" + x, "C:\\PROG\\default" + x}};
    // Each file is marked with its step digit, so for step 6 the files of places 6, 7 and 8 exist
    // and the one marked '6' must win.
    for (int k = step; k <= 8; ++k) put(places[k - 1].file, markedLibrary(lib.size, static_cast<char>('0' + k)));
    // The built-in image is fetched first because fetching it installs it; the mark b then covers
    // it, so the built-ins can only reappear through the search.
    const std::string builtIn = builtInImage(lib);
    setImage(lib, markedLibrary(lib.size, 'b'));
    map().mapName = "C:\\MAPS\\NORTH";
    map().*lib.libraryName = "D:\\OLD\\SYMBOLS";

    lib.search("D:\\OLD\\SYMBOLS");

    if (step <= 8) {
        EXPECT_FALSE(libraryLoadFailed());
        EXPECT_EQ(lib.image(), markedLibrary(lib.size, static_cast<char>('0' + step)));
        // The name becomes the path that was opened, unlike a load through a key file, which
        // records the name the key gives.
        EXPECT_EQ(map().*lib.libraryName, places[step - 1].opened);
    } else {
        // The flag stays set although the built-in contents are in place, so a caller can still
        // tell that no library was found.
        EXPECT_TRUE(libraryLoadFailed());
        EXPECT_EQ(lib.image(), builtIn);
        EXPECT_EQ(map().*lib.libraryName, "D:\\OLD\\SYMBOLS");  // the name stays while the built-ins stand in
    }
}

// Two libraries times steps 1 to 9 make 18 tests, with names such as symbols_step1 and fills_none.
INSTANTIATE_TEST_SUITE_P(Steps, LibrarySearchTest, ::testing::Combine(::testing::Values(0, 1), ::testing::Range(1, 10)),
                         [](const auto& info) {
                             const int step = std::get<1>(info.param);
                             return std::string(kLibraries[std::get<0>(info.param)].label) +
                                    (step <= 8 ? "_step" + std::to_string(step) : std::string("_none"));
                         });

TEST_F(LibraryTest, BuiltInFillPatternsAreTheTwelveToTwentyFourRowsAndNothingElse) {
    // rows[0] is fill 12 and rows[12] is fill 24.
    const std::array<std::array<uint8_t, 8>, 13> rows = {{
        {0x30, 0x48, 0x84, 0x03, 0x30, 0x48, 0x84, 0x03}, {0x92, 0x54, 0x38, 0x10, 0x10, 0x10, 0x10, 0x00},
        {0x38, 0x7C, 0x7C, 0x38, 0x10, 0x10, 0x10, 0x00}, {0x20, 0x50, 0xF8, 0x20, 0x70, 0x25, 0x20, 0x00},
        {0x7C, 0x54, 0x54, 0x10, 0x10, 0x10, 0xDC, 0x00}, {0x20, 0x70, 0xF8, 0x00, 0x02, 0x07, 0x8F, 0x00},
        {0x22, 0x77, 0x22, 0x00, 0x22, 0x77, 0x22, 0x00}, {0x00, 0x66, 0x66, 0x00, 0x00, 0x66, 0x66, 0x00},
        {0x44, 0xFF, 0x11, 0x11, 0x11, 0xFF, 0x44, 0x44}, {0x44, 0x40, 0x40, 0x40, 0x44, 0x04, 0x04, 0x04},
        {0x00, 0x05, 0x02, 0x05, 0x00, 0x70, 0x88, 0x07}, {0xA0, 0x40, 0xAA, 0x04, 0x0A, 0x04, 0x0A, 0x00},
        {0x02, 0x07, 0x02, 0x00, 0x50, 0x20, 0x70, 0x00},
    }};
    // Bytes of 0xFF everywhere, so a pattern the installer skips cannot pass as the zeros expected
    // above fill 24.
    setImage(kFills, markedLibrary(kFillLibraryBytes, '\xFF'));
    installBuiltInFillPatterns();
    for (int fill = kFirstUserFill; fill <= kLastUserFill; ++fill) {
        const graph::FillPatternType want = fill <= 24 ? rows[static_cast<size_t>(fill - 12)] : graph::FillPatternType{};
        EXPECT_EQ(FillPatternSet()[static_cast<size_t>(fill)], want) << "fill " << fill;
    }
}

// The slot bytes the built-in symbols must carry exactly: kind/colour, x1, y1, x2, y2.
TEST_F(LibraryTest, GivenBuiltInSymbolsCarryTheirExactBytes) {
    // The high four bits hold the primitive's kind and the low four its colour, so these are the
    // four kinds in colour 15. The 0x37 in symbol 3 is a rectangle in colour 7.
    constexpr uint8_t L = 0x1F, C = 0x2F, R = 0x3F, F = 0x4F;
    struct Case {
        int symbol;
        std::vector<std::array<uint8_t, 5>> slots;
    };
    // The last four numbers depend on the kind, as drawSlot uses them: symbol 1 is a circle around
    // (27, 28) with radius 9, then a fill from (29, 27) that stops at colour 15.
    const Case cases[] = {
        {1, {{C, 27, 28, 9, 0}, {F, 29, 27, 15, 0}}},
        {2, {{C, 27, 28, 18, 0}, {F, 31, 21, 15, 0}}},
        {3, {{0x37, 20, 20, 35, 35}, {R, 20, 20, 35, 35}, {F, 35, 25, 15, 0}, {F, 28, 27, 15, 0}}},
        {4, {{R, 10, 10, 45, 45}, {F, 32, 24, 15, 0}}},
        {5, {{L, 27, 20, 20, 35}, {L, 28, 20, 35, 35}, {L, 35, 35, 20, 35}, {F, 27, 28, 15, 0}}},
        {6, {{L, 10, 50, 50, 50}, {L, 27, 10, 10, 50}, {L, 28, 10, 50, 50}, {F, 32, 29, 15, 0}}},
        {8, {{L, 12, 36, 26, 19}, {L, 26, 19, 37, 36}, {L, 32, 28, 41, 20}, {L, 41, 20, 50, 34}}},
        {11, {{C, 15, 35, 4, 0}}},
        {12, {{C, 35, 35, 4, 0}, {C, 15, 35, 4, 0}}},
        {13, {{C, 15, 35, 4, 0}, {C, 40, 35, 4, 0}, {C, 15, 15, 4, 0}}},
        {14, {{C, 15, 15, 4, 0}, {C, 40, 15, 4, 0}, {C, 40, 35, 4, 0}, {C, 15, 35, 4, 0}}},
        {17,
         {{L, 10, 20, 20, 15}, {L, 20, 15, 30, 20}, {L, 40, 15, 30, 20}, {L, 40, 15, 50, 20}, {L, 10, 30, 20, 25},
          {L, 20, 25, 30, 30}, {L, 30, 30, 40, 25}, {L, 40, 25, 50, 30}}},
        {23,
         {{R, 10, 10, 45, 45}, {R, 10, 10, 15, 15}, {R, 45, 10, 40, 15}, {R, 10, 45, 15, 40}, {R, 40, 40, 45, 45}}},
        {37, {{L, 10, 40, 27, 15}, {L, 28, 15, 45, 40}}},
    };
    installBuiltInSymbols();
    for (const Case& k : cases)
        for (size_t i = 0; i < k.slots.size(); ++i) {
            // slots counts from 0, while slot(i) in the next test counts from 1.
            const SymbolSlot& s = ForegroundSet().symbol(k.symbol).slots[i];
            // The extra parentheses keep the preprocessor from splitting the macro argument at the
            // commas inside the braces.
            EXPECT_EQ((std::array<uint8_t, 5>{s.kindAndColour, s.x1, s.y1, s.x2, s.y2}), k.slots[i])
                << "symbol " << k.symbol << " slot " << i + 1;
        }
}

// Every built-in symbol: its name, its slots used from slot 1 on, the kinds
// of its primitives, and colour 15 save the one odd colour some carry.
TEST_F(LibraryTest, BuiltInSymbolsHaveTheirNamesAndMakeUp) {
    struct Case {
        const char* name;
        int lines, circles, rects, fills;
        // 0 means no odd slot. The colour cannot serve as that marker, since Waterfall's odd
        // circle is colour 0.
        int oddKind = 0;  // the primitive kind that has one slot in colour oddColour
        int oddColour = 15;
    };
    const Case cases[kBuiltInSymbols] = {
        {"Small Circle", 0, 1, 0, 1},        {"Large Circle", 0, 1, 0, 1},
        {"Small Square", 0, 0, 2, 2, RectangleSlot, 7},
        {"Large Square", 0, 0, 1, 1},        {"Small Triangle", 3, 0, 0, 1},
        {"Large Triangle", 3, 0, 0, 1},      {"Hills", 13, 0, 0, 0},
        {"Mountains", 4, 0, 0, 0},           {"Impassable Mtns", 8, 0, 0, 1},
        {"Gate", 16, 0, 0, 0},               {"Fresh Water", 0, 1, 0, 0},
        {"Brackish Water", 0, 2, 0, 0},      {"Salty Water", 0, 3, 0, 0},
        {"V Salty water", 0, 4, 0, 0},       {"Island", 3, 0, 0, 1},
        {"Shoals", 19, 0, 0, 1},             {"Streams", 8, 0, 0, 0},
        {"Swampy", 6, 0, 0, 0},              {"Reefed Island", 17, 0, 0, 3},
        {"Harbour", 12, 0, 3, 1},            {"Fortified City", 0, 0, 8, 4},
        {"City", 2, 0, 5, 0},                {"Town", 0, 0, 5, 0},
        {"Castle", 17, 0, 4, 4, LineSlot, 6},
        {"Fort", 8, 0, 1, 0},                {"Church/Chapel", 10, 0, 1, 0},
        {"Wall", 10, 0, 0, 0},               {"Antiquity", 0, 0, 3, 3},
        {"Battlefield", 12, 0, 0, 0},        {"Monastry", 15, 0, 0, 0},
        {"Fortified Monastry", 24, 0, 0, 0}, {"Inactive Volcano", 4, 0, 0, 1},
        {"Active Volcano", 4, 2, 0, 3},      {"Village", 15, 0, 0, 0},
        {"Ruin", 13, 0, 0, 0},               {"Waterfall", 3, 8, 0, 0, CircleSlot, 0},
        {"Special Mountain", 2, 0, 0, 0},    {"Bridge", 0, 0, 7, 7},
        {"Ferry", 9, 0, 1, 2},               {"Cave", 7, 0, 0, 1},
    };
    // Whatever a library left in the table goes.
    std::memset(static_cast<void*>(&ForegroundSet()), 0xAA, sizeof ForegroundSet());
    foregroundNames()[50].set("left over");
    installBuiltInSymbols();
    // Shapes and names are installed by separate calls, so both are needed here.
    setBuiltInForegroundNames();

    for (int n = 1; n <= kBuiltInSymbols; ++n) {
        const Case& k = cases[n - 1];
        SCOPED_TRACE("symbol " + std::to_string(n));
        EXPECT_EQ(foregroundNames()[static_cast<size_t>(n)].str(), k.name);
        // Castle, for example, uses 17 + 0 + 4 + 4 = 25 slots, so slots 26 onward must be zero.
        const int used = k.lines + k.circles + k.rects + k.fills;
        int count[5] = {}, odd = 0;
        for (int i = 1; i <= kSlotsPerSymbol; ++i) {
            const SymbolSlot& s = ForegroundSet().symbol(n).slot(i);
            if (i > used) {
                EXPECT_EQ(bytesOf(s), std::string(5, '\0')) << "slot " << i;
                continue;
            }
            // These two checks must stop the test, not just record a failure, because kind()
            // indexes count below.
            ASSERT_GE(s.kind(), LineSlot) << "slot " << i;
            ASSERT_LE(s.kind(), FloodFillSlot) << "slot " << i;
            ++count[s.kind()];
            if (s.colour() != 15) {
                EXPECT_EQ(s.kind(), k.oddKind) << "slot " << i;
                EXPECT_EQ(s.colour(), k.oddColour) << "slot " << i;
                ++odd;
            }
            if (s.kind() == FloodFillSlot) {
                EXPECT_EQ(s.x2, 15) << "slot " << i << ": the outline's colour is the border";
            }
        }
        EXPECT_EQ(count[LineSlot], k.lines);
        EXPECT_EQ(count[CircleSlot], k.circles);
        EXPECT_EQ(count[RectangleSlot], k.rects);
        EXPECT_EQ(count[FloodFillSlot], k.fills);
        EXPECT_EQ(odd, k.oddKind ? 1 : 0);
    }
    for (int n = kBuiltInSymbols + 1; n <= kSymbolCount; ++n)
        EXPECT_EQ(bytesOf(ForegroundSet().symbol(n)), std::string(150, '\0')) << "symbol " << n;
    for (int n = kBuiltInSymbols + 1; n <= kLastDrawnSymbol; ++n)
        EXPECT_EQ(foregroundNames()[static_cast<size_t>(n)].length, 0) << "name " << n;
}

// The built-in symbols drawn as the map painter draws them (design point p
// at p*d/6 - 9d/2 from the anchor), on a VGA screen.
class BuiltInDrawingTest : public LibraryTest {
protected:
    // The adapter is set before InitGraph, which then opens VGAHi, 640 by 480 in 16 colours. A
    // failed ASSERT in SetUp keeps the test body from running without graphics.
    void SetUp() override {
        LibraryTest::SetUp();
        dos::heap().reset(600000);
        graph::resetGraph();
        graph::setDetectedAdapter(graph::Adapter::VGA);
        int16_t driver = graph::VGA, mode = graph::VGAHi;
        graph::InitGraph(driver, mode, "");
        ASSERT_EQ(graph::GraphResult(), graph::grOk);
        installBuiltInSymbols();
    }
    void TearDown() override {
        graph::CloseGraph();
        graph::resetGraph();
        LibraryTest::TearDown();
    }

    // Multiplying before dividing by 6 keeps small coordinates from being rounded away. At d = 8
    // the origin lies 36 left of and above the anchor, so symbol 1's circle gets its centre at
    // offset (0, 1), as 28 * 8 / 6 is 37, and radius 12.
    static void drawSlot(const SymbolSlot& p, int x, int y, int d) {
        using namespace graph;
        const int ox = x - (9 * d) / 2, oy = y - (9 * d) / 2;
        const int x1 = ox + (p.x1 * d) / 6, y1 = oy + (p.y1 * d) / 6;
        const int x2 = ox + (p.x2 * d) / 6, y2 = oy + (p.y2 * d) / 6;
        SetColor(p.colour());
        switch (p.kind()) {
        case LineSlot: Line(x1, y1, x2, y2); break;
        // x2 is the radius here and y2 goes unused.
        case CircleSlot: Circle(x1, y1, static_cast<uint16_t>((d * p.x2) / 6)); break;
        case RectangleSlot: Rectangle(x1, y1, x2, y2); break;
        // x2 is the colour at which the fill stops, not a coordinate.
        case FloodFillSlot:
            SetFillStyle(SolidFill, p.colour());
            FloodFill(x1, y1, p.x2);
            break;
        default: break;
        }
    }
    // Symbols are drawn at (kAt, kAt); a fill that escapes reaches the edge
    // of this window around it, which is wider than any symbol.
    static constexpr int kAt = 100, kWindow = 50;
    // Lit means any colour but 0, counted over the 101 by 101 pixels of the window.
    static int litPixels() {
        int lit = 0;
        for (int y = kAt - kWindow; y <= kAt + kWindow; ++y)
            for (int x = kAt - kWindow; x <= kAt + kWindow; ++x) lit += graph::GetPixel(x, y) != 0;
        return lit;
    }
};

// A flood fill that escapes its outline would paint the whole screen; one
// whose seed lands on its outline paints nothing and leaves a hollow shape.
TEST_F(BuiltInDrawingTest, FillsStayInsideTheirOutlinesAtEveryScale) {
    // Symbols whose bytes are given keep them, hollow or not.
    const std::vector<int> given = {1, 2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 17, 23, 37};
    for (int n = 1; n <= kBuiltInSymbols; ++n)
        for (int d = 0; d <= 8; ++d) {
            SCOPED_TRACE("symbol " + std::to_string(n) + " scale " + std::to_string(d));
            graph::ClearDevice();
            for (int i = 1; i <= kSlotsPerSymbol; ++i) {
                const SymbolSlot& s = ForegroundSet().symbol(n).slot(i);
                // An unused slot is all zero; a black circle is not, as its kind bits are still
                // set.
                if (s.kindAndColour == 0) continue;
                // A count is taken only before a fill at scale 3 or more; 0 turns the check below
                // off. At smaller scales rounding leaves little room inside an outline: radius 9
                // shrinks to 1 at scale 1.
                const int before = s.kind() == FloodFillSlot && d >= 3 ? litPixels() : 0;
                drawSlot(s, kAt, kAt, d);
                if (before && std::find(given.begin(), given.end(), n) == given.end()) {
                    EXPECT_GT(litPixels(), before) << "the fill in slot " << i << " painted nothing";
                }
            }
            // lo to hi is the box of design points 0 to 54. At scale 8 it runs from 64 to 136, so
            // it lies inside the window of 50 to 150 and a fill that leaks is counted as outside.
            const int lo = kAt - (9 * d) / 2, hi = lo + 9 * d;
            int outside = 0, inside = 0;
            for (int y = kAt - kWindow; y <= kAt + kWindow; ++y)
                for (int x = kAt - kWindow; x <= kAt + kWindow; ++x) {
                    if (graph::GetPixel(x, y) == 0) continue;
                    (x < lo || x > hi || y < lo || y > hi ? outside : inside)++;
                }
            EXPECT_EQ(outside, 0);
            // At scale 0 every point is the anchor, which a last black slot may clear.
            if (d > 0) {
                EXPECT_GT(inside, 0);
            }
        }
}

}  // namespace
}  // namespace kv::mapdata::test
