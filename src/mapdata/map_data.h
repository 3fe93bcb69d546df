// The one map document: a grid of locations held as eight layers, the note
// and link tables, the edge links, the key and the names of the files the
// map was made with.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gui/graphics_startup.h"  // FillPatternSet, the program's fill patterns

namespace kv {

// The program's symbol table (document_parts.h), which a map draws with
// unless told otherwise.
struct ForegroundTable;
inline ForegroundTable& ForegroundSet();

using FillPattern = graph::FillPatternType;

// A length-limited string as the files store it: a length byte and N places.
template <size_t N>
struct PString {
    uint8_t length = 0;
    std::array<char, N> chars{};

    std::string str() const { return std::string(chars.data(), length <= N ? length : N); }
    void set(const std::string& s) {
        length = static_cast<uint8_t>(s.size() < N ? s.size() : N);
        chars.fill(0);
        for (size_t i = 0; i < length; ++i) chars[i] = s[i];
    }
};
static_assert(sizeof(PString<8>) == 9 && sizeof(PString<60>) == 61 && sizeof(PString<15>) == 16);

struct TileDefinition {
    PString<15> name;
    uint8_t fillPattern = 0;       // 0..11 standard fills, 12..48 user patterns
    uint8_t foregroundSymbol = 0;  // 0 = none, 1..80
    uint8_t fillColour = 0;        // 0 = the current drawing colour
    uint8_t foregroundColour = 0;  // 16 or more: the symbol keeps its own colours
};
static_assert(sizeof(TileDefinition) == 20);

using TileKey = std::array<TileDefinition, 101>;
static_assert(sizeof(TileKey) == 2020);

enum EdgeLink { North = 0, South = 1, East = 2, West = 3, Out = 4 };

struct MapData {
    uint16_t width = 0, height = 0;
    std::string mapName;
    TileKey tileKey{};

    // Layers, element 1..width*height; element 0 is unused so that
    // layer[locationIndex(x, y)] reads as the file format counts.
    uint8_t* tile = nullptr;
    uint8_t* foreground = nullptr;
    uint8_t* modifier = nullptr;
    uint8_t* roads = nullptr;
    uint8_t* rivers = nullptr;
    uint8_t* borders = nullptr;
    uint16_t* linkRef = nullptr;
    uint16_t* noteRef = nullptr;

    uint8_t linkCount = 0;
    PString<8>* linkNames = nullptr;  // entries 1..maxLinkEntries (index 0 unused)
    int16_t noteCount = 0;
    PString<60>* notes = nullptr;     // entries 1..maxNoteEntries (index 0 unused)
    int16_t bigNoteCount = 0;
    // Whether the big-notes file was found; set at start-up, and by the
    // reader for every map that has big notes.
    bool bigNotesAvailable = true;
    std::array<PString<8>, 5> edgeLinks{};

    // The grid kind as stored (1 square, 2..5 the hexagon arrangements); a
    // value outside 1..5 is kept as read and drawn as squares.
    uint8_t gridKind = 1;
    // The tail's display fields: what the labels add to column and row
    // numbers, where north points (1..8), the line widths (1 or 3) and the
    // tile a location without one is painted with.
    int16_t labelOffsetX = 0, labelOffsetY = 0;
    uint8_t northDirection = 1;
    uint8_t roadWidth = 1, riverWidth = 1;
    uint8_t defaultTile = 0;

    uint8_t leftTile = 1, rightTile = 2;
    uint8_t editorFlag = 0;
    std::string keyFileName = "DEFAULT";
    std::string fillLibraryName = "KORMAP";
    std::string foregroundLibraryName = "KORMAP";
    std::string title;
    std::string caption;
    bool changed = false;

    // The library tables the map is drawn with, which its key file and
    // libraries are read into: the symbol table, and the fill patterns by
    // fill number (entries 12..48 used); unless told otherwise, the
    // program's tables.
    ForegroundTable* symbols = &ForegroundSet();
    FillPattern* fills = FillPatternSet().data();

    // Fixed at start-up and never changed; the layers and tables hold one
    // element more than these, for the unused element 0.
    uint16_t maxLocations = 0, maxNoteEntries = 0, maxLinkEntries = 0;

    // Note (link) `ref` of the table, or nullptr when the reference names
    // no entry of it (the reader repairs such references; this keeps a stray
    // one from reading past the table). Big-note references name none.
    const PString<60>* note(uint32_t ref) const {
        if (ref < 1 || notes == nullptr || noteCount < 0 || ref > uint32_t(noteCount) || ref > maxNoteEntries) return nullptr;
        return &notes[ref];
    }
    const PString<8>* linkName(uint32_t ref) const {
        if (ref < 1 || linkNames == nullptr || ref > linkCount || ref > maxLinkEntries) return nullptr;
        return &linkNames[ref];
    }
};

// The element of every layer that holds column x, row y (both from 1).
inline int32_t locationIndex(const MapData& doc, int32_t x, int32_t y) { return (y - 1) * int32_t{doc.width} + x; }

// Obtains the eight layers and the note and link tables from the DOS heap
// for the capacities in `map` (giving back any it obtained before) and sets
// the empty-map state. False when the heap had no room for a block; the
// map then has no layers and must not be loaded.
bool resetMap();
// The empty-map state alone: no map loaded, default names, no counts.
void clearMap();
// The map's blocks back to the heap (when it still holds them as ours).
void giveBackMapBlocks();

}  // namespace kv

// The program's map, map(), is in the program object; its faces come with
// this header.
#include "mapdata/document_parts.h"
