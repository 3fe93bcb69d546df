#include "common/screen_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>

#include "machine/charrom.h"

namespace kv {
namespace {

uint32_t pixel(const Image& img, int x, int y) { return img.pixels[static_cast<size_t>(y * img.width + x)]; }

// Every pixel of text cell (col, row): glyph bits in `fg`, the rest in `bg`.
void expectCell(const Image& img, int col, int row, uint8_t ch, uint32_t fg, uint32_t bg) {
    const uint8_t* glyph = charrom::glyph8x16(ch);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(pixel(img, col * 8 + x, row * 16 + y), (glyph[y] & (0x80 >> x)) ? fg : bg)
                << "cell " << col << "," << row << " pixel " << x << "," << y;
}

class ScreenImageTest : public ::testing::Test {
protected:
    Machine m;
    VideoState& v = m.video;
};

TEST_F(ScreenImageTest, TextCellShowsGlyphInAttributeColoursThroughThePalette) {
    v.cursorHidden = true;
    v.cell(79, 24) = {'A', 0x1E};
    v.cell(0, 0) = {0xDB, 0x4A};  // full block: no background pixel at all
    // Nibble 14 rerouted: palette register 14 -> DAC 5, which we change.
    v.paletteRegs[14] = 5;
    v.dac[5] = {63, 0, 21};
    const Image img = screenImage(v);
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 400);
    EXPECT_EQ(v.rgbOf(14), 0xFF0055u);
    expectCell(img, 79, 24, 'A', 0xFF0055, v.rgbOf(1));
    expectCell(img, 0, 0, 0xDB, v.rgbOf(10), v.rgbOf(4));
    expectCell(img, 40, 12, ' ', v.rgbOf(7), 0x000000);
}

TEST_F(ScreenImageTest, BlinkAttributeHidesGlyphOrBrightensBackground) {
    struct Case {
        bool blinkEnabled;
        uint8_t attr;
        bool phase;
        bool glyphShown;
        uint8_t bgColour;
    };
    const Case cases[] = {
        {true, 0x9F, true, true, 1},    // blinking, visible half
        {true, 0x9F, false, false, 1},  // blinking, hidden half
        {true, 0x1F, false, true, 1},   // not blinking: phase does not matter
        {false, 0x9F, false, true, 9},  // bit 7 is a bright background instead
        {false, 0xF0, true, true, 15},
    };
    v.cursorHidden = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attr " << std::hex << int(c.attr) << " blink " << c.blinkEnabled
                                        << " phase " << c.phase);
        v.blinkEnabled = c.blinkEnabled;
        v.cell(5, 5) = {'W', c.attr};
        const Image img = screenImage(v, c.phase);
        const uint32_t bg = v.rgbOf(c.bgColour);
        expectCell(img, 5, 5, 'W', c.glyphShown ? v.rgbOf(c.attr & 15) : bg, bg);
    }
}

TEST_F(ScreenImageTest, CursorCoversItsScaledScanLinesInTheForeground) {
    struct Case {
        uint8_t start, end;
        bool hidden, phase;
        int firstRow, lastRow;  // of the 16-line cell; firstRow > lastRow: no cursor
    };
    const Case cases[] = {
        {6, 7, false, true, 12, 15},  // underline, the BIOS default
        {0, 7, false, true, 0, 15},   // block
        {3, 3, false, true, 6, 7},
        {6, 7, true, true, 1, 0},     // hidden by the program
        {6, 7, false, false, 1, 0},   // blink phase off
        {7, 2, false, true, 1, 0},    // start after end
    };
    v.cell(10, 3) = {' ', 0x2C};
    v.cursorCol = 10;
    v.cursorRow = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << int(c.start) << " end " << int(c.end));
        v.cursorStart = c.start;
        v.cursorEnd = c.end;
        v.cursorHidden = c.hidden;
        BlinkPhase phase;
        phase.cursorVisible = c.phase;
        Image img;
        renderScreen(v, phase, img);
        for (int y = 0; y < 16; ++y) {
            const bool on = y >= c.firstRow && y <= c.lastRow;
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(pixel(img, 80 + x, 48 + y), on ? v.rgbOf(12) : v.rgbOf(2)) << x << "," << y;
        }
        // The neighbour cell is untouched.
        EXPECT_EQ(pixel(img, 88, 63), 0u);
    }
}

