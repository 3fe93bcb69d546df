/*
 * Checks how the program's single map takes and gives back its memory: the location index, the
 * blocks resetMap obtains, the values of an emptied map and what the heap shows afterwards. Tests
 * that take blocks set the three capacities in map() first, since resetMap sizes the blocks from
 * them, and several compare heap counters before and after. Map, view and heap are global, so the
 * fixture renews the heap and gives the blocks back around each test.
 */
#include "mapdata/map_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dos/heap.h"
#include "machine/machine.h"
#include "render/view_state.h"
#include "viewer/open_map.h"

namespace kv {
namespace {

class MapDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        installMachine(makeBareMachine());
        dos::heap().reset(200'000);
        // This has to follow the heap reset: blocks left by an earlier test belong to the heap
        // that is gone, and the map must let go of them before a test counts memory.
        giveBackMapBlocks();
    }
    void TearDown() override { giveBackMapBlocks(); }

    static void capacities(uint16_t locations, uint16_t notes, uint16_t links) {
        map().maxLocations = locations;
        map().maxNoteEntries = notes;
        map().maxLinkEntries = links;
    }
};

// The index is (y - 1) * width + x: at width 20, (3,2) gives 20 + 3 = 23, while (20,1) and (1,2)
// are neighbours at 20 and 21. The far corner of 181 x 181 is 32761, still below 32767.
TEST_F(MapDataTest, LocationIndexCountsRowByRowFromOne) {
    struct Case {
        uint16_t width;
        int32_t x, y, index;
    };
    const Case cases[] = {
        {1, 1, 1, 1}, {20, 3, 2, 23}, {20, 20, 1, 20}, {20, 1, 2, 21}, {181, 181, 181, 32761},
    };
    for (const Case& c : cases) {
        map().width = c.width;
        EXPECT_EQ(locationIndex(c.x, c.y), c.index) << c.width << ": " << c.x << "," << c.y;
    }
}

TEST_F(MapDataTest, ResetMapObtainsEveryElementUpToTheCapacities) {
    // Six single bytes and two pairs make 10 bytes a location, so at least 5000 + 2440 + 63 = 7503
    // bytes must be gone. It is a lower bound because element 0 takes room too.
    capacities(500, 40, 7);
    const uint32_t freeBefore = dos::heap().memAvail();
    ASSERT_TRUE(resetMap());
    // Six byte layers and two 16-bit layers; 61-byte notes, 9-byte link names.
    EXPECT_GE(freeBefore - dos::heap().memAvail(), 10u * 500 + 61u * 40 + 9u * 7);
    // Element 0 stays unused; the last location and the last entries are
    // inside their blocks (the sanitizer build sees any overrun).
    for (uint8_t* layer : {map().tile, map().foreground, map().modifier, map().roads, map().rivers, map().borders}) {
        ASSERT_NE(layer, nullptr);
        std::memset(layer + 1, 0xAB, 500);
    }
    for (uint16_t* layer : {map().linkRef, map().noteRef}) {
        ASSERT_NE(layer, nullptr);
        for (int i = 1; i <= 500; ++i) layer[i] = 0xFFFF;
    }
    map().notes[40].set(std::string(60, 'n'));
    map().linkNames[7].set("LASTLINK");
    EXPECT_EQ(map().notes[40].str(), std::string(60, 'n'));
    EXPECT_EQ(map().linkNames[7].str(), "LASTLINK");
}

TEST_F(MapDataTest, ResetMapEmptiesTheMap) {
    capacities(100, 10, 5);
    map().width = 10;
    map().height = 10;
    map().noteCount = 3;
    map().linkCount = 2;
    map().bigNoteCount = 4;
    map().mapName = "C:\\MAPS\\ALPHA";
    map().keyFileName = "ALPHA";
    map().fillLibraryName = map().foregroundLibraryName = "MINE";
    map().leftTile = map().rightTile = 9;
    map().gridKind = 3;
    view().notesOn = true;
    view().redrawRequested = true;
    ASSERT_TRUE(resetMapAndView());
    EXPECT_EQ(map().width, 0);
    EXPECT_EQ(map().height, 0);
    EXPECT_EQ(map().noteCount, 0);
    EXPECT_EQ(map().linkCount, 0);
    EXPECT_EQ(map().bigNoteCount, 0);
    EXPECT_EQ(map().mapName, "");
    EXPECT_EQ(map().keyFileName, "DEFAULT");
    EXPECT_EQ(map().fillLibraryName, "KORMAP");
    EXPECT_EQ(map().foregroundLibraryName, "KORMAP");
    EXPECT_EQ(map().leftTile, 1);
    EXPECT_EQ(map().rightTile, 2);
    EXPECT_EQ(map().gridKind, 1);
    EXPECT_FALSE(view().notesOn);
    EXPECT_FALSE(view().redrawRequested);
    EXPECT_EQ(map().maxLocations, 100);  // the capacities stay
}

TEST_F(MapDataTest, BlocksAreNeverLeakedOrFreedTwice) {
    capacities(1000, 50, 10);
    const uint32_t freeBefore = dos::heap().memAvail();
    ASSERT_TRUE(resetMap());
    const uint32_t freeWithMap = dos::heap().memAvail();
    ASSERT_TRUE(resetMap());  // a second call gives the first blocks back
    EXPECT_EQ(dos::heap().memAvail(), freeWithMap);
    giveBackMapBlocks();
    EXPECT_EQ(dos::heap().memAvail(), freeBefore);
    EXPECT_EQ(map().tile, nullptr);

    // After the heap has been reset under it, the module frees nothing that
    // is not its own.
    capacities(1000, 50, 10);
    ASSERT_TRUE(resetMap());
    dos::heap().reset(200'000);
    // A block of another owner is taken after the reset, where a map block may have been. One
    // block left shows that the stale map pointers were not used to free it.
    void* someoneElses = dos::heap().getMem(1000);
    giveBackMapBlocks();
    EXPECT_EQ(dos::heap().blocks(), 1u);
    dos::heap().freeMem(someoneElses);
}

TEST_F(MapDataTest, NoRoomForTheBlocksLeavesNoLayersAndNothingTaken) {
    capacities(32767, 1000, 255);
    // The layers alone need 10 * 32767 = 327,670 bytes. With used() at 0 and the pointers null,
    // blocks taken before the one that does not fit must have gone back as well.
    dos::heap().reset(100'000);
    EXPECT_FALSE(resetMap());
    EXPECT_EQ(dos::heap().used(), 0u);
    EXPECT_EQ(map().tile, nullptr);
    EXPECT_EQ(map().notes, nullptr);
    EXPECT_EQ(map().linkNames, nullptr);
    EXPECT_EQ(map().mapName, "");
}

}  // namespace
}  // namespace kv
