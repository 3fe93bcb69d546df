// The interface toolkit's record in the program object: the button table
// and its settings, the graphics driver and mode, the fill patterns, the
// message box and the text entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "crt/crt.h"
#include "graph/graph.h"
#include "input/program_parts.h"

namespace kv {

struct GraphicButton;

// The user fill patterns by fill number; entries 12..48 are used (0..11 are
// the library's standard fills and stay zero). Filled by the pattern
// library loaders; entries 12..48 lie one after the other, 296 bytes.
inline constexpr int16_t kFirstUserFill = 12, kLastUserFill = 48;
using FillPatternTable = std::array<graph::FillPatternType, kLastUserFill + 1>;
static_assert(sizeof(FillPatternTable) == (kLastUserFill + 1) * 8);

using BoxObserver = void (*)(const std::string& message, const std::string& prompt);

struct GuiState {
    // The buttons (buttons.h).
    int16_t buttonError = 0;
    uint8_t pointerShownFlag = 1;
    uint8_t topColour = 15;
    uint8_t bevelWidth = 3;
    GraphicButton* buttonTable = nullptr;  // entries 1..150 at [0..149], in the program's heap
    uint64_t buttonTableSerial = 0;        // tells our block from a newer one after a heap reset

    // The graphics start-up (graphics_startup.h).
    int16_t graphDriver = 0;
    int16_t graphMode = 0;
    FillPatternTable fillPatterns{};

    // The message box (message_box.h) and what it puts back when it goes.
    uint8_t boxShownFlag = 0;
    uint8_t colourTextFlag = 1;
    BoxObserver boxObserver = nullptr;
    struct SavedConsole {
        int col = 1, row = 1;
        crt::TextWindow window;
        uint8_t textAttr = 0x07;
        bool windowOpen = false;  // false when the heap had no room for the screen under the box
    } savedConsole;

    // The text entry (text_entry.h).
    uint8_t lastEntryKey = 0;
};

// The program object as the toolkit knows it.
struct GuiParts : InputParts {
    GuiState gui;
};

inline GuiState& guiState() { return currentProgramAs<GuiParts>().gui; }

}  // namespace kv
