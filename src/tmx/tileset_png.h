// The tileset's picture as a palette PNG: one palette entry for each colour
// number the tiles use, in the colour the screen shows it, and one fully
// transparent entry for the pixels no tile draws.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::tmx {

struct PalettePicture {
    int width = 0, height = 0;
    std::vector<int16_t> pixels;  // colour numbers 0..255, or -1: transparent
};

// The PNG file's bytes; `rgb` gives each colour number's 0xRRGGBB. Empty
// when libpng fails.
std::string palettePng(const PalettePicture& picture, const std::array<uint32_t, 256>& rgb);

}  // namespace kv::tmx
