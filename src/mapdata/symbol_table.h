// The foreground symbol table's types: 81 symbols of 30 drawing slots,
// laid out exactly as the ".kof" library file.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

// What the high four bits of a slot's first byte say it draws.
enum SymbolKind : uint8_t { EmptySlot = 0, LineSlot = 1, CircleSlot = 2, RectangleSlot = 3, FloodFillSlot = 4 };

// One drawing primitive on the symbol's 0..54 design grid (centre 27).
//   line, rectangle: (x1, y1) to (x2, y2)
//   circle:          centre (x1, y1), radius x2, y2 = 0
//   flood fill:      seed (x1, y1), border colour x2, y2 = 0
struct SymbolSlot {
    uint8_t kindAndColour = 0;  // kind << 4 | colour; 0 = empty, skipped
    uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    uint8_t kind() const { return kindAndColour >> 4; }
    uint8_t colour() const { return kindAndColour & 0x0F; }
};
static_assert(sizeof(SymbolSlot) == 5);

inline constexpr int kSlotsPerSymbol = 30;
inline constexpr int kSymbolCount = 81;      // numbers 1..81 are in the table
inline constexpr int kLastDrawnSymbol = 80;  // 81 is never placed or drawn
inline constexpr int kBuiltInSymbols = 40;

struct ForegroundSymbol {
    std::array<SymbolSlot, kSlotsPerSymbol> slots{};
    SymbolSlot& slot(int n) { return slots[static_cast<size_t>(n - 1)]; }  // 1..30
    const SymbolSlot& slot(int n) const { return slots[static_cast<size_t>(n - 1)]; }
};

// Symbols by their numbers 1..81, laid out exactly as the library file.
struct ForegroundTable {
    std::array<ForegroundSymbol, kSymbolCount> symbols{};
    ForegroundSymbol& symbol(int n) { return symbols[static_cast<size_t>(n - 1)]; }
    const ForegroundSymbol& symbol(int n) const { return symbols[static_cast<size_t>(n - 1)]; }
};
static_assert(sizeof(ForegroundTable) == 12150);

}  // namespace kv
