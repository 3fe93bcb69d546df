// Inside the graphics library: the one drawing state, the mode table and the
// raster surface every drawing operation writes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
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

// Every drawing call reads it, so it is a plain object rather than one made
// on first use behind a guard.
inline State& state() {
    static constinit State s;
    return s;
}
inline void fail(int16_t code) { state().result = code; }

// The rectangle drawing may touch, in screen coordinates, inclusive.
struct Clip {
    int x1, y1, x2, y2;
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// What has been drawn since the last flood fill, inside its clip, while the
// fill is kept for a repeat (draw.cpp): a repeat from inside its region,
// with the same border and brush, need only look at these boxes. Drawing
// that tells the host without naming a box (Surface::touch()) ends the
// watch, as does anything else that tells the host.
struct DrawnSinceFill {
    static constexpr int kBoxes = 16;
    bool watching = false;
    const Machine* host = nullptr;
    uint64_t count = 0;  // the host's drawCount after the last drawing noted here
    Clip clip{0, 0, -1, -1};
    int boxes = 0;
    Clip box[kBoxes]{};
    int64_t area = 0, limit = 0;  // past `limit` pixels a repeat is no cheaper than a fill
};
inline DrawnSinceFill& drawnSinceFill() {
    static constinit DrawnSinceFill d;
    return d;
}
// Adds a box (screen coordinates, inclusive) to what a watched fill must look at.
void noteDrawn(DrawnSinceFill& d, int x1, int y1, int x2, int y2);

// Where an operation draws: the framebuffer, the clip rectangle and the
// viewport origin, gathered once per operation.
struct Surface {
    uint8_t* px = nullptr;
    int width = 0, height = 0;
    Clip clip{0, 0, -1, -1};
    int ox = 0, oy = 0;  // viewport origin
    uint8_t mask = 15;   // colour numbers are reduced to the mode's bits
    Machine* host = nullptr;  // whose screen it is; told of each drawing by touch()

    void touch() const { host->touch(); }
    // The same after drawing nothing outside the box x1..x2, y1..y2.
    void touch(int x1, int y1, int x2, int y2) const {
        DrawnSinceFill& d = drawnSinceFill();
        if (d.watching) {
            if (d.host == host && d.count == host->drawCount())
                noteDrawn(d, x1, y1, x2, y2);
            else
                d.watching = false;
        }
        host->touch();
        d.count = host->drawCount();
    }
    // The same after a flood fill, which keeps its own account.
    void touchFilled() const { touch(0, 0, -1, -1); }

    uint8_t* row(int y) const { return px + static_cast<ptrdiff_t>(y) * width; }
    void plot(int x, int y, uint8_t c) const {
        if (clip.contains(x, y)) row(y)[x] = c;
    }
};

// False when the screen is not in the library's graphics mode (closed, or in
// text mode after RestoreCrtMode): drawing then does nothing. Inline, as
// every drawing call starts here and most of them draw only a few pixels.
inline bool surface(Surface& s, bool clipped = true) {
    const State& st = state();
    if (!st.open) {
        fail(grNoInitGraph);
        return false;
    }
    Machine& host = machine();
    const VideoState& v = host.video;
    const ModeInfo& m = *st.mode;
    if (!v.graphics() || v.mode != m.biosMode || v.width != m.width || v.height != m.height ||
        v.frame.size() != static_cast<size_t>(m.width) * static_cast<size_t>(m.height))
        return false;
    s.px = host.video.frame.data();
    s.width = m.width;
    s.height = m.height;
    s.mask = static_cast<uint8_t>(m.maxColor);
    s.ox = st.view.x1;
    s.oy = st.view.y1;
    s.host = &host;
    if (clipped && st.view.clip)
        s.clip = Clip{st.view.x1 > 0 ? st.view.x1 : 0, st.view.y1 > 0 ? st.view.y1 : 0,
                      st.view.x2 < m.width - 1 ? st.view.x2 : m.width - 1,
                      st.view.y2 < m.height - 1 ? st.view.y2 : m.height - 1};
    else
        s.clip = Clip{0, 0, m.width - 1, m.height - 1};
    return true;
}

// The current fill spelt out: the colour of each pixel of the 8 x 8 cell,
// the fill colour where the pattern has a bit and the background elsewhere.
struct Brush {
    uint8_t cell[8][16];  // each row twice, so that 8 pixels can be read from any column
    int solid = -1;       // the one colour of every pixel, or -1
};
Brush currentBrush(const Surface& s);
// One horizontal run of the brush, x1 <= x2 in screen coordinates, clipped here.
void fillSpan(const Surface& s, int y, int x1, int x2, const Brush& brush);
// A solid thin line in copy mode with both ends inside the clip, by the
// same walk as drawLine: most lines are of this kind, and short ones (the
// strokes of small text, symbols drawn small) cost mostly their setting up.
inline void walkSolidLine(const Surface& s, int x1, int y1, int x2, int y2, uint8_t colour) {
    if (x1 == x2 && y1 == y2) {
        s.row(y1)[x1] = colour;
        return;
    }
    const int dx = x2 - x1, dy = y2 - y1;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    if (xMajor ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int major = xMajor ? x2 - x1 : y2 - y1;
    const int minor = xMajor ? y2 - y1 : x2 - x1;
    const int step = minor < 0 ? -1 : 1;
    const int dMinor = minor < 0 ? -minor : minor;
    int err = 2 * dMinor - major;
    uint8_t* at = s.row(y1) + x1;
    const ptrdiff_t majorStep = xMajor ? 1 : s.width;
    const ptrdiff_t minorStep = xMajor ? step * static_cast<ptrdiff_t>(s.width) : step;
    for (int i = 0;; ++i) {
        *at = colour;
        if (i == major) return;
        if (err > 0) {
            at += minorStep;
            err -= 2 * major;
        }
        err += 2 * dMinor;
        at += majorStep;
    }
}

// Any other line, as drawLine below describes.
void drawAnyLine(const Surface& s, int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern,
                 bool thick, bool xorMode);

// A line in screen coordinates: Bresenham, both ends drawn, the pattern's
// bit 15 at the first pixel; thick lines are three parallel lines.
inline void drawLine(const Surface& s, int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern,
                     bool thick, bool xorMode) {
    if (pattern == 0xFFFF && !thick && !xorMode && s.clip.contains(x1, y1) && s.clip.contains(x2, y2))
        walkSolidLine(s, x1, y1, x2, y2, colour);
    else
        drawAnyLine(s, x1, y1, x2, y2, colour, pattern, thick, xorMode);
}
// The same with the current line style, thickness and write mode.
inline void drawLine(const Surface& s, int x1, int y1, int x2, int y2, uint8_t colour) {
    const State& st = state();
    drawLine(s, x1, y1, x2, y2, colour, st.line.pattern, st.line.thickness == ThickWidth, st.writeMode == XORPut);
}

}  // namespace kv::graph::detail
