// Turns the machine's video state into the picture a person sees, for the
// window and for headless screenshots.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "machine/machine.h"

namespace kv {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
};

// Text mode: 640 x 400 with the 8 x 16 font. Graphics: the mode's own size.
// `blinkVisible` is the blink phase: false hides blinking characters and the cursor.
Image screenImage(const VideoState& video, bool blinkVisible = true);

// The adapter blinks the cursor twice as fast as blinking characters, so a
// window needs the two phases apart.
struct BlinkPhase {
    bool charsVisible = true;   // characters with the blink attribute are shown
    bool cursorVisible = true;  // the cursor is shown (when not hidden by the program)
};
// The adapter's blink phases at `ms` milliseconds of the clock (it counts
// 70 frames a second: the cursor turns every 16, blinking characters every 32).
BlinkPhase blinkPhaseAt(uint64_t ms);
// The first millisecond after `ms` at which a phase turns.
uint64_t nextBlinkChange(uint64_t ms);
// Whether the screen `video` shown in phase `shown` would look different in phase `p`.
bool blinkChangesPicture(const VideoState& video, const BlinkPhase& shown, const BlinkPhase& p);
// As screenImage, into an image the caller keeps (a window redraws many times a second).
void renderScreen(const VideoState& video, BlinkPhase phase, Image& image);

// When a window or a page shows the screen again: once the machine drew
// (`touch`), or a blink phase turned that changes the picture, but never
// within a frame (17 ms) of the last picture.
class ScreenPacer {
public:
    static constexpr uint64_t kFrameMs = 17;
    static constexpr uint64_t kNever = ~0ull;

    void touch() { dirty_ = true; }
    // The first millisecond from `t` at which a picture of `video` is due;
    // kNever when none will be until the machine draws.
    uint64_t nextPicture(uint64_t t, const VideoState& video) const;
    // Whether a picture of `video` is due at `t`, with the phase to show it in.
    bool due(uint64_t t, const VideoState& video, BlinkPhase* phase) const;
    // A picture in `phase` was shown at `t`.
    void shown(uint64_t t, BlinkPhase phase);

private:
    bool dirty_ = true, everShown_ = false;
    uint64_t lastShown_ = 0;
    BlinkPhase shownPhase_;
};

// The screen as colour numbers with the colours they show, for a picture
// file: the graphics mode's own pixels, or the text screen's attribute
// nibbles (drawn as screenImage draws it).
IndexedImage screenColours(const VideoState& video, bool blinkVisible = true);

// The colours of `image` numbered in the order they first appear; false
// when there are more than 256.
bool indexedImage(const Image& image, IndexedImage* out);

// The picture as the PNG file `path`, written through a SafeFile
// (common/safe_file.h): a link at the name is replaced, a FIFO or a device
// there refused, an old file left as it was when anything fails. False with
// the reason.
bool writePng(const IndexedImage& image, const std::string& path, std::string* why = nullptr);
// The same for a picture of colours, which may have at most 256 of them,
// into `out` or as the file `path`.
bool writePng(const Image& image, std::FILE* out, std::string* why = nullptr);
bool writePng(const Image& image, const std::string& path, std::string* why = nullptr);

}  // namespace kv
