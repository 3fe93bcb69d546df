// Cell primitives shared by the toolkit's sources. They do not call
// machine().touch(): the public operation that uses them does, once.
#pragma once

#include <cstdint>

#include "crt/screen.h"

namespace kv::crt::detail {

inline constexpr int kShadowCols = 2;  // a shadow is two columns wide and one row high

bool onScreen(int col, int row);
TextCell& cell(int col, int row);  // 1-based, must be on the screen
void put(int col, int row, uint8_t ch, uint8_t attribute);
void putChar(int col, int row, uint8_t ch);
void putAttr(int col, int row, uint8_t attribute);
void fill(int x1, int y1, int x2, int y2, uint8_t ch, uint8_t attribute);
void frame(int x1, int y1, int x2, int y2, uint8_t attribute, BoxStyle style);
void shadow(int x1, int y1, int x2, int y2);

// Module resets, called by resetCrt().
void resetSaves();
void resetConsole();

}  // namespace kv::crt::detail
