#include "tmx/tileset_png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace kv::tmx {

namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void flush(png_structp) {}

// Nothing here changes after setjmp but libpng's own state and `out`.
bool encode(int width, int height, const std::vector<png_color>& palette, const std::vector<png_byte>& alpha,
            const std::vector<png_byte>& rows, std::string* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, append, flush);
    const size_t n = palette.size();
    const int depth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(n));
    if (!alpha.empty()) png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    png_write_info(png, info);
    if (depth < 8) png_set_packing(png);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rows.data() + static_cast<size_t>(y) * static_cast<size_t>(width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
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
    std::vector<png_color> palette;
    for (size_t c = 0; c < slot.size(); ++c) {
        if (slot[c] < 0) continue;
        slot[c] = static_cast<int>(palette.size());
        palette.push_back({static_cast<png_byte>(rgb[c] >> 16), static_cast<png_byte>(rgb[c] >> 8),
                           static_cast<png_byte>(rgb[c])});
    }
    // A 256th colour would leave no entry for transparency: the last colour
    // in use shares its entry (never the case for the 16-colour screens).
    const int clear = static_cast<int>(std::min<size_t>(palette.size(), 255));
    if (transparent && palette.size() < 256) palette.push_back({0, 0, 0});
    if (palette.empty()) palette.push_back({0, 0, 0});

    std::vector<png_byte> rows(static_cast<size_t>(picture.width) * picture.height);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int16_t p = picture.pixels[i];
        rows[i] = static_cast<png_byte>(p < 0 ? clear : slot[static_cast<size_t>(p & 0xFF)]);
    }

    std::vector<png_byte> alpha;
    if (transparent) {
        alpha.assign(static_cast<size_t>(clear) + 1, 255);
        alpha[static_cast<size_t>(clear)] = 0;
    }
    std::string out;
    if (!encode(picture.width, picture.height, palette, alpha, rows, &out)) return {};
    return out;
}

}  // namespace kv::tmx
