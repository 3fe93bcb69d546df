// The contents the program carries for when no library file can be found:
// fill patterns 12..24 and foreground symbols 1..40 with their names.
//
// Symbols are drawn on the 0..54 design grid (centre 27). Every closed
// outline comes before the flood fill that paints it, and a fill's seed
// lies well inside its outline with the outline's colour as its border.
#include <initializer_list>

#include "mapdata/libraries.h"

namespace kv {

namespace {

constexpr uint8_t kWhite = 15;

constexpr SymbolSlot slot(SymbolKind kind, uint8_t colour, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    return SymbolSlot{static_cast<uint8_t>(kind << 4 | colour), x1, y1, x2, y2};
}
constexpr SymbolSlot line(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t colour = kWhite) {
    return slot(LineSlot, colour, x1, y1, x2, y2);
}
constexpr SymbolSlot circle(uint8_t x, uint8_t y, uint8_t radius, uint8_t colour = kWhite) {
    return slot(CircleSlot, colour, x, y, radius, 0);
}
constexpr SymbolSlot rect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t colour = kWhite) {
    return slot(RectangleSlot, colour, x1, y1, x2, y2);
}
constexpr SymbolSlot fill(uint8_t x, uint8_t y, uint8_t border = kWhite, uint8_t colour = kWhite) {
    return slot(FloodFillSlot, colour, x, y, border, 0);
}

ForegroundSymbol symbol(std::initializer_list<SymbolSlot> slots) {
    ForegroundSymbol s;
    size_t i = 0;
    for (const SymbolSlot& p : slots) s.slots[i++] = p;
    return s;
}

std::array<ForegroundSymbol, kBuiltInSymbols> makeSymbols() {
    return {{
        // 1 Small Circle
        symbol({circle(27, 28, 9), fill(29, 27)}),
        // 2 Large Circle
        symbol({circle(27, 28, 18), fill(31, 21)}),
        // 3 Small Square
        symbol({rect(20, 20, 35, 35, 7), rect(20, 20, 35, 35), fill(35, 25), fill(28, 27)}),
        // 4 Large Square
        symbol({rect(10, 10, 45, 45), fill(32, 24)}),
        // 5 Small Triangle
        symbol({line(27, 20, 20, 35), line(28, 20, 35, 35), line(35, 35, 20, 35), fill(27, 28)}),
        // 6 Large Triangle
        symbol({line(10, 50, 50, 50), line(27, 10, 10, 50), line(28, 10, 50, 50), fill(32, 29)}),
        // 7 Hills: a ridge of two rounded hills and a low one in front
        symbol({line(6, 36, 10, 28), line(10, 28, 16, 23), line(16, 23, 22, 26), line(22, 26, 26, 33),
                line(26, 33, 30, 24), line(30, 24, 36, 19), line(36, 19, 42, 21), line(42, 21, 46, 27),
                line(46, 27, 49, 34), line(14, 46, 19, 39), line(19, 39, 26, 36), line(26, 36, 33, 39),
                line(33, 39, 38, 46)}),
        // 8 Mountains
        symbol({line(12, 36, 26, 19), line(26, 19, 37, 36), line(32, 28, 41, 20), line(41, 20, 50, 34)}),
        // 9 Impassable Mtns: a solid jagged massif
        symbol({line(5, 46, 10, 32), line(10, 32, 15, 37), line(15, 37, 27, 7), line(27, 7, 33, 27),
                line(33, 27, 37, 31), line(37, 31, 42, 19), line(42, 19, 50, 46), line(50, 46, 5, 46),
                fill(27, 38)}),
        // 10 Gate: two posts, an arch and a barred gate between them
        symbol({line(12, 16, 18, 16), line(18, 16, 18, 46), line(18, 46, 12, 46), line(12, 46, 12, 16),
                line(36, 16, 42, 16), line(42, 16, 42, 46), line(42, 46, 36, 46), line(36, 46, 36, 16),
                line(18, 18, 27, 11), line(27, 11, 36, 18), line(23, 24, 23, 46), line(27, 22, 27, 46),
                line(31, 24, 31, 46), line(18, 28, 36, 28), line(18, 38, 36, 38), line(6, 46, 48, 46)}),
        // 11 Fresh Water
        symbol({circle(15, 35, 4)}),
        // 12 Brackish Water
        symbol({circle(35, 35, 4), circle(15, 35, 4)}),
        // 13 Salty Water
        symbol({circle(15, 35, 4), circle(40, 35, 4), circle(15, 15, 4)}),
        // 14 V Salty water
        symbol({circle(15, 15, 4), circle(40, 15, 4), circle(40, 35, 4), circle(15, 35, 4)}),
        // 15 Island
        symbol({line(9, 36, 20, 15), line(20, 15, 46, 30), line(46, 30, 9, 36), fill(25, 28)}),
        // 16 Shoals: a sandbank among breaking waves
        symbol({line(17, 28, 26, 22), line(26, 22, 38, 25), line(38, 25, 30, 33), line(30, 33, 17, 28),
                line(8, 12, 12, 9), line(12, 9, 17, 12), line(17, 12, 21, 9),
                line(32, 12, 36, 9), line(36, 9, 41, 12), line(41, 12, 45, 9),
                line(5, 43, 9, 40), line(9, 40, 14, 43), line(14, 43, 18, 40),
                line(36, 43, 40, 40), line(40, 40, 45, 43), line(45, 43, 49, 40),
                line(19, 50, 23, 47), line(23, 47, 28, 50), line(28, 50, 32, 47), fill(27, 28)}),
        // 17 Streams
        symbol({line(10, 20, 20, 15), line(20, 15, 30, 20), line(40, 15, 30, 20), line(40, 15, 50, 20),
                line(10, 30, 20, 25), line(20, 25, 30, 30), line(30, 30, 40, 25), line(40, 25, 50, 30)}),
        // 18 Swampy: a tuft of reeds over marsh lines
        symbol({line(12, 28, 42, 28), line(27, 28, 21, 18), line(27, 28, 27, 15), line(27, 28, 33, 18),
                line(6, 38, 22, 38), line(32, 38, 48, 38)}),
        // 19 Reefed Island: an island behind a reef with two rocks
        symbol({line(17, 24, 26, 16), line(26, 16, 37, 21), line(37, 21, 36, 32), line(36, 32, 22, 34),
                line(22, 34, 17, 24), line(6, 44, 11, 37), line(11, 37, 16, 44), line(16, 44, 6, 44),
                line(38, 44, 43, 37), line(43, 37, 48, 44), line(48, 44, 38, 44), line(16, 44, 20, 40),
                line(20, 40, 23, 44), line(23, 44, 27, 40), line(27, 40, 31, 44), line(31, 44, 34, 40),
                line(34, 40, 38, 44), fill(27, 26), fill(11, 42), fill(43, 42)}),
        // 20 Harbour: an anchor
        symbol({rect(24, 5, 30, 11), rect(15, 13, 39, 17), rect(25, 17, 29, 42), line(25, 42, 27, 46),
                line(29, 42, 27, 46), line(27, 46, 20, 44), line(20, 44, 14, 40), line(14, 40, 11, 33),
                line(27, 46, 34, 44), line(34, 44, 40, 40), line(40, 40, 43, 33), line(11, 33, 8, 38),
                line(11, 33, 16, 35), line(43, 33, 46, 38), line(43, 33, 38, 35), fill(27, 15)}),
        // 21 Fortified City: a walled city with corner towers
        symbol({rect(13, 15, 41, 43), rect(6, 8, 13, 15), rect(41, 8, 48, 15), rect(6, 43, 13, 50),
                rect(41, 43, 48, 50), rect(18, 22, 25, 36), rect(29, 19, 36, 36), rect(23, 37, 31, 43),
                fill(10, 12), fill(44, 12), fill(10, 46), fill(44, 46)}),
        // 22 City: a cluster of tall buildings
        symbol({rect(9, 27, 19, 46), rect(19, 16, 29, 46), rect(29, 31, 37, 46), rect(37, 22, 46, 46),
                rect(22, 9, 26, 16), line(9, 27, 14, 21), line(14, 21, 19, 27)}),
        // 23 Town
        symbol({rect(10, 10, 45, 45), rect(10, 10, 15, 15), rect(45, 10, 40, 15), rect(10, 45, 15, 40),
                rect(40, 40, 45, 45)}),
        // 24 Castle: a keep with a flag between two towers, a gate in the wall
        symbol({line(27, 9, 27, 1, 6), line(8, 18, 8, 13), line(8, 13, 11, 13), line(11, 13, 11, 18),
                line(15, 18, 15, 13), line(15, 13, 18, 13), line(18, 13, 18, 18), line(36, 18, 36, 13),
                line(36, 13, 39, 13), line(39, 13, 39, 18), line(43, 18, 43, 13), line(43, 13, 46, 13),
                line(46, 13, 46, 18), line(23, 48, 23, 39), line(23, 39, 27, 35), line(27, 35, 31, 39),
                line(31, 39, 31, 48), rect(8, 18, 18, 48), rect(36, 18, 46, 48), rect(18, 28, 36, 48),
                rect(21, 10, 33, 28), fill(13, 33), fill(41, 33), fill(27, 31), fill(27, 19)}),
        // 25 Fort: a square with four bastions
        symbol({line(22, 16, 9, 9), line(9, 9, 16, 22), line(32, 16, 45, 9), line(45, 9, 38, 22),
                line(16, 32, 9, 45), line(9, 45, 22, 38), line(38, 32, 45, 45), line(45, 45, 32, 38),
                rect(16, 16, 38, 38)}),
        // 26 Church/Chapel: a nave with a spired tower and a cross
        symbol({line(22, 30, 22, 16), line(32, 30, 32, 16), line(22, 16, 32, 16), line(22, 16, 27, 7),
                line(27, 7, 32, 16), line(27, 7, 27, 1), line(24, 3, 30, 3), line(24, 48, 24, 40),
                line(24, 40, 30, 40), line(30, 40, 30, 48), rect(10, 30, 44, 48)}),
        // 27 Wall: two courses of brick
        symbol({line(6, 20, 48, 20), line(48, 20, 48, 36), line(48, 36, 6, 36), line(6, 36, 6, 20),
                line(6, 28, 48, 28), line(16, 20, 16, 28), line(27, 20, 27, 28), line(38, 20, 38, 28),
                line(21, 28, 21, 36), line(33, 28, 33, 36)}),
        // 28 Antiquity: a trilithon
        symbol({rect(14, 22, 21, 46), rect(33, 22, 40, 46), rect(10, 14, 44, 21), fill(17, 34), fill(36, 34),
                fill(27, 17)}),
        // 29 Battlefield: crossed swords
        symbol({line(15, 37, 43, 9), line(17, 39, 45, 11), line(43, 9, 47, 7), line(45, 11, 47, 7),
                line(12, 34, 20, 42), line(16, 38, 9, 45), line(39, 37, 11, 9), line(37, 39, 9, 11),
                line(11, 9, 7, 7), line(9, 11, 7, 7), line(42, 34, 34, 42), line(38, 38, 45, 45)}),
        // 30 Monastry: a gabled house of prayer with a cross
        symbol({line(10, 46, 10, 28), line(10, 46, 44, 46), line(44, 46, 44, 28), line(10, 28, 27, 16),
                line(27, 16, 44, 28), line(27, 16, 27, 5), line(23, 9, 31, 9), line(23, 46, 23, 38),
                line(23, 38, 27, 34), line(27, 34, 31, 38), line(31, 38, 31, 46), line(15, 33, 15, 40),
                line(18, 33, 18, 40), line(36, 33, 36, 40), line(39, 33, 39, 40)}),
        // 31 Fortified Monastry: the house of prayer behind a battlemented wall
        symbol({line(14, 36, 14, 20), line(40, 36, 40, 20), line(14, 20, 27, 10), line(27, 10, 40, 20),
                line(27, 10, 27, 2), line(23, 5, 31, 5), line(4, 32, 10, 32), line(10, 32, 10, 36),
                line(10, 36, 16, 36), line(16, 36, 16, 32), line(16, 32, 22, 32), line(22, 32, 22, 36),
                line(22, 36, 32, 36), line(32, 36, 32, 32), line(32, 32, 38, 32), line(38, 32, 38, 36),
                line(38, 36, 44, 36), line(44, 36, 44, 32), line(44, 32, 50, 32), line(4, 32, 4, 50),
                line(50, 32, 50, 50), line(4, 50, 50, 50), line(23, 50, 27, 42), line(27, 42, 31, 50)}),
        // 32 Inactive Volcano: a flat-topped cone
        symbol({line(8, 46, 21, 18), line(21, 18, 33, 18), line(33, 18, 46, 46), line(46, 46, 8, 46),
                fill(27, 36)}),
        // 33 Active Volcano: the cone with two clouds above its crater
        symbol({line(8, 48, 21, 22), line(21, 22, 33, 22), line(33, 22, 46, 48), line(46, 48, 8, 48),
                circle(25, 13, 5), circle(34, 6, 4), fill(27, 38), fill(25, 13), fill(34, 6)}),
        // 34 Village: three small houses
        symbol({line(7, 28, 7, 20), line(21, 28, 21, 20), line(7, 28, 21, 28), line(7, 20, 14, 13),
                line(14, 13, 21, 20), line(33, 28, 33, 20), line(47, 28, 47, 20), line(33, 28, 47, 28),
                line(33, 20, 40, 13), line(40, 13, 47, 20), line(20, 47, 20, 39), line(34, 47, 34, 39),
                line(20, 47, 34, 47), line(20, 39, 27, 32), line(27, 32, 34, 39)}),
        // 35 Ruin: a wall broken off along its top, rubble beside it
        symbol({line(6, 46, 48, 46), line(8, 46, 8, 16), line(8, 16, 13, 22), line(13, 22, 17, 17),
                line(17, 17, 22, 27), line(22, 27, 28, 23), line(28, 23, 33, 31), line(33, 31, 38, 28),
                line(38, 28, 42, 34), line(42, 46, 42, 34), line(44, 46, 47, 41), line(47, 41, 50, 46),
                line(24, 46, 27, 38)}),
        // 36 Waterfall: a river dropping over a cliff in a curve of spray
        symbol({line(4, 12, 22, 12), line(22, 12, 22, 48), line(22, 48, 50, 48), circle(26, 15, 2),
                circle(29, 21, 3), circle(31, 28, 3), circle(33, 35, 4), circle(34, 43, 4), circle(42, 42, 3),
                circle(27, 43, 3), circle(34, 43, 2, 0)}),
        // 37 Special Mountain
        symbol({line(10, 40, 27, 15), line(28, 15, 45, 40)}),
        // 38 Bridge: a railed deck on three piers
        symbol({rect(4, 24, 50, 30), rect(4, 15, 50, 19), rect(4, 19, 8, 24), rect(46, 19, 50, 24),
                rect(12, 30, 17, 46), rect(25, 30, 30, 46), rect(38, 30, 43, 46), fill(27, 27), fill(27, 17),
                fill(6, 21), fill(48, 21), fill(14, 38), fill(27, 38), fill(40, 38)}),
        // 39 Ferry: a boat with a cabin on a cable across the water
        symbol({line(8, 32, 46, 32), line(8, 32, 14, 40), line(14, 40, 40, 40), line(40, 40, 46, 32),
                line(4, 14, 50, 14), line(27, 24, 27, 14), line(4, 46, 16, 44), line(20, 46, 34, 44),
                line(38, 46, 50, 44), rect(18, 24, 34, 32), fill(27, 36), fill(27, 28)}),
        // 40 Cave: a dark mouth in a hillside
        symbol({line(4, 46, 27, 14), line(27, 14, 50, 46), line(17, 46, 20, 35), line(20, 35, 27, 30),
                line(27, 30, 34, 35), line(34, 35, 37, 46), line(4, 46, 50, 46), fill(27, 22)}),
    }};
}

}  // namespace

