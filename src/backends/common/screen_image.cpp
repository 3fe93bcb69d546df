/*
 * Paints a VideoState as a picture, either in 0xRRGGBB values or in colour numbers with a palette,
 * and saves pictures as PNG files. Both kinds of text picture come from drawText, which differs
 * only in the table that turns an attribute nibble into a pixel. Pictures in colours pass through
 * indexedImage to become colour numbers before they are written. The blink functions are plain
 * arithmetic on a millisecond clock, and ScreenPacer joins them with its record of the last
 * picture. Its caller asks due, draws in the phase it gave, then hands that phase to shown.
 */
#include "common/screen_image.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>

#include "common/safe_file.h"
#include "machine/charrom.h"

namespace kv {

namespace {

// A glyph row is one byte, so the width of 8 is tied to the 0x80 >> x mask in drawText.
constexpr int kCellW = 8, kCellH = 16;

// The colour of every colour number (or attribute nibble) at once, so a
// frame costs one palette walk instead of one per pixel.
std::array<uint32_t, 256> colourTable(const VideoState& video) {
    std::array<uint32_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = video.rgbOf(static_cast<uint8_t>(i));
    return t;
}

// The text screen in `Pixel`s: `colour` gives the pixel of each attribute
// nibble (a colour for the window, the nibble itself for a picture of
// colour numbers).
template <class Pixel>
void drawText(const VideoState& video, const BlinkPhase& phase, const std::array<Pixel, 256>& colour, int width,
              Pixel* pixels) {
    for (int row = 0; row < VideoState::kRows; ++row) {
        for (int col = 0; col < VideoState::kCols; ++col) {
            const TextCell& c = video.cell(col, row);
            // With blinking enabled, attribute bit 7 means blink and only three bits are left for
            // the background; otherwise it is the background's top bit. Attribute 0x9E has
            // foreground 14, and background 1 with blinking enabled or 9 without.
            const bool blinks = video.blinkEnabled && (c.attr & 0x80);
            const Pixel fg = colour[c.attr & 0x0F];
            const Pixel bg = colour[video.blinkEnabled ? (c.attr >> 4) & 0x07 : c.attr >> 4];
            const bool showGlyph = !blinks || phase.charsVisible;
            const uint8_t* glyph = charrom::glyph8x16(c.ch);
            for (int y = 0; y < kCellH; ++y) {
                // A hidden character is drawn as empty rows rather than skipped, so its cell still
                // gets the background.
                const uint8_t bits = showGlyph ? glyph[y] : 0;
                Pixel* out = &pixels[static_cast<size_t>((row * kCellH + y) * width + col * kCellW)];
                for (int x = 0; x < kCellW; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }

    // The cursor's scan lines are set for an 8-line cell; each covers two of ours.
    if (video.cursorHidden || !phase.cursorVisible) return;
    // The cursor position may lie off the screen, where the cell lookup and the pixel writes below
    // would leave their arrays.
    if (video.cursorCol < 0 || video.cursorCol >= VideoState::kCols || video.cursorRow < 0 ||
        video.cursorRow >= VideoState::kRows)
        return;
    const int start = std::min<int>(video.cursorStart & 0x1F, 7);
    const int end = std::min<int>(video.cursorEnd & 0x1F, 7);
    if (start > end) return;
    const Pixel cursor = colour[video.cell(video.cursorCol, video.cursorRow).attr & 0x0F];
    for (int y = start * 2; y <= end * 2 + 1; ++y) {
        Pixel* out = &pixels[static_cast<size_t>((video.cursorRow * kCellH + y) * width + video.cursorCol * kCellW)];
        std::fill(out, out + kCellW, cursor);
    }
}

void drawGraphics(const VideoState& video, Image& img) {
    const auto rgb = colourTable(video);
    // The frame and the picture may differ in size. Surplus frame bytes are ignored, and pixels
    // without one take colour 0, since a kept image would still show its previous picture there.
    const size_t n = std::min(img.pixels.size(), video.frame.size());
    for (size_t i = 0; i < n; ++i) img.pixels[i] = rgb[video.frame[i]];
    std::fill(img.pixels.begin() + static_cast<std::ptrdiff_t>(n), img.pixels.end(), rgb[0]);
}

}  // namespace

void renderScreen(const VideoState& video, BlinkPhase phase, Image& image) {
    const int w = video.graphics() ? video.width : VideoState::kCols * kCellW;
    const int h = video.graphics() ? video.height : VideoState::kRows * kCellH;
    // Negative sizes become 0 before the cast to size_t, which would turn them into huge counts.
    image.width = std::max(w, 0);
    image.height = std::max(h, 0);
    // Every pixel is drawn below, so a kept image of the right size needs no clearing.
    const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    // Only the count matters here: going from 320 x 400 to 640 x 200 keeps the buffer, and the new
    // width alone changes how it is laid out.
    if (image.pixels.size() != n) image.pixels.assign(n, 0);
    if (video.graphics())
        drawGraphics(video, image);
    else
        drawText(video, phase, colourTable(video), image.width, image.pixels.data());
}

Image screenImage(const VideoState& video, bool blinkVisible) {
    Image image;
    renderScreen(video, BlinkPhase{blinkVisible, blinkVisible}, image);
    return image;
}

IndexedImage screenColours(const VideoState& video, bool blinkVisible) {
    IndexedImage image;
    image.palette = colourTable(video);
    if (video.graphics()) {
        image.width = std::max(video.width, 0);
        image.height = std::max(video.height, 0);
        const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
        image.pixels.assign(n, 0);
        // Pixels the frame does not reach keep the 0 assigned above, matching the fill in
        // drawGraphics.
        std::copy_n(video.frame.begin(), std::min(n, video.frame.size()), image.pixels.begin());
    } else {
        image.width = VideoState::kCols * kCellW;
        image.height = VideoState::kRows * kCellH;
        image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
        std::array<uint8_t, 256> nibble{};
        // The identity table makes drawText write the attribute nibbles themselves instead of
        // colours.
        for (size_t i = 0; i < nibble.size(); ++i) nibble[i] = static_cast<uint8_t>(i);
        drawText(video, BlinkPhase{blinkVisible, blinkVisible}, nibble, image.width, image.pixels.data());
    }
    // The highest number in use counts, not how many differ: a picture of only 0 and 9 passes 9.
    // An empty picture has no maximum to dereference.
    const uint8_t largest =
        image.pixels.empty() ? uint8_t{0} : *std::max_element(image.pixels.begin(), image.pixels.end());
    image.colours = coloursFor(largest);
    return image;
}

bool indexedImage(const Image& image, IndexedImage* out) {
    IndexedImage indexed;
    indexed.width = image.width;
    indexed.height = image.height;
    indexed.pixels.resize(image.pixels.size());
    std::unordered_map<uint32_t, uint8_t> number;
    int colours = 0;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        // A colour already seen keeps its number, so pixels A, B, A become 0, 1, 0. At 256 colours
        // the cast wraps to 0, but a new colour then returns false before that number is used.
        const auto [at, added] = number.try_emplace(image.pixels[i], static_cast<uint8_t>(colours));
        if (added) {
            if (colours == 256) return false;
            indexed.palette[static_cast<size_t>(colours++)] = image.pixels[i];
        }
        indexed.pixels[i] = at->second;
    }
    // Takes the highest number, hence the minus one; the max keeps an empty picture from wrapping
    // to 255.
    indexed.colours = coloursFor(static_cast<uint8_t>(std::max(colours, 1) - 1));
    *out = std::move(indexed);
    return true;
}

namespace {

bool isWhole(int width, int height, size_t pixels, std::string* why) {
    // The signs are tested first, so a negative size never reaches the casts.
    if (width > 0 && height > 0 && pixels == static_cast<size_t>(width) * static_cast<size_t>(height)) return true;
    if (why != nullptr) *why = "there is no picture";
    return false;
}

}  // namespace

bool writePng(const IndexedImage& image, const std::string& path, std::string* why) {
    std::string reason;
    // The steps below stop at the first failure, and this object's destructor then removes any
    // temporary file. The commit has to come last because it closes the stream.
    SafeFile file(path);
    // The picture is checked first, so that a picture that cannot be made leaves no file behind.
    const bool ok = isWhole(image.width, image.height, image.pixels.size(), &reason) && replaceable(path, &reason) &&
                    file.open(&reason) && writePng(image, file.stream(), &reason) && file.commit(&reason);
    if (!ok && why != nullptr) *why = reason;
    return ok;
}

bool writePng(const Image& image, std::FILE* out, std::string* why) {
    IndexedImage indexed;
    if (!isWhole(image.width, image.height, image.pixels.size(), why)) return false;
    if (!indexedImage(image, &indexed)) {
        if (why != nullptr) *why = "the picture has more than 256 colours";
        return false;
    }
    return writePng(indexed, out, why);
}

bool writePng(const Image& image, const std::string& path, std::string* why) {
    IndexedImage indexed;
    if (!isWhole(image.width, image.height, image.pixels.size(), why)) return false;
    if (!indexedImage(image, &indexed)) {
        if (why != nullptr) *why = "the picture has more than 256 colours";
        return false;
    }
    return writePng(indexed, path, why);
}

namespace {
constexpr uint64_t kAdapterHz = 70;
constexpr uint64_t kCursorFrames = 16, kCharFrames = 32;
}  // namespace

BlinkPhase blinkPhaseAt(uint64_t ms) {
    // At 300 ms this is frame 21: the cursor is in its second run of 16 and hidden, while
    // characters are in their first run of 32 and visible.
    const uint64_t frame = ms * kAdapterHz / 1000;
    return BlinkPhase{(frame / kCharFrames) % 2 == 0, (frame / kCursorFrames) % 2 == 0};
}

uint64_t nextBlinkChange(uint64_t ms) {
    // Looking for cursor turns is enough, because 32 is a multiple of 16 and characters turn only
    // along with the cursor. The division rounds up so that blinkPhaseAt sees the new frame: from
    // 0 ms the answer is 229, as 228 still falls in frame 15.
    const uint64_t frame = (ms * kAdapterHz / 1000 / kCursorFrames + 1) * kCursorFrames;
    return (frame * 1000 + kAdapterHz - 1) / kAdapterHz;
}

bool blinkChangesPicture(const VideoState& v, const BlinkPhase& shown, const BlinkPhase& p) {
    if (v.graphics()) return false;
    if (p.cursorVisible != shown.cursorVisible && !v.cursorHidden) return true;
    if (p.charsVisible == shown.charsVisible || !v.blinkEnabled) return false;
    // The walk over the cells comes last, once the character phase has turned with blinking
    // enabled.
    return std::any_of(v.text.begin(), v.text.end(), [](const TextCell& c) { return c.attr & 0x80; });
}

uint64_t ScreenPacer::nextPicture(uint64_t t, const VideoState& video) const {
    // Before the first picture there is nothing to keep a distance from, so it may come at once.
    const uint64_t earliest = everShown_ ? lastShown_ + kFrameMs : 0;
    if (dirty_) return std::max(t, earliest);
    if (video.graphics()) return kNever;
    // A turn is a time to ask due again, which decides whether it alters this picture. With a
    // picture shown at 220, asking at 221 finds the turn at 229 but answers 237.
    return std::max(nextBlinkChange(t), earliest);
}

bool ScreenPacer::due(uint64_t t, const VideoState& video, BlinkPhase* phase) const {
    // Returning here leaves the phase unwritten, so the caller may use it only after true.
    if (everShown_ && t < lastShown_ + kFrameMs) return false;
    *phase = blinkPhaseAt(t);
    // Comparing with the phase last shown, not the last one asked about, still catches a turn that
    // fell within the 17 ms wait.
    return dirty_ || blinkChangesPicture(video, shownPhase_, *phase);
}

// Call this before the machine draws again, since it clears the mark that touch sets. The phase
// must be the one drawn, or later turns are judged against the wrong picture.
void ScreenPacer::shown(uint64_t t, BlinkPhase phase) {
    lastShown_ = t;
    everShown_ = true;
    shownPhase_ = phase;
    dirty_ = false;
}

}  // namespace kv
