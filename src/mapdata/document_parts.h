// The map document's record in the program object: the one map, the heap
// blocks that hold its layers and tables, the symbol table and its names,
// the big note read last and what the last library loads reported.
#pragma once

#include <array>
#include <cstdint>

#include "mapdata/map_data.h"
#include "mapdata/symbol_table.h"
#include "picker/picker_parts.h"

namespace kv {

// Lines 1 to 6 of a big note (element 0 is unused, so that note[1] is
// line 1). Line 1 empty means no text.
using BigNote = std::array<PString<60>, 7>;

struct DocumentState {
    MapData map;
    // The blocks resetMap obtained for the map, with the heap's serial
    // numbers, so that a block is given back only while the heap still holds
    // it as ours.
    struct OwnedBlock {
        void* block = nullptr;
        uint64_t serial = 0;
    };
    std::array<OwnedBlock, 10> mapBlocks{};

    ForegroundTable foregroundSet{};
    // The foreground names by symbol number 1..80 (entry 0 unused). They are
    // not part of the library file: symbols 1..40 carry built-in names.
    std::array<PString<20>, kLastDrawnSymbol + 1> foregroundNames{};

    BigNote bigNoteBuffer{};

    // What the loaders report (key_file.h).
    bool libraryLoadFailed = false;
    bool keyLoadedForeground = false;
    bool keyLoadedFill = false;
};

// The program object as the map document's room knows it.
struct DocumentParts : PickerParts {
    DocumentState document;
};

inline DocumentState& documentState() { return currentProgramAs<DocumentParts>().document; }

// The program's map and symbol table.
inline MapData& map() { return documentState().map; }
inline ForegroundTable& ForegroundSet() { return documentState().foregroundSet; }
inline std::array<PString<20>, kLastDrawnSymbol + 1>& foregroundNames() { return documentState().foregroundNames; }

// The element of every layer of the program's map that holds column x, row y.
inline int32_t locationIndex(int32_t x, int32_t y) { return locationIndex(map(), x, y); }

}  // namespace kv
