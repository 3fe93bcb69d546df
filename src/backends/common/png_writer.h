// PNG files of colour numbers: every picture the program shows has at most
// 256 colours, so a picture is written colour-mapped (a PLTE chunk and 8 or
// fewer bits a pixel), row by row as its rows are finished, into a file the
// caller opened. Nothing of the whole picture is held here: a row of
// filtered bytes and zlib's window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// 0xRRGGBB of each colour number.
using Palette = std::array<uint32_t, 256>;

// A picture as colour numbers, each below `colours` (2, 4, 16 or 256).
struct IndexedImage {
    int width = 0, height = 0;
    int colours = 256;
    Palette palette{};
    std::vector<uint8_t> pixels;  // row by row
};

// The fewest colours a PNG palette can hold (2, 4, 16, 256) that still
// take colour numbers up to `largest`.
int coloursFor(uint8_t largest);

// How each row is prepared for zlib: one of the PNG filter types for every
// row, or a choice per row by the smallest sum of the bytes as signed numbers.
enum class PngFilter : uint8_t { None = 0, Sub = 1, Up = 2, Paeth = 4, Adaptive = 255 };  // PNG's own numbers

struct PngSettings {
    int level;         // zlib's 0..9
    int strategy;      // Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE, ...
    PngFilter filter;
    // Colour numbers below 16 packed at 4 (or 2, 1) bits a pixel rather than a byte each.
    bool packed;
};
// What the program writes with: measured on its own pictures (bench/app).
PngSettings defaultPngSettings();

class PngWriter {
public:
    // Writes into `out`, which stays the caller's (neither flushed nor closed here).
    explicit PngWriter(std::FILE* out, PngSettings settings = defaultPngSettings());
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // The header and the palette: `colours` entries of `palette` (2 to 256;
    // rounded up to 2, 4, 16 or 256). False for a size PNG cannot hold.
    bool begin(int width, int height, const Palette& palette, int colours);
    // `count` rows of `width` colour numbers, `stride` bytes apart. False
    // (and every later call false) when a colour number is past the palette,
    // more rows come than begin said, or the file refuses them.
    bool writeRows(const uint8_t* rows, int count, ptrdiff_t stride);
    // The last compressed data and the end chunk; false unless every row came.
    bool finish();
    // errno of a failed write to the file, or 0 for any other failure.
    int error() const { return error_; }

private:
    struct Zlib;
    bool fail(int code);
    bool chunk(const char type[4], const uint8_t* data, size_t size);
    bool deflateRow(const uint8_t* data, size_t size, bool last);

    std::FILE* out_;
    PngSettings settings_;
    std::unique_ptr<Zlib> z_;
    int width_ = 0, height_ = 0, rowsDone_ = 0, bits_ = 8, colours_ = 256;
    bool failed_ = false, begun_ = false, done_ = false;
    int error_ = 0;
    std::vector<uint8_t> raw_, previous_, filtered_, trial_, compressed_;
};

// The whole picture in one go into `out`; false with the reason.
bool writePng(const IndexedImage& image, std::FILE* out, std::string* why = nullptr,
              PngSettings settings = defaultPngSettings());

}  // namespace kv
