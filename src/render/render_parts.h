// The renderer's record in the program object: the view, the display
// preferences of the settings, the map mode, and what the drawing keeps to
// draw faster the next time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "graph/graph.h"
#include "mapdata/document_parts.h"
#include "mapdata/symbol_table.h"
#include "render/map_mode.h"
#include "render/view_state.h"

namespace kv {

// A symbol's slots laid out at one scale as a batch of drawing calls, each
// point as an offset from the anchor: a redraw at magnification 1 draws
// thousands of symbols, and walking their thirty slots and scaling every
// point went most of the time. Kept per symbol number with a copy of the
// slots it was made from, and made again when the scale or the slots
// differ (another library loaded, say); coloured again when the colours
// asked for differ from the last.
struct SymbolLayout {
    bool made = false;
    int16_t scale = 0;
    std::array<SymbolSlot, kSlotsPerSymbol> slots{};
    std::array<graph::Primitive, kSlotsPerSymbol> batch{};  // the slots that are not empty, in order
    size_t count = 0;
    // The colours the batch carries.
    bool coloured = false, ownColours = false;
    uint16_t entryColour = 0;
    std::optional<uint16_t> override;
};

// What the renderer's side of the program keeps: the view, the display
// preferences of the settings (0 = not given, 1 = ON / WIDE, 2 = OFF /
// NARROW; whoever loads a map applies them after every load), the map
// mode, and the drawing's caches.
struct RenderState {
    ViewState view;
    uint8_t notesPreference = 1;       // ONSCREENNOTES
    uint8_t bigNotesPreference = 1;    // DISPLAYBIGNOTES
    uint8_t roadWidthPreference = 1;   // ROADWIDTH
    uint8_t riverWidthPreference = 1;  // RIVERWIDTH
    uint8_t monoPreference = 0;        // MONOMODE
    MapMode mapMode = MapMode::Safe;

    std::array<SymbolLayout, kLastDrawnSymbol + 1> symbolLayouts{};
    // The small font's width of a text at sizes 1..9, by text.
    std::unordered_map<std::string, std::array<int16_t, 10>> smallFontWidths;
    // The bold notes' text size for the magnification it was worked out at
    // (0: not yet).
    int16_t boldSizeMagnification = 0;
    uint16_t boldSize = 0;
};

// The program object as the renderer knows it.
struct RenderParts : DocumentParts {
    RenderState render;
};

inline RenderState& renderState() { return currentProgramAs<RenderParts>().render; }

inline ViewState& view() { return renderState().view; }
inline uint8_t& notesPreference() { return renderState().notesPreference; }
inline uint8_t& bigNotesPreference() { return renderState().bigNotesPreference; }
inline uint8_t& roadWidthPreference() { return renderState().roadWidthPreference; }
inline uint8_t& riverWidthPreference() { return renderState().riverWidthPreference; }
inline uint8_t& monoPreference() { return renderState().monoPreference; }
inline MapMode& mapMode() { return renderState().mapMode; }

}  // namespace kv
