// Layers, notes and link names held by a test and lent to the one map, so a
// test can set up a map of any size without the heap and the loader.
#pragma once

#include <cstdint>
#include <vector>

#include "mapdata/map_data.h"

namespace kv::testing {

struct MapLayers {
    std::vector<uint8_t> tile, foreground, modifier, roads, rivers, borders;
    std::vector<uint16_t> linkRefs, noteRefs;
    std::vector<PString<60>> notes;
    std::vector<PString<8>> linkNames;

    // An empty map of width x height with room for the given entries.
    void lend(uint16_t width, uint16_t height, uint16_t noteEntries, uint16_t linkEntries) {
        const size_t cells = size_t{width} * height + 1;
        for (auto* layer : {&tile, &foreground, &modifier, &roads, &rivers, &borders}) layer->assign(cells, 0);
        linkRefs.assign(cells, 0);
        noteRefs.assign(cells, 0);
        notes.assign(size_t{noteEntries} + 1, {});
        linkNames.assign(size_t{linkEntries} + 1, {});
        map().width = width;
        map().height = height;
        map().tile = tile.data();
        map().foreground = foreground.data();
        map().modifier = modifier.data();
        map().roads = roads.data();
        map().rivers = rivers.data();
        map().borders = borders.data();
        map().linkRef = linkRefs.data();
        map().noteRef = noteRefs.data();
        map().notes = notes.data();
        map().linkNames = linkNames.data();
        map().noteCount = 0;
        map().linkCount = 0;
        map().maxNoteEntries = noteEntries;
        map().maxLinkEntries = linkEntries;
    }

    // The map no longer points into this test's memory.
    static void takeBack() {
        map().tile = map().foreground = map().modifier = map().roads = map().rivers = map().borders = nullptr;
        map().linkRef = map().noteRef = nullptr;
        map().notes = nullptr;
        map().linkNames = nullptr;
        map().width = map().height = 0;
        map().noteCount = 0;
        map().linkCount = 0;
        map().maxNoteEntries = map().maxLinkEntries = 0;
    }
};

}  // namespace kv::testing
