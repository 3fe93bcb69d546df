// The colour-mapped PNG writer read back by libpng, and the screen as
// colour numbers against the screen as colours.
#include "common/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/screen_image.h"

namespace kv {
namespace {

struct Decoded {
    int width = 0, height = 0, bitDepth = 0, colourType = 0;
    // One 0xRRGGBB value per pixel, row after row with no gaps, so pixel x,y is at y * width + x.
    std::vector<uint32_t> rgb;
};

// The file as libpng reads it, with the header's depth and colour type.
bool decode(const std::string& bytes, Decoded* out) {
    // 8 bytes of signature and 25 of the IHDR chunk make 33. Bit depth and colour type are read
    // from there directly, because libpng is asked below for plain RGB, which no longer shows how
    // the file stored its pixels.
    if (bytes.size() < 33) return false;
    out->bitDepth = static_cast<uint8_t>(bytes[24]);
    out->colourType = static_cast<uint8_t>(bytes[25]);
    png_image png{};
    // libpng refuses the structure unless the version is set and the rest starts out as zero.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return false;
    // This has to stand between the two calls: the first fills in a format of its own, and both
    // PNG_IMAGE_SIZE and the second call depend on the one chosen here.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return false;
    out->width = static_cast<int>(png.width);
    out->height = static_cast<int>(png.height);
    out->rgb.clear();
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        out->rgb.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    return true;
}

// What `write` put into a file in memory.
template <class Write>
std::string written(Write write, bool* ok) {
    char* data = nullptr;
    size_t size = 0;
    // The stream allocates the buffer itself and stores its address and length in data and size,
    // which are valid only after a flush or close.
    std::FILE* f = open_memstream(&data, &size);
    *ok = write(f);
    // Closing comes before the copy, or the last bytes might be missing from it; the buffer
    // outlives the stream and must be freed by hand.
    std::fclose(f);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

Palette somePalette() {
    Palette p{};
    // The low byte is 3 * i modulo 256, xor 0xA5, and differs for every i from 0 to 255. A wrong
    // colour number therefore always shows as a wrong colour. Entry 0 is 0x5A00A5 and entry 1 is
    // 0x5A02A6.
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint32_t>(i * 0x010203u ^ (i << 16) ^ 0x5A00A5u) & 0xFFFFFFu;
    return p;
}

TEST(PngWriter, EveryPictureReadsBackAsItsColours) {
    // Odd widths, so that packed rows end inside a byte; several rows a
    // call, from rows further apart than the width.
    struct Case {
        int width, height, colours;
        // The smallest of 1, 2, 4 and 8 bits that can hold every number: 3 colours need 2 bits, 16
        // need 4, and 200 need 8.
        int expectedDepth;  // with colour numbers packed
    };
    const Case cases[] = {{1, 1, 2, 1}, {9, 4, 2, 1}, {7, 5, 4, 2}, {13, 6, 16, 4}, {640, 3, 16, 4},
                          {5, 9, 256, 8}, {3, 2, 3, 2}, {11, 3, 200, 8}};
    // The fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(3);
    const Palette palette = somePalette();
    for (const Case& c : cases) {
        const int stride = c.width + 5;
        // The 5 spare bytes after each row hold 0xEE, which is 238 and past the colours of every
        // case but the one with 256. A writer that took them for pixels would be noticed.
        std::vector<uint8_t> pixels(static_cast<size_t>(stride * c.height), 0xEE);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                pixels[static_cast<size_t>(y * stride + x)] =
                    // flat runs and single pixels, as in the program's pictures
                    static_cast<uint8_t>((x / 3 + y) % 4 == 0 ? random() % static_cast<unsigned>(c.colours) : x % c.colours);
        for (PngFilter filter : {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Paeth, PngFilter::Adaptive})
            for (bool packed : {true, false}) {
                SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", " << c.colours << " colours, filter "
                                                << int(filter) << (packed ? ", packed" : ""));
                bool ok = false;
                const std::string bytes = written(
                    [&](std::FILE* f) {
                        PngWriter w(f, PngSettings{6, Z_DEFAULT_STRATEGY, filter, packed});
                        // The rows go in two calls, 9 as 4 and 5, so filters that look at the row
                        // above must remember it from one call to the next. With a height of 1 the
                        // first call has no rows and must still succeed.
                        const int first = c.height / 2;
                        return w.begin(c.width, c.height, palette, c.colours) &&
                               w.writeRows(pixels.data(), first, stride) &&
                               w.writeRows(pixels.data() + first * stride, c.height - first, stride) && w.finish();
                    },
                    &ok);
                ASSERT_TRUE(ok);
                Decoded d;
                ASSERT_TRUE(decode(bytes, &d));
                // Colour type 3 in a PNG header means palette numbers.
                EXPECT_EQ(d.colourType, 3);
                EXPECT_EQ(d.bitDepth, packed ? c.expectedDepth : 8);
                ASSERT_EQ(d.width, c.width);
                ASSERT_EQ(d.height, c.height);
                // Wrong pixels are counted and reported once, where a check on each could print
                // hundreds of messages.
                size_t wrong = 0;
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x)
                        wrong += d.rgb[static_cast<size_t>(y * c.width + x)] !=
                                 palette[pixels[static_cast<size_t>(y * stride + x)]];
                EXPECT_EQ(wrong, 0u);
            }
    }
}

TEST(PngWriter, RefusesWhatWouldMakeABadFile) {
    const Palette palette = somePalette();
    // With 16 colours the numbers run from 0 to 15, so 16 is the first one past the end. The case
    // with too many rows passes a stride of 0, so both rows come from the same 8 bytes and nothing
    // beyond the vector is read.
    const std::vector<uint8_t> row(8, 1), high(8, 16);
    struct Case {
        const char* name;
        std::function<bool(PngWriter&)> use;
    };
    const Case cases[] = {
        {"no size", [&](PngWriter& w) { return w.begin(0, 3, palette, 16); }},
        {"no colours", [&](PngWriter& w) { return w.begin(8, 1, palette, 0); }},
        {"a colour number past the palette",
         [&](PngWriter& w) { return w.begin(8, 1, palette, 16) && w.writeRows(high.data(), 1, 8); }},
        {"more rows than the picture has",
         [&](PngWriter& w) { return w.begin(8, 1, palette, 16) && w.writeRows(row.data(), 2, 0); }},
        {"finished before the last row",
         [&](PngWriter& w) { return w.begin(8, 2, palette, 16) && w.writeRows(row.data(), 1, 8) && w.finish(); }},
        {"rows after the end",
         [&](PngWriter& w) {
             return w.begin(8, 1, palette, 16) && w.writeRows(row.data(), 1, 8) && w.finish() &&
                    w.writeRows(row.data(), 1, 8);
         }},
        {"rows before the start", [&](PngWriter& w) { return w.writeRows(row.data(), 1, 8); }},
        {"a second start", [&](PngWriter& w) { return w.begin(8, 1, palette, 16) && w.begin(8, 1, palette, 16); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true, so the false expected below has to come from the case itself.
        bool ok = true;
        written(
            [&](std::FILE* f) {
                PngWriter w(f);
                return c.use(w);
            },
            &ok);
        EXPECT_FALSE(ok);
    }
}

TEST(PngWriter, AFullDiskIsReportedWithItsError) {
    // On Linux every write to this device fails with ENOSPC, as on a disk with no room left.
    std::FILE* f = std::fopen("/dev/full", "wb");
    if (f == nullptr) GTEST_SKIP() << "no /dev/full";
    // Without a buffer the error appears while the writer is working. With one, so short a file
    // might fail only in fclose, after ok has been decided.
    std::setvbuf(f, nullptr, _IONBF, 0);
    PngWriter w(f);
    const std::vector<uint8_t> row(64, 3);
    const bool ok = w.begin(64, 1, somePalette(), 16) && w.writeRows(row.data(), 1, 64) && w.finish();
    std::fclose(f);
    EXPECT_FALSE(ok);
    // Read after fclose, which may change errno, so the writer has to keep the number itself.
    EXPECT_EQ(w.error(), ENOSPC);
}

TEST(ScreenColours, ShowTheColoursTheScreenShows) {
    // Text (with a cursor and blinking) and each graphics layout, routed
    // through changed palette registers and DAC entries.
    Machine m;
    VideoState& v = m.video;
    // Draws the same state both ways and looks every number up in its palette. An ASSERT that
    // fails here ends only this call, and the next check still runs.
    auto check = [&](const char* what, bool blink) {
        SCOPED_TRACE(what);
        const Image colours = screenImage(v, blink);
        const IndexedImage numbers = screenColours(v, blink);
        ASSERT_EQ(numbers.width, colours.width);
        ASSERT_EQ(numbers.height, colours.height);
        size_t wrong = 0, past = 0;
        for (size_t i = 0; i < colours.pixels.size(); ++i) {
            wrong += numbers.palette[numbers.pixels[i]] != colours.pixels[i];
            // Counts numbers outside the announced colours, which PngWriter would refuse to write.
            past += numbers.pixels[i] >= numbers.colours;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(past, 0u);
    };
    // In the VGA text attribute 0x9E the top bit is blink, the background 1 and the foreground 14.
    // Register 14 is pointed at DAC entry 5 below, so this character takes the changed colour; the
    // cursor is set on the same cell.
    v.cell(3, 2) = {'A', 0x9E};
    v.cell(70, 20) = {0xDB, 0x4A};
    v.paletteRegs[14] = 5;
    v.dac[5] = {63, 0, 21};
    v.cursorCol = 3;
    v.cursorRow = 2;
    check("text, shown half", true);
    check("text, hidden half", false);
    const std::pair<PixelLayout, int> modes[] = {{PixelLayout::Planar16, 16}, {PixelLayout::Mono2, 2},
                                                 {PixelLayout::Linear256, 256}};
    for (const auto& [layout, colours] : modes) {
        m.setGraphicsMode(0x12, layout, 64, 40);
        // Changed after the mode is set, so that setting the mode cannot undo it. Number 3 now
        // goes through register 3 to DAC entry 40.
        v.paletteRegs[3] = 40;
        v.dac[40] = {10, 20, 30};
        // 7 has no factor in common with 2, 16 or 256, so any run of that many pixels holds every
        // colour number once.
        for (size_t i = 0; i < v.frame.size(); ++i) v.frame[i] = static_cast<uint8_t>((i * 7) % colours);
        check("graphics", true);
    }
}

}  // namespace
}  // namespace kv
