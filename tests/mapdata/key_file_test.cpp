/*
 * Checks how a tile key file gets into the map: by a direct load, by a search through seven
 * places, and from the menu actions, which are also checked for symbol and fill libraries. Tests
 * put files built by keyFile on the drive, call a loader, then look at the map's key, its
 * keyFileName and the libraryLoadFailed flag. A key may be followed by two library names, and
 * loading it then replaces the shared symbol and fill tables as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "input/pointer.h"
#include "library_fixture.h"
#include "picker/pick_file.h"
#include "shell/map_actions.h"

namespace kv::mapdata::test {
namespace {

// A key whose tile 1 is called `label`, so that tests can tell keys apart.
TileKey keyCalled(const std::string& label) {
    TileKey key{};
    key[1].name.set(label);
    key[1].fillPattern = 14;
    key[1].foregroundSymbol = 7;
    key[1].fillColour = 2;
    key[1].foregroundColour = 16;
    key[100].name.set("LAST");
    return key;
}

std::string keyFile(const std::string& label) { return bytesOf(keyCalled(label)); }
// The longer form: two stored names follow the key, foreground first, for kKeyFileBytes in all.
std::string keyFile(const std::string& label, const std::string& foreground, const std::string& fill) {
    return keyFile(label) + storedName(foreground) + storedName(fill);
}

class KeyFileTest : public LibraryTest {
protected:
    // The built-in sets go in before the copies are taken, so symbolsBefore and fillsBefore double
    // as the expected built-in contents in the fallback test.
    void SetUp() override {
        LibraryTest::SetUp();
        map().tileKey = keyCalled("OWN");
        installBuiltInSymbols();
        installBuiltInFillPatterns();
        symbolsBefore = bytesOf(ForegroundSet());
        fillsBefore = fillImage();
    }
    std::string tile1() const { return map().tileKey[1].name.str(); }

    std::string symbolsBefore, fillsBefore;
};

TEST_F(KeyFileTest, NameGetsTheExtensionUnlessItHoldsDotKok) {
    struct Case {
        const char* given;
        const char* file;  // where the key is put
        const char* opened;
    };
    // The check for .KOK ignores case and is not tied to the end of the name, so the first and
    // third names gain .kok and the others stay as typed.
    const Case cases[] = {{"TERRAIN", "C:\\WORK\\TERRAIN.KOK", "TERRAIN.kok"},
                          {"terrain.kok", "C:\\WORK\\TERRAIN.KOK", "terrain.kok"},
                          {"C:\\KEYS\\TERRAIN", "C:\\KEYS\\TERRAIN.KOK", "C:\\KEYS\\TERRAIN.kok"},
                          // holds ".KOK" already: DOS then reads the extension as KOK
                          {"TERRAIN.KOKX", "C:\\WORK\\TERRAIN.KOK", "TERRAIN.KOKX"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.given);
        // Each round starts from OWN, or the key loaded by the round before would pass for this
        // one.
        map().tileKey = keyCalled("OWN");
        put(k.file, keyFile("LOADED"));
        loadKeyFile(map(), k.given);
        EXPECT_FALSE(libraryLoadFailed());
        EXPECT_EQ(tile1(), "LOADED");
        EXPECT_EQ(map().tileKey[1].fillPattern, 14);
        EXPECT_EQ(map().tileKey[100].name.str(), "LAST");
        EXPECT_EQ(map().keyFileName, k.opened);
    }
}

TEST_F(KeyFileTest, OlderKeyWithoutLibraryNamesLeavesTheLibraries) {
    put("C:\\WORK\\SYMS.KOF", markedLibrary(kForegroundLibraryBytes, 's'));
    put("C:\\WORK\\OLD.KOK", keyFile("OLD"));
    ASSERT_EQ(keyFile("OLD").size(), kKeyBytes);
    map().foregroundLibraryName = "KORMAP";
    loadKeyFile(map(), "OLD");
    EXPECT_FALSE(libraryLoadFailed());
    EXPECT_EQ(tile1(), "OLD");
    EXPECT_EQ(map().keyFileName, "OLD.kok");
    EXPECT_FALSE(keyLoadedForeground());
    EXPECT_FALSE(keyLoadedFill());
    EXPECT_EQ(bytesOf(ForegroundSet()), symbolsBefore);
    EXPECT_EQ(fillImage(), fillsBefore);
    EXPECT_EQ(map().foregroundLibraryName, "KORMAP");
}

TEST_F(KeyFileTest, KeyLoadsTheLibrariesItNamesWithTheLibrarySearch) {
    // SYMS is found beside the map, PATS in the current directory.
    put("C:\\MAPS\\SYMS.KOF", markedLibrary(kForegroundLibraryBytes, 's'));
    put("C:\\WORK\\PATS.KOB", markedLibrary(kFillLibraryBytes, 'p'));
    // Nothing is put in D:\GONE, so the search drops that directory and tries SYMS beside the map,
    // which mapName places in C:\MAPS.
    const std::string file = keyFile("NEW", "D:\\GONE\\SYMS", "PATS");
    ASSERT_EQ(file.size(), kKeyFileBytes);
    put("C:\\MAPS\\NEW.KOK", file);
    map().mapName = "C:\\MAPS\\NORTH";

    loadKeyFile(map(), "C:\\MAPS\\NEW.KOK");

    EXPECT_FALSE(libraryLoadFailed());
    EXPECT_EQ(tile1(), "NEW");
    EXPECT_EQ(map().keyFileName, "C:\\MAPS\\NEW.KOK");
    EXPECT_TRUE(keyLoadedForeground());
    EXPECT_TRUE(keyLoadedFill());
    EXPECT_EQ(bytesOf(ForegroundSet()), markedLibrary(kForegroundLibraryBytes, 's'));
    EXPECT_EQ(fillImage(), markedLibrary(kFillLibraryBytes, 'p'));
    // The names as the key file gives them, not the files found.
    EXPECT_EQ(map().foregroundLibraryName, "D:\\GONE\\SYMS");
    EXPECT_EQ(map().fillLibraryName, "PATS");
}

TEST_F(KeyFileTest, NamedLibrariesFoundNowhereGiveTheBuiltInContents) {
    put("C:\\WORK\\KEY.KOK", keyFile("KEY", "DEFAULT", "DEFAULT"));
    // Both tables are overwritten so that finding the built-in contents afterwards proves they
    // were installed again, not merely left alone.
    std::memset(static_cast<void*>(&ForegroundSet()), 'x', sizeof ForegroundSet());
    // Runs on from the first user pattern through the ones after it, so it needs the patterns to
    // lie back to back in memory.
    std::memset(FillPatternSet()[kFirstUserFill].data(), 'x', kFillLibraryBytes);
    map().foregroundLibraryName = "KORMAP";
    map().fillLibraryName = "KORMAP";
    keyLoadedForeground() = keyLoadedFill() = true;  // left over from an earlier key

    loadKeyFile(map(), "KEY");

    EXPECT_FALSE(libraryLoadFailed());  // the key itself loaded
    EXPECT_EQ(map().keyFileName, "KEY.kok");
    EXPECT_FALSE(keyLoadedForeground());
    EXPECT_FALSE(keyLoadedFill());
    EXPECT_EQ(bytesOf(ForegroundSet()), symbolsBefore);
    EXPECT_EQ(fillImage(), fillsBefore);
    // A failed search leaves the library names as they were; the key's DEFAULT is not taken over.
    EXPECT_EQ(map().foregroundLibraryName, "KORMAP");
    EXPECT_EQ(map().fillLibraryName, "KORMAP");
}

TEST_F(KeyFileTest, KeyFileTooShortOrMissingLeavesTheMapsOwnKey) {
    const std::string full = keyFile("NEW");
    // kKeyBytes - 1 is the edge case: one byte more and the key would be accepted, as the form
    // without library names is.
    for (const std::string& content : {full.substr(0, 1000), full.substr(0, kKeyBytes - 1), std::string()}) {
        SCOPED_TRACE(content.size());
        put("C:\\WORK\\SHORT.KOK", content);
        map().keyFileName = "DEFAULT";
        loadKeyFile(map(), "SHORT");
        EXPECT_TRUE(libraryLoadFailed());
        EXPECT_EQ(tile1(), "OWN");
        // The whole key is compared, since a short read must not leave a few tiles replaced. A
        // short library, by contrast, does overwrite the part it holds.
        EXPECT_EQ(bytesOf(map().tileKey), keyFile("OWN"));
        EXPECT_EQ(map().keyFileName, "DEFAULT");
    }
    loadKeyFile(map(), "MISSING");
    EXPECT_TRUE(libraryLoadFailed());
    EXPECT_EQ(tile1(), "OWN");
    EXPECT_EQ(map().keyFileName, "DEFAULT");
}

// The map C:\MAPS\NORTH names the key D:\OLD\TERRAIN.KOK; the program is in
// C:\PROG and the current directory is C:\WORK. The key of step k is found
// when the files of steps k to 7 are there.
class KeySearchTest : public KeyFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(KeySearchTest, FindsTheFirstOfSevenPlaces) {
    // Steps 1 to 7 name the place that must win; 8 puts no file at all.
    const int step = GetParam();
    struct Place {
        const char* file;
        const char* opened;
    };
    // Places 1 to 4 try the key's own name: as given, then beside the map, in the current
    // directory and beside the program. Places 5 to 7 try the map's name in those last three
    // directories.
    const Place places[7] = {{"D:\\OLD\\TERRAIN.KOK", "D:\\OLD\\TERRAIN.KOK"},
                             {"C:\\MAPS\\TERRAIN.KOK", "C:\\MAPS\\TERRAIN.kok"},
                             {"C:\\WORK\\TERRAIN.KOK", "TERRAIN.kok"},
                             {"C:\\PROG\\TERRAIN.KOK", "C:\\PROG\\TERRAIN.kok"},
                             {"C:\\MAPS\\NORTH.KOK", "C:\\MAPS\\NORTH.kok"},
                             {"C:\\WORK\\NORTH.KOK", "NORTH.kok"},
                             {"C:\\PROG\\NORTH.KOK", "C:\\PROG\\NORTH.kok"}};
    // Files in the later places are decoys: for step 3, places 3 to 7 exist and only STEP3 with
    // the name TERRAIN.kok is right.
    for (int k = step; k <= 7; ++k) put(places[k - 1].file, keyFile("STEP" + std::to_string(k)));
    map().mapName = "C:\\MAPS\\NORTH";
    map().keyFileName = "D:\\OLD\\TERRAIN.KOK";

    loadKeyFileSearching(map(), map().keyFileName);

    if (step <= 7) {
        EXPECT_FALSE(libraryLoadFailed());
        EXPECT_EQ(tile1(), "STEP" + std::to_string(step));
        EXPECT_EQ(map().keyFileName, places[step - 1].opened);
    } else {
        EXPECT_TRUE(libraryLoadFailed());
        EXPECT_EQ(tile1(), "OWN");
        EXPECT_EQ(map().keyFileName, "D:\\OLD\\TERRAIN.KOK");
    }
}

// Range excludes its end, so this runs 1 to 8. The returned text becomes part of the test's name,
// where gtest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Steps, KeySearchTest, ::testing::Range(1, 9), [](const auto& info) {
    return info.param <= 7 ? "step" + std::to_string(info.param) : std::string("none");
});

TEST(SearchNameParts, DirBaseAndStem) {
    struct Case {
        const char* path;
        const char* dir;
        const char* base;
        const char* stem;
    };
    // searchDir keeps the trailing backslash or colon so that a name can be appended. searchStem
    // cuts at the first dot of the whole path, so C:\MY.DIR\NORTH gives C:\MY, while searchBase
    // looks only after the directory.
    const Case cases[] = {{"C:\\MAPS\\NORTH.KOM", "C:\\MAPS\\", "NORTH", "C:\\MAPS\\NORTH"},
                          {"A:NORTH.KOM", "A:", "NORTH", "A:NORTH"},
                          {"C:\\MY.DIR\\NORTH", "C:\\MY.DIR\\", "NORTH", "C:\\MY"},
                          {"MAPS\\NORTH", "MAPS\\", "NORTH", "MAPS\\NORTH"},
                          {"NORTH", "", "NORTH", "NORTH"},
                          {"", "", "", ""}};
    for (const Case& k : cases) {
        EXPECT_EQ(searchDir(k.path), k.dir) << k.path;
        EXPECT_EQ(searchBase(k.path), k.base) << k.path;
        EXPECT_EQ(searchStem(k.path), k.stem) << k.path;
    }
}

// The three menu actions load the name chosen in the file dialog directly:
// no search and no built-in contents when it is not there.
TEST_F(KeyFileTest, MenuActionsLoadTheChosenFileWithoutSearching) {
    struct Case {
        const char* label;
        void (*action)();
        const char* file;
        std::string bytes;
        std::string (*loaded)();
    };
    const std::string symbols = markedLibrary(kForegroundLibraryBytes, 's');
    const std::string fills = markedLibrary(kFillLibraryBytes, 'f');
    const Case cases[] = {
        {"key", loadKeyfileAction, "PICKED.KOK", keyFile("PICKED"), [] { return bytesOf(map().tileKey); }},
        {"symbols", loadForegroundsAction, "PICKED.KOF", symbols, [] { return bytesOf(ForegroundSet()); }},
        {"fills", loadFillpatternsAction, "PICKED.KOB", fills, fillImage},
    };
    for (const Case& k : cases) {
        // C:\PROG comes first because files stay on the drive: with C:\WORK first, its file would
        // still be there to load in the second round.
        for (const char* dir : {"C:\\PROG\\", "C:\\WORK\\"}) {
            SCOPED_TRACE(std::string(k.label) + " in " + dir);
            choosePickerColours();
            // Set to something else so that the action's own switch to Name shows.
            PickFileSort() = PickSortKey::Ext;
            // The map and the program are both in C:\PROG, so a search would find the file there;
            // the direct load must not.
            map().mapName = "C:\\PROG\\PICKED";
            put(dir + std::string(k.file), k.bytes);
            const std::string before = k.loaded();
            // A typed name ends the dialog with that name in its directory.
            for (char ch : std::string("PICKED\r")) machine().pushKey(biosKey(0, static_cast<uint8_t>(ch)));
            k.action();
            EXPECT_EQ(PickFileSort(), PickSortKey::Name);
            EXPECT_EQ(machine().keysBuffered(), 0u);
            if (std::string(dir) == "C:\\WORK\\") {
                EXPECT_FALSE(libraryLoadFailed());
                EXPECT_EQ(k.loaded(), k.bytes);
            } else {
                EXPECT_TRUE(libraryLoadFailed());
                EXPECT_EQ(k.loaded(), before);
            }
        }
    }
}

}  // namespace
}  // namespace kv::mapdata::test
