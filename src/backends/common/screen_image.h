// Turns the machine's video state into the picture a person sees, for the
// window and for headless screenshots.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
// As screenImage, into an image the caller keeps (a window redraws many times a second).
void renderScreen(const VideoState& video, BlinkPhase phase, Image& image);

// The picture as a PNG into `out`; false with the reason.
bool writePng(const Image& image, std::FILE* out, std::string* why = nullptr);
// The picture as the PNG file `path`, written through a SafeFile
// (common/safe_file.h): a link at the name is replaced, a FIFO or a device
// there refused, an old file left as it was when anything fails.
bool writePng(const Image& image, const std::string& path, std::string* why = nullptr);

}  // namespace kv