TEST_F(ScreenImageTest, CursorAndCharacterBlinkPhasesAreIndependent) {
    v.cell(0, 0) = {'X', 0x8F};
    v.cursorCol = 1;
    v.cursorStart = 0;
    v.cursorEnd = 7;
    Image img;
    renderScreen(v, BlinkPhase{false, true}, img);
    expectCell(img, 0, 0, 'X', 0, 0);
    EXPECT_EQ(pixel(img, 8, 0), v.rgbOf(7));
    renderScreen(v, BlinkPhase{true, false}, img);
    expectCell(img, 0, 0, 'X', v.rgbOf(15), 0);
    EXPECT_EQ(pixel(img, 8, 0), 0u);
}

// Pictures come when the machine drew or a blink turn shows, never two
// within a frame; a still graphics screen needs none.
TEST_F(ScreenImageTest, PicturesComeWhenTheScreenChangesAtMostOnceAFrame) {
    ScreenPacer pacer;
    BlinkPhase phase;
    EXPECT_EQ(pacer.nextPicture(5, v), 5u) << "the first picture at once";
    ASSERT_TRUE(pacer.due(5, v, &phase));
    pacer.shown(5, phase);

    v.cursorHidden = true;  // a text screen with nothing that blinks
    EXPECT_FALSE(pacer.due(100, v, &phase));
    pacer.touch();
    EXPECT_EQ(pacer.nextPicture(10, v), 5 + ScreenPacer::kFrameMs) << "not within a frame of the last";
    EXPECT_FALSE(pacer.due(10, v, &phase));
    ASSERT_TRUE(pacer.due(5 + ScreenPacer::kFrameMs, v, &phase));
    pacer.shown(5 + ScreenPacer::kFrameMs, phase);

    v.cursorHidden = false;  // the cursor blinks: a picture at its next turn
    const uint64_t turn = nextBlinkChange(100);
    EXPECT_EQ(pacer.nextPicture(100, v), turn);
    EXPECT_FALSE(pacer.due(turn - 1, v, &phase));
    EXPECT_TRUE(pacer.due(turn, v, &phase));

    v.layout = PixelLayout::Planar16;  // graphics: nothing blinks
    ASSERT_TRUE(v.graphics());
    EXPECT_EQ(pacer.nextPicture(100, v), ScreenPacer::kNever);
}

TEST_F(ScreenImageTest, GraphicsPixelsFollowTheirLayoutsPaletteRoute) {
    struct Case {
        PixelLayout layout;
        int w, h;
        uint8_t colour;
        int paletteReg;  // register the route goes through, or -1 for DAC directly
    };
    const Case cases[] = {
        {PixelLayout::Planar16, 640, 350, 5, 5},
        {PixelLayout::Mono2, 640, 200, 1, 15},  // any set bit shows as register 15
        {PixelLayout::Linear256, 320, 200, 200, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        m.setGraphicsMode(0x10, c.layout, c.w, c.h);
        const int dacIndex = c.paletteReg >= 0 ? 33 : c.colour;
        if (c.paletteReg >= 0) v.paletteRegs[static_cast<size_t>(c.paletteReg)] = 33;
        v.dac[static_cast<size_t>(dacIndex)] = {63, 32, 0};
        v.frame[static_cast<size_t>(7 * c.w + 3)] = c.colour;
        const Image img = screenImage(v);
        ASSERT_EQ(img.width, c.w);  // the shot keeps the mode's own size
        ASSERT_EQ(img.height, c.h);
        EXPECT_EQ(pixel(img, 3, 7), 0xFF8100u);
        EXPECT_EQ(pixel(img, 4, 7), v.rgbOf(0));
    }
}

TEST(WritePng, RoundTripsThroughLibpng) {
    Image img{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000}};
    const std::string path = (std::filesystem::temp_directory_path() / "kv_backends_roundtrip.png").string();
    ASSERT_TRUE(writePng(img, path));

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str()));
    png.format = PNG_FORMAT_RGB;
    ASSERT_EQ(png.width, 3u);
    ASSERT_EQ(png.height, 2u);
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
    for (size_t i = 0; i < img.pixels.size(); ++i)
        EXPECT_EQ(uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2], img.pixels[i]) << i;
    std::remove(path.c_str());

    EXPECT_FALSE(writePng(img, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(writePng(Image{}, path));
}

}  // namespace
}  // namespace kv
