#include "tmx/tileset_png.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace kv::tmx {

namespace {

void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// A chunk: its length, type and data, and the CRC of type and data.
void chunk(std::string& out, const char type[4], const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t from = out.size();
    out.append(type, 4);
    out += data;
    const auto* typeAndData = reinterpret_cast<const Bytef*>(out.data() + from);
    put32(out, static_cast<uint32_t>(crc32(0, typeAndData, static_cast<uInt>(out.size() - from))));
}

}  // namespace

std::string palettePng(const PalettePicture& picture, const std::array<uint32_t, 256>& rgb) {
    // The palette: the colour numbers in use, in order, then transparency.
    std::array<int, 256> slot{};
    slot.fill(-1);
    bool transparent = false;
    for (int16_t p : picture.pixels) {
        if (p < 0)
            transparent = true;
        else
            slot[static_cast<size_t>(p & 0xFF)] = 0;
    }
    struct Rgb {
        uint8_t r, g, b;
    };
    std::vector<Rgb> palette;
    for (size_t c = 0; c < slot.size(); ++c) {
        if (slot[c] < 0) continue;
        slot[c] = static_cast<int>(palette.size());
        palette.push_back({static_cast<uint8_t>(rgb[c] >> 16), static_cast<uint8_t>(rgb[c] >> 8),
                           static_cast<uint8_t>(rgb[c])});
    }
    // A 256th colour would leave no entry for transparency: the last colour
    // in use shares its entry (never the case for the 16-colour screens).
    const int clear = static_cast<int>(std::min<size_t>(palette.size(), 255));
    if (transparent && palette.size() < 256) palette.push_back({0, 0, 0});
    if (palette.empty()) palette.push_back({0, 0, 0});

    // Eight bits a pixel, each row after a filter byte of 0 (none): the
    // tileset is small, and Tiled reads any PNG.
    const size_t stride = static_cast<size_t>(picture.width) + 1;
    std::vector<Bytef> rows(stride * static_cast<size_t>(picture.height), 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const int16_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            rows[static_cast<size_t>(y) * stride + 1 + static_cast<size_t>(x)] =
                static_cast<Bytef>(p < 0 ? clear : slot[static_cast<size_t>(p & 0xFF)]);
        }
    uLongf packed = compressBound(static_cast<uLong>(rows.size()));
    std::string compressed(packed, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &packed, rows.data(), static_cast<uLong>(rows.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    compressed.resize(packed);

    std::string out("\x89PNG\r\n\x1A\n", 8);
    std::string header;
    put32(header, static_cast<uint32_t>(picture.width));
    put32(header, static_cast<uint32_t>(picture.height));
    header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, palette, deflate, no filter choice, no interlace
    chunk(out, "IHDR", header);
    std::string colours;
    for (const Rgb& c : palette) colours += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    chunk(out, "PLTE", colours);
    if (transparent) {
        // Opaque up to the transparent entry, which is the last.
        std::string alpha(static_cast<size_t>(clear) + 1, '\xFF');
        alpha.back() = '\0';
        chunk(out, "tRNS", alpha);
    }
    chunk(out, "IDAT", compressed);
    chunk(out, "IEND", "");
    return out;
}

}  // namespace kv::tmx
