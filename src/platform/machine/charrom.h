// The character generator of the emulated adapter: the 256 glyphs of code
// page 437 as an 8 x 16 font (text mode) and an 8 x 8 font (the graphics
// library's default font). Each glyph is one byte per row, bit 7 leftmost.
#pragma once

#include <cstdint>

namespace kv::charrom {

const uint8_t* glyph8x16(uint8_t ch);  // 16 bytes
const uint8_t* glyph8x8(uint8_t ch);   // 8 bytes

}  // namespace kv::charrom
