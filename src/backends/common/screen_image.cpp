#include "common/screen_image.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/safe_file.h"
#include "machine/charrom.h"

namespace kv {

namespace {

constexpr int kCellW = 8, kCellH = 16;

// The colour of every colour number (or attribute nibble) at once, so a
// frame costs one palette walk instead of one per pixel.
std::array<uint32_t, 256> colourTable(const VideoState& video) {
    std::array<uint32_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = video.rgbOf(static_cast<uint8_t>(i));
    return t;
}

void drawText(const VideoState& video, const BlinkPhase& phase, Image& img) {
    const auto rgb = colourTable(video);
    for (int row = 0; row < VideoState::kRows; ++row) {
        for (int col = 0; col < VideoState::kCols; ++col) {
            const TextCell& c = video.cell(col, row);
            const bool blinks = video.blinkEnabled && (c.attr & 0x80);
            const uint32_t fg = rgb[c.attr & 0x0F];
            const uint32_t bg = rgb[video.blinkEnabled ? (c.attr >> 4) & 0x07 : c.attr >> 4];
            const bool showGlyph = !blinks || phase.charsVisible;
            const uint8_t* glyph = charrom::glyph8x16(c.ch);
            for (int y = 0; y < kCellH; ++y) {
                const uint8_t bits = showGlyph ? glyph[y] : 0;
                uint32_t* out = &img.pixels[static_cast<size_t>((row * kCellH + y) * img.width + col * kCellW)];
                for (int x = 0; x < kCellW; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }

    // The cursor's scan lines are set for an 8-line cell; each covers two of ours.
    if (video.cursorHidden || !phase.cursorVisible) return;
    if (video.cursorCol < 0 || video.cursorCol >= VideoState::kCols || video.cursorRow < 0 ||
        video.cursorRow >= VideoState::kRows)
        return;
    const int start = std::min<int>(video.cursorStart & 0x1F, 7);
    const int end = std::min<int>(video.cursorEnd & 0x1F, 7);
    if (start > end) return;
    const uint32_t colour = rgb[video.cell(video.cursorCol, video.cursorRow).attr & 0x0F];
    for (int y = start * 2; y <= end * 2 + 1; ++y) {
        uint32_t* out = &img.pixels[static_cast<size_t>((video.cursorRow * kCellH + y) * img.width +
                                                        video.cursorCol * kCellW)];
        std::fill(out, out + kCellW, colour);
    }
}

void drawGraphics(const VideoState& video, Image& img) {
    const auto rgb = colourTable(video);
    const size_t n = std::min(img.pixels.size(), video.frame.size());
    for (size_t i = 0; i < n; ++i) img.pixels[i] = rgb[video.frame[i]];
    std::fill(img.pixels.begin() + static_cast<std::ptrdiff_t>(n), img.pixels.end(), rgb[0]);
}

}  // namespace

void renderScreen(const VideoState& video, BlinkPhase phase, Image& image) {
    const int w = video.graphics() ? video.width : VideoState::kCols * kCellW;
    const int h = video.graphics() ? video.height : VideoState::kRows * kCellH;
    image.width = std::max(w, 0);
    image.height = std::max(h, 0);
    // Every pixel is drawn below, so a kept image of the right size needs no clearing.
    const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (image.pixels.size() != n) image.pixels.assign(n, 0);
    if (video.graphics())
        drawGraphics(video, image);
    else
        drawText(video, phase, image);
}

Image screenImage(const VideoState& video, bool blinkVisible) {
    Image image;
    renderScreen(video, BlinkPhase{blinkVisible, blinkVisible}, image);
    return image;
}

namespace {

bool isWhole(const Image& image, std::string* why) {
    if (image.width > 0 && image.height > 0 &&
        image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return true;
    if (why != nullptr) *why = "there is no picture";
    return false;
}

}  // namespace

bool writePng(const Image& image, std::FILE* out, std::string* why) {
    if (!isWhole(image, why)) return false;
    std::vector<uint8_t> rgb(image.pixels.size() * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        rgb[i * 3 + 0] = static_cast<uint8_t>(image.pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(image.pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(image.pixels[i]);
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    const int ok = png_image_write_to_stdio(&png, out, 0, rgb.data(), image.width * 3, nullptr);
    if (ok == 0 && why != nullptr) *why = png.message[0] != '\0' ? png.message : "the picture could not be written";
    png_image_free(&png);
    return ok != 0;
}

bool writePng(const Image& image, const std::string& path, std::string* why) {
    std::string reason;
    SafeFile file(path);
    // The picture is checked first, so that a picture that cannot be made leaves no file behind.
    const bool ok = isWhole(image, &reason) && replaceable(path, &reason) && file.open(&reason) &&
                    writePng(image, file.stream(), &reason) && file.commit(&reason);
    if (!ok && why != nullptr) *why = reason;
    return ok;
}

}  // namespace kv