const std::array<ForegroundSymbol, kBuiltInSymbols>& builtInSymbols() {
    static const std::array<ForegroundSymbol, kBuiltInSymbols> symbols = makeSymbols();
    return symbols;
}

const std::array<const char*, kBuiltInSymbols>& builtInSymbolNames() {
    static const std::array<const char*, kBuiltInSymbols> names = {
        "Small Circle",     "Large Circle",   "Small Square",   "Large Square",       "Small Triangle",
        "Large Triangle",   "Hills",          "Mountains",      "Impassable Mtns",    "Gate",
        "Fresh Water",      "Brackish Water", "Salty Water",    "V Salty water",      "Island",
        "Shoals",           "Streams",        "Swampy",         "Reefed Island",      "Harbour",
        "Fortified City",   "City",           "Town",           "Castle",             "Fort",
        "Church/Chapel",    "Wall",           "Antiquity",      "Battlefield",        "Monastry",
        "Fortified Monastry", "Inactive Volcano", "Active Volcano", "Village",        "Ruin",
        "Waterfall",        "Special Mountain", "Bridge",       "Ferry",              "Cave"};
    return names;
}

const std::array<graph::FillPatternType, 13>& builtInFillPatterns() {
    static const std::array<graph::FillPatternType, 13> patterns = {{
        {0x30, 0x48, 0x84, 0x03, 0x30, 0x48, 0x84, 0x03},  // 12
        {0x92, 0x54, 0x38, 0x10, 0x10, 0x10, 0x10, 0x00},  // 13
        {0x38, 0x7C, 0x7C, 0x38, 0x10, 0x10, 0x10, 0x00},  // 14
        {0x20, 0x50, 0xF8, 0x20, 0x70, 0x25, 0x20, 0x00},  // 15
        {0x7C, 0x54, 0x54, 0x10, 0x10, 0x10, 0xDC, 0x00},  // 16
        {0x20, 0x70, 0xF8, 0x00, 0x02, 0x07, 0x8F, 0x00},  // 17
        {0x22, 0x77, 0x22, 0x00, 0x22, 0x77, 0x22, 0x00},  // 18
        {0x00, 0x66, 0x66, 0x00, 0x00, 0x66, 0x66, 0x00},  // 19
        {0x44, 0xFF, 0x11, 0x11, 0x11, 0xFF, 0x44, 0x44},  // 20
        {0x44, 0x40, 0x40, 0x40, 0x44, 0x04, 0x04, 0x04},  // 21
        {0x00, 0x05, 0x02, 0x05, 0x00, 0x70, 0x88, 0x07},  // 22
        {0xA0, 0x40, 0xAA, 0x04, 0x0A, 0x04, 0x0A, 0x00},  // 23
        {0x02, 0x07, 0x02, 0x00, 0x50, 0x20, 0x70, 0x00},  // 24
    }};
    return patterns;
}

}  // namespace kv
