// Images as GetImage stores them and PutImage takes them: a 16-bit word
// width - 1, a 16-bit word height - 1, the rows, and a spare word. A row of
// the 16-colour modes holds four bit planes of (width + 7) / 8 bytes each,
// bit 3 (intensity) first, then bits 2 (red), 1 (green) and 0 (blue), the
// leftmost pixel in bit 7: the layout of the EGA and VGA driver, so that
// pictures saved by programs of the time show correctly. The two-colour
// mode stores one such plane per row, the 256-colour modes one byte per pixel.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graph/detail.h"
#include "graph/graph.h"
#include "machine/machine.h"

namespace kv::graph {

using namespace detail;

namespace {

constexpr int kHeaderBytes = 4, kTrailerBytes = 2;

int planesOf(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Mono2: return 1;
    case PixelLayout::Linear256: return 0;  // byte per pixel
    default: return 4;
    }
}

// Bytes of one image row of `width` pixels.
uint32_t rowBytes(PixelLayout layout, uint32_t width) {
    const int planes = planesOf(layout);
    return planes ? static_cast<uint32_t>(planes) * ((width + 7) / 8) : width;
}

uint16_t word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void putWord(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Reads pixel x of an image row.
uint8_t pixelOf(const uint8_t* row, int planes, uint32_t planeBytes, int x) {
    if (planes == 0) return row[x];
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    const size_t at = static_cast<size_t>(x >> 3);
    if (planes == 1) return (row[at] & bit) ? 1 : 0;
    uint8_t c = 0;
    for (int k = 0; k < 4; ++k) c = static_cast<uint8_t>(c << 1 | ((row[k * planeBytes + at] & bit) ? 1 : 0));
    return c;
}

void setPixelOf(uint8_t* row, int planes, uint32_t planeBytes, int x, uint8_t c) {
    if (planes == 0) {
        row[x] = c;
        return;
    }
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    const size_t at = static_cast<size_t>(x >> 3);
    if (planes == 1) {
        if (c & 1) row[at] |= bit;
        return;
    }
    for (int k = 0; k < 4; ++k)
        if ((c >> (3 - k)) & 1) row[k * planeBytes + at] |= bit;
}

}  // namespace

uint16_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const State& st = state();
    if (!st.open) {
        fail(grNoInitGraph);
        return 0;
    }
    const uint32_t w = static_cast<uint32_t>(std::abs(x2 - x1) + 1);
    const uint32_t h = static_cast<uint32_t>(std::abs(y2 - y1) + 1);
    const uint32_t size = kHeaderBytes + rowBytes(st.mode->layout, w) * h + kTrailerBytes;
    if (size > 0xFFFF) {
        fail(grError);
        return 0;
    }
    return static_cast<uint16_t>(size);
}

void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* bitMap) {
    Surface s;
    if (!surface(s, false) || !bitMap) return;
    const int left = s.ox + std::min(x1, x2), top = s.oy + std::min(y1, y2);
    const int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
    const PixelLayout layout = state().mode->layout;
    const int planes = planesOf(layout);
    const uint32_t planeBytes = static_cast<uint32_t>((w + 7) / 8);
    const uint32_t stride = rowBytes(layout, static_cast<uint32_t>(w));
    auto* out = static_cast<uint8_t*>(bitMap);
    putWord(out, static_cast<uint16_t>(w - 1));
    putWord(out + 2, static_cast<uint16_t>(h - 1));
    uint8_t* rows = out + kHeaderBytes;
    std::memset(rows, 0, static_cast<size_t>(stride) * static_cast<size_t>(h) + kTrailerBytes);
    for (int r = 0; r < h; ++r) {
        const int sy = top + r;
        if (sy < 0 || sy >= s.height) continue;  // off the screen reads as colour 0
        uint8_t* row = rows + static_cast<size_t>(r) * stride;
        const uint8_t* screen = s.row(sy);
        for (int c = std::max(0, -left); c < w && left + c < s.width; ++c)
            setPixelOf(row, planes, planeBytes, c, screen[left + c]);
    }
}

// The image is clipped to the viewport when clipping is on, else to the screen.
void PutImage(int16_t x, int16_t y, const void* bitMap, uint16_t bitBlt) {
    Surface s;
    if (!surface(s) || !bitMap) return;
    if (bitBlt > NotPut) return fail(grError);
    const auto* in = static_cast<const uint8_t*>(bitMap);
    const int w = word(in) + 1, h = word(in + 2) + 1;
    const PixelLayout layout = state().mode->layout;
    const int planes = planesOf(layout);
    const uint32_t planeBytes = static_cast<uint32_t>((w + 7) / 8);
    const uint32_t stride = rowBytes(layout, static_cast<uint32_t>(w));
    const uint8_t* rows = in + kHeaderBytes;
    const int left = s.ox + x, top = s.oy + y;
    const int c1 = std::max(0, s.clip.x1 - left), c2 = std::min(w - 1, s.clip.x2 - left);
    const int r1 = std::max(0, s.clip.y1 - top), r2 = std::min(h - 1, s.clip.y2 - top);
    for (int r = r1; r <= r2; ++r) {
        const uint8_t* row = rows + static_cast<size_t>(r) * stride;
        uint8_t* screen = s.row(top + r);
        for (int c = c1; c <= c2; ++c) {
            const uint8_t v = static_cast<uint8_t>(pixelOf(row, planes, planeBytes, c) & s.mask);
            uint8_t& d = screen[left + c];
            switch (bitBlt) {
            case CopyPut: d = v; break;
            case XORPut: d = static_cast<uint8_t>(d ^ v); break;
            case OrPut: d = static_cast<uint8_t>(d | v); break;
            case AndPut: d = static_cast<uint8_t>(d & v); break;
            default: d = static_cast<uint8_t>(~v & s.mask); break;
            }
        }
    }
    s.touch();
}

}  // namespace kv::graph
