// Inside the graphics library: the one drawing state, the mode table and the
// raster surface every drawing operation writes through.
#pragma once

#include <cstdint>
#include <vector>

#include "graph/graph.h"
#include "machine/machine.h"

namespace kv::graph::detail {

struct ModeInfo {
    int16_t driver;
    int16_t mode;
    int width, height;
    uint16_t maxColor;
    uint8_t biosMode;
    PixelLayout layout;
    uint16_t xAspect;  // against a y aspect of 10000
    const char* name;
};

// The entry for (driver, mode), or nullptr.
const ModeInfo* findMode(int16_t driver, int16_t mode);

struct State {
    // Open library.
    bool open = false;
    const ModeInfo* mode = nullptr;
    int16_t result = grOk;
    void* workBuffer = nullptr;    // the graphics buffer, from the DOS heap
    void* driverBuffer = nullptr;  // an unregistered driver loaded "from disk"
    bool registered[11] = {};      // drivers by number
    bool fontRegistered[5] = {};

    // Settings.
    uint16_t colour = 15;
    uint16_t bkColour = 0;
    LineSettingsType line;
    int16_t writeMode = CopyPut;
    FillSettingsType fill;
    FillPatternType userPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    TextSettingsType text;
    uint16_t userMultX = 1, userDivX = 1, userMultY = 1, userDivY = 1;
    ViewPortType view;
    int16_t cpX = 0, cpY = 0;
    PaletteType palette;
    uint16_t xAspect = 10000, yAspect = 10000;
};

State& state();
void fail(int16_t code);

// The rectangle drawing may touch, in screen coordinates, inclusive.
struct Clip {
    int x1, y1, x2, y2;
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Where an operation draws: the framebuffer, the clip rectangle and the
// viewport origin, gathered once per operation.
struct Surface {
    uint8_t* px = nullptr;
    int width = 0, height = 0;
    Clip clip{0, 0, -1, -1};
    int ox = 0, oy = 0;  // viewport origin
    uint8_t mask = 15;   // colour numbers are reduced to the mode's bits

    uint8_t* row(int y) const { return px + static_cast<ptrdiff_t>(y) * width; }
    void plot(int x, int y, uint8_t c) const {
        if (clip.contains(x, y)) row(y)[x] = c;
    }
};

// False when the screen is not in the library's graphics mode (closed, or in
// text mode after RestoreCrtMode): drawing then does nothing.
bool surface(Surface& s, bool clipped = true);

// The current fill spelt out: the colour of each pixel of the 8 x 8 cell,
// the fill colour where the pattern has a bit and the background elsewhere.
struct Brush {
    uint8_t cell[8][16];  // each row twice, so that 8 pixels can be read from any column
};
Brush currentBrush(const Surface& s);
// One horizontal run of the brush, x1 <= x2 in screen coordinates, clipped here.
void fillSpan(const Surface& s, int y, int x1, int x2, const Brush& brush);
// A line in screen coordinates: Bresenham, both ends drawn, the pattern's
// bit 15 at the first pixel; thick lines are three parallel lines.
void drawLine(const Surface& s, int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern,
              bool thick, bool xorMode);
// The same with the current line style, thickness and write mode.
void drawLine(const Surface& s, int x1, int y1, int x2, int y2, uint8_t colour);

}  // namespace kv::graph::detail
