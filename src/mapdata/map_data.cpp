/*
 * Obtains and gives back the memory behind the map's layers and its note and link tables, and sets
 * the empty-map state. resetMap gives back the old blocks, obtains ten new ones and then clears
 * counts and names; the capacities in map() must be set before it. Each block is recorded with its
 * heap serial in documentState().mapBlocks, from which giveBackMapBlocks frees it.
 */
#include "mapdata/map_data.h"

#include <cstring>

#include "dos/heap.h"
#include "mapdata/libraries.h"

namespace kv {

namespace {

using OwnedBlock = DocumentState::OwnedBlock;

}  // namespace

void giveBackMapBlocks() {
    MapData& map = kv::map();
    for (OwnedBlock& b : documentState().mapBlocks) {
        // A block whose serial no longer matches is not the one obtained here, so it is forgotten
        // without being freed.
        if (b.block && dos::heap().serialOf(b.block) == b.serial) dos::heap().freeMem(b.block);
        b = OwnedBlock{};
    }
    map.tile = map.foreground = map.modifier = map.roads = map.rivers = map.borders = nullptr;
    map.linkRef = map.noteRef = nullptr;
    map.linkNames = nullptr;
    map.notes = nullptr;
}

namespace {

// One zeroed block of `count` elements plus the unused element 0.
template <typename T>
bool obtain(T*& to, uint32_t count, OwnedBlock& record) {
    // With 100 locations the linkRef block takes 101 x 2 = 202 bytes.
    const uint32_t bytes = (count + 1) * static_cast<uint32_t>(sizeof(T));
    void* block = dos::heap().getMem(bytes);
    if (!block) return false;
    std::memset(block, 0, bytes);
    record = OwnedBlock{block, dos::heap().serialOf(block)};
    to = static_cast<T*>(block);
    return true;
}

}  // namespace

bool resetMap() {
    giveBackMapBlocks();
    MapData& map = kv::map();
    std::array<OwnedBlock, 10>& owned = documentState().mapBlocks;
    const uint32_t locations = map.maxLocations;
    // The chain stops at the first block the heap refuses; those already obtained then go back, so
    // the map has all ten or none.
    const bool ok = obtain(map.tile, locations, owned[0]) && obtain(map.foreground, locations, owned[1]) &&
                    obtain(map.modifier, locations, owned[2]) && obtain(map.roads, locations, owned[3]) &&
                    obtain(map.rivers, locations, owned[4]) && obtain(map.borders, locations, owned[5]) &&
                    obtain(map.linkRef, locations, owned[6]) && obtain(map.noteRef, locations, owned[7]) &&
                    obtain(map.notes, map.maxNoteEntries, owned[8]) &&
                    obtain(map.linkNames, map.maxLinkEntries, owned[9]);
    if (!ok) giveBackMapBlocks();
    clearMap();
    setBuiltInForegroundNames();
    return ok;
}

void clearMap() {
    MapData& map = kv::map();
    map.width = map.height = 0;
    map.noteCount = 0;
    map.linkCount = 0;
    map.bigNoteCount = 0;
    map.mapName.clear();
    // loadKeyAndLibraries in map_loader.cpp takes this name to mean that there is no key file to
    // search for.
    map.keyFileName = "DEFAULT";
    map.fillLibraryName = "KORMAP";
    map.foregroundLibraryName = "KORMAP";
    map.leftTile = 1;
    map.rightTile = 2;
    map.gridKind = 1;
}

}  // namespace kv
