// Lines, rectangles, bars, circles, polygons and flood fill.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graph/detail.h"
#include "graph/graph.h"
#include "machine/machine.h"

namespace kv::graph {

namespace detail {

namespace {

// The twelve standard fills, top row first, bit 7 leftmost.
constexpr FillPatternType kFills[12] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EmptyFill
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SolidFill
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LineFill
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LtSlashFill
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // SlashFill
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BkSlashFill
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LtBkSlashFill
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HatchFill
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHatchFill
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // InterleaveFill
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WideDotFill
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CloseDotFill
};

// Smallest integer >= a / b for b > 0.
inline int ceilDiv(int a, int b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

}  // namespace

// Each pattern byte as eight byte masks in screen order (bit 7 first).
constexpr std::array<uint64_t, 256> kByteMasks = [] {
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if ((b >> (7 - i)) & 1) t[static_cast<size_t>(b)] |= uint64_t{0xFF} << (8 * i);
    return t;
}();

static_assert(std::endian::native == std::endian::little, "brush rows are stored as little-endian words");

Brush currentBrush(const Surface& s) {
    const State& st = state();
    const FillPatternType& pattern = st.fill.pattern == UserFill ? st.userPattern : kFills[st.fill.pattern];
    const uint64_t colour = (st.fill.color & s.mask) * uint64_t{0x0101010101010101};
    Brush b;
    if (st.fill.pattern == SolidFill || colour == 0) {
        // Solid, as the loop below would find: the cells are read only for
        // a patterned brush, and the symbols' flood fills are all solid.
        b.solid = static_cast<uint8_t>(colour);
        return b;
    }
    bool allSet = true;
    for (int r = 0; r < 8; ++r) {
        const uint8_t bits = pattern[static_cast<size_t>(r)];
        allSet = allSet && bits == 0xFF;
        const uint64_t row = kByteMasks[bits] & colour;
        std::memcpy(b.cell[r], &row, 8);
        std::memcpy(b.cell[r] + 8, &row, 8);
    }
    // The background is colour number 0, so an empty pattern is solid too.
    if (allSet || colour == 0) b.solid = b.cell[0][0];
    return b;
}

// The pattern is tied to the screen, so neighbouring shapes continue it.
void fillSpan(const Surface& s, int y, int x1, int x2, const Brush& brush) {
    if (y < s.clip.y1 || y > s.clip.y2) return;
    x1 = std::max(x1, s.clip.x1);
    x2 = std::min(x2, s.clip.x2);
    uint8_t* row = s.row(y);
    if (brush.solid >= 0) {
        // Most spans of a map redraw are a few pixels, for which a call to
        // memset costs more than the stores.
        if (x2 - x1 < 8)
            for (int x = x1; x <= x2; ++x) row[x] = static_cast<uint8_t>(brush.solid);
        else
            std::memset(row + x1, brush.solid, static_cast<size_t>(x2 - x1 + 1));
        return;
    }
    const uint8_t* cell = brush.cell[y & 7];
    int x = x1;
    for (; x + 7 <= x2; x += 8) std::memcpy(row + x, cell + (x & 7), 8);
    for (; x <= x2; ++x) row[x] = cell[x & 7];
}

void drawAnyLine(const Surface& s, int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern,
                 bool thick, bool xorMode) {
    if (x1 == x2 && y1 == y2 && !thick) {
        // A single pixel, the first of the pattern: symbols drawn small and
        // the dots of stroked text are many of these.
        if ((pattern & 0x8000) && s.clip.contains(x1, y1)) {
            uint8_t& p = s.row(y1)[x1];
            p = xorMode ? static_cast<uint8_t>(p ^ colour) : colour;
        }
        return;
    }
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    // Always walk from the same end, so that a line and its reverse are the
    // same pixels: shared edges of neighbouring shapes coincide.
    if (xMajor ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int w = thick ? 1 : 0;
    const bool inside = std::min(x1, x2) - w >= s.clip.x1 && std::max(x1, x2) + w <= s.clip.x2 &&
                        std::min(y1, y2) - w >= s.clip.y1 && std::max(y1, y2) + w <= s.clip.y2;
    auto put = [&](int x, int y) {
        if (!inside && !s.clip.contains(x, y)) return;
        uint8_t& p = s.row(y)[x];
        p = xorMode ? static_cast<uint8_t>(p ^ colour) : colour;
    };
    auto plot = [&](int x, int y) {
        if (!thick) {
            put(x, y);
        } else if (xMajor) {
            put(x, y - 1), put(x, y), put(x, y + 1);
        } else {
            put(x - 1, y), put(x, y), put(x + 1, y);
        }
    };
    const int major = xMajor ? x2 - x1 : y2 - y1;  // >= 0
    const int minor = xMajor ? y2 - y1 : x2 - x1;
    const int step = minor < 0 ? -1 : 1;
    const int dMinor = std::abs(minor);
    int err = 2 * dMinor - major;
    int x = x1, y = y1;
    if (inside && !xorMode && pattern == 0xFFFF) {
        // Solid, in copy mode and wholly inside (the borders between
        // locations): every step plots its pixels, unchecked, as below.
        const ptrdiff_t across = !thick ? 0 : xMajor ? s.width : 1;
        for (int i = 0; i <= major; ++i) {
            uint8_t* at = s.row(y) + x;
            at[-across] = colour;
            at[0] = colour;
            at[across] = colour;
            if (err > 0) {
                (xMajor ? y : x) += step;
                err -= 2 * major;
            }
            err += 2 * dMinor;
            ++(xMajor ? x : y);
        }
        return;
    }
    for (int i = 0; i <= major; ++i) {
        if ((pattern >> (15 - (i & 15))) & 1) plot(x, y);
        if (err > 0) {
            (xMajor ? y : x) += step;
            err -= 2 * major;
        }
        err += 2 * dMinor;
        ++(xMajor ? x : y);
    }
}

}  // namespace detail

using namespace detail;

namespace {

uint8_t drawColour(const Surface& s) { return static_cast<uint8_t>(state().colour & s.mask); }

void fillRect(const Surface& s, int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const Brush brush = currentBrush(s);
    for (int y = std::max(y1, s.clip.y1); y <= std::min(y2, s.clip.y2); ++y) fillSpan(s, y, x1, x2, brush);
}

void outlineRect(const Surface& s, int x1, int y1, int x2, int y2, uint8_t c) {
    const State& st = state();
    if (st.line.pattern == 0xFFFF && st.line.thickness != ThickWidth && st.writeMode != XORPut &&
        s.clip.contains(x1, y1) && s.clip.contains(x2, y2)) {
        // Solid, thin and inside: the four sides in one colour are two rows
        // and two columns, whatever order they are drawn in.
        const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
        std::memset(s.row(t) + l, c, static_cast<size_t>(r - l + 1));
        std::memset(s.row(b) + l, c, static_cast<size_t>(r - l + 1));
        for (int y = t + 1; y < b; ++y) {
            uint8_t* row = s.row(y);
            row[l] = c;
            row[r] = c;
        }
        return;
    }
    drawLine(s, x1, y1, x2, y1, c);
    drawLine(s, x2, y1, x2, y2, c);
    drawLine(s, x2, y2, x1, y2, c);
    drawLine(s, x1, y2, x1, y1, c);
}

// One quadrant of the ellipse with radii rx, ry about the origin, by the
// midpoint method: `put(x, y, xMajor)` gets each point with the direction the
// curve runs there, and mirrors it into the other quadrants itself.
template <typename Put>
void ellipseQuadrant(int rx, int ry, Put put) {
    const int64_t a2 = int64_t{rx} * rx, b2 = int64_t{ry} * ry;
    int64_t x = 0, y = ry;
    int64_t dx = 0, dy = 2 * a2 * y;
    // Decision values are kept four times larger to stay in integers.
    int64_t d = 4 * b2 - 4 * a2 * ry + a2;
    while (dx < dy) {
        put(static_cast<int>(x), static_cast<int>(y), true);
        ++x;
        dx += 2 * b2;
        if (d < 0) {
            d += 4 * (b2 + dx);
        } else {
            --y;
            dy -= 2 * a2;
            d += 4 * (b2 + dx - dy);
        }
    }
    d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    while (y >= 0) {
        put(static_cast<int>(x), static_cast<int>(y), false);
        --y;
        dy -= 2 * a2;
        if (d > 0) {
            d += 4 * (a2 - dy);
        } else {
            ++x;
            dx += 2 * b2;
            d += 4 * (a2 - dy + dx);
        }
    }
}

// A vertex in screen coordinates (plain, so arrays of it cost no clearing).
struct ScreenPoint {
    int x, y;
};

// Each edge's crossings of rows first..last dropped into the rows it spans,
// n to a row (unsorted): x = top.x + ceil((y - top.y) * dx / dy) at the
// centre of each row y from an edge's upper end to the row before its lower
// end. The values depend only on the vertices and the row, not on which
// rows are asked for, and move with the polygon.
void edgeCrossings(uint16_t n, const ScreenPoint* p, int first, int last, int* cross, uint16_t* counts) {
    std::fill(counts, counts + (last - first + 1), uint16_t{0});
    for (uint16_t i = 0; i < n; ++i) {
        const ScreenPoint& a = p[i];
        const ScreenPoint& b = p[i + 1 == n ? 0 : i + 1];
        if (a.y == b.y) continue;
        const ScreenPoint& top = a.y < b.y ? a : b;
        const ScreenPoint& bottom = a.y < b.y ? b : a;
        const int y0 = std::max(top.y, first), y1 = std::min(bottom.y - 1, last);
        if (y0 > y1) continue;
        // Walked as q and a remainder r with (y - top.y) * dx == q * dy - r,
        // 0 <= r < dy.
        const int dy = bottom.y - top.y, dx = bottom.x - top.x;
        const int dq = dx >= dy ? ceilDiv(dx, dy) : dx > 0 ? 1 : dx > -dy ? 0 : ceilDiv(dx, dy);
        const int dr = dq * dy - dx;
        int q = 0, r = 0;
        if (y0 > top.y) {  // rows above the clip: start part-way down (64 bits: far-off vertices)
            const int64_t k = int64_t{y0 - top.y} * dx;
            const int64_t q64 = k >= 0 ? (k + dy - 1) / dy : -((-k) / dy);
            q = static_cast<int>(q64);
            r = static_cast<int>(q64 * dy - k);
        }
        for (int y = y0; y <= y1; ++y) {
            const int row = y - first;
            cross[static_cast<size_t>(row) * n + counts[row]++] = top.x + q;
            q += dq;
            r += dr;
            if (r >= dy) {
                r -= dy;
                --q;
            }
        }
    }
}

void sortRow(int* x, int k) {
    for (int i = 1; i < k; ++i)
        for (int j = i; j > 0 && x[j - 1] > x[j]; --j) std::swap(x[j - 1], x[j]);
}

// Row y filled between pairs of its sorted crossings, each moved by dx.
void fillBetween(const Surface& s, int y, const int* x, int k, int dx, const Brush& brush) {
    for (int j = 0; j + 1 < k; j += 2)
        if (x[j] < x[j + 1]) fillSpan(s, y, x[j] + dx, x[j + 1] + dx - 1, brush);
}

// The crossings of the last small polygon filled, from its top row, taken
// from its first vertex and sorted in each row. A map redraw fills thousands
// of locations of one shape, each the last one moved, and working out every
// edge's crossings again cost more than the filling.
struct ShapeCrossings {
    static constexpr int kVertices = 8, kRows = 64;
    uint16_t n = 0;
    ScreenPoint shape[kVertices];  // vertex i less vertex 0
    int rows = 0;                  // from the polygon's top row
    int cross[kRows * kVertices];
    uint16_t counts[kRows];
};

// Even-odd scanline fill: a pixel is filled when its centre lies inside,
// counting an edge's upper end and a crossing's left side as inside. Each
// row's crossings are sorted and the row filled between pairs.
void scanFill(const Surface& s, uint16_t n, const ScreenPoint* p) {
    int ymin = p[0].y, ymax = p[0].y;
    for (uint16_t i = 1; i < n; ++i) {
        ymin = std::min(ymin, p[i].y);
        ymax = std::max(ymax, p[i].y);
    }
    const int first = std::max(ymin, s.clip.y1), last = std::min(ymax, s.clip.y2);
    if (first > last) return;

    if (n <= ShapeCrossings::kVertices && ymax - ymin < ShapeCrossings::kRows) {
        static ShapeCrossings known;
        bool same = known.n == n;
        for (uint16_t i = 1; same && i < n; ++i)
            same = known.shape[i].x == p[i].x - p[0].x && known.shape[i].y == p[i].y - p[0].y;
        if (!same) {
            known.n = n;
            for (uint16_t i = 0; i < n; ++i) known.shape[i] = ScreenPoint{p[i].x - p[0].x, p[i].y - p[0].y};
            known.rows = ymax - ymin + 1;
            edgeCrossings(n, known.shape, ymin - p[0].y, ymax - p[0].y, known.cross, known.counts);
            for (int row = 0; row < known.rows; ++row) sortRow(known.cross + row * n, known.counts[row]);
        }
        const Brush brush = currentBrush(s);
        for (int y = first; y <= last; ++y)
            fillBetween(s, y, known.cross + (y - ymin) * n, known.counts[y - ymin], p[0].x, brush);
        return;
    }

    const int rows = last - first + 1;
    const size_t need = static_cast<size_t>(rows) * n;
    constexpr size_t kLocal = 4096;
    int localCross[kLocal];
    uint16_t localCount[512];
    std::vector<int> bigCross;
    std::vector<uint16_t> bigCount;
    int* cross = localCross;
    uint16_t* counts = localCount;
    if (need > kLocal || rows > 512) {
        bigCross.resize(need);
        bigCount.resize(static_cast<size_t>(rows));
        cross = bigCross.data();
        counts = bigCount.data();
    }
    edgeCrossings(n, p, first, last, cross, counts);
    const Brush brush = currentBrush(s);
    for (int row = 0; row < rows; ++row) {
        int* x = cross + static_cast<size_t>(row) * n;
        sortRow(x, counts[row]);
        fillBetween(s, first + row, x, counts[row], 0, brush);
    }
}

// The pixels a flood fill has reached, a bit each, kept between fills. At
// a bit a pixel the marks stay in the cache across the thousands of small
// fills of a map redraw; each fill clears just the rows it marked.
class Reached {
public:
    void start(int width, int height) {
        const size_t words = (static_cast<size_t>(width) + 63) / 64;
        if (words != words_ || static_cast<size_t>(height) != rows_) {
            words_ = words;
            rows_ = static_cast<size_t>(height);
            bits_.assign(words_ * rows_, 0);
        }
        top_ = static_cast<int>(rows_);
        bottom_ = -1;
    }
    const uint64_t* row(int y) const { return bits_.data() + static_cast<size_t>(y) * words_; }
    static bool has(const uint64_t* row, int x) { return (row[x >> 6] >> (x & 63)) & 1; }
    // Whether every pixel from x1 to x2 of the row is marked.
    static bool all(const uint64_t* row, int x1, int x2) {
        const int w1 = x1 >> 6, w2 = x2 >> 6;
        const uint64_t first = ~uint64_t{0} << (x1 & 63), last = ~uint64_t{0} >> (63 - (x2 & 63));
        if (w1 == w2) return (row[w1] & (first & last)) == (first & last);
        if ((row[w1] & first) != first || (row[w2] & last) != last) return false;
        for (int w = w1 + 1; w < w2; ++w)
            if (row[w] != ~uint64_t{0}) return false;
        return true;
    }
    void mark(int y, int x1, int x2) {
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
        uint64_t* r = bits_.data() + static_cast<size_t>(y) * words_;
        const int w1 = x1 >> 6, w2 = x2 >> 6;
        const uint64_t first = ~uint64_t{0} << (x1 & 63), last = ~uint64_t{0} >> (63 - (x2 & 63));
        if (w1 == w2) {
            r[w1] |= first & last;
            return;
        }
        r[w1] |= first;
        for (int w = w1 + 1; w < w2; ++w) r[w] = ~uint64_t{0};
        r[w2] |= last;
    }
    void finish() {
        if (bottom_ < top_) return;
        std::fill(bits_.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(top_) * words_),
                  bits_.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(bottom_ + 1) * words_), uint64_t{0});
    }

private:
    std::vector<uint64_t> bits_;
    size_t words_ = 0, rows_ = 0;
    int top_ = 0, bottom_ = -1;
};

// The drawing calls on a surface already gathered: they draw, and the
// caller tells the screen.
void lineOn(const Surface& s, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const State& st = state();
    const int sx1 = s.ox + x1, sy1 = s.oy + y1, sx2 = s.ox + x2, sy2 = s.oy + y2;
    const bool thick = st.line.thickness == ThickWidth, xorMode = st.writeMode == XORPut;
    if (st.line.pattern == 0xFFFF && !thick && !xorMode && s.clip.contains(sx1, sy1) && s.clip.contains(sx2, sy2))
        walkSolidLine(s, sx1, sy1, sx2, sy2, drawColour(s));
    else
        drawAnyLine(s, sx1, sy1, sx2, sy2, drawColour(s), st.line.pattern, thick, xorMode);
}

void rectangleOn(const Surface& s, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    outlineRect(s, s.ox + x1, s.oy + y1, s.ox + x2, s.oy + y2, drawColour(s));
}

void circleOn(const Surface& s, int16_t x, int16_t y, uint16_t radius) {
    const State& st = state();
    const int cx = s.ox + x, cy = s.oy + y;
    // Larger radii would overflow the midpoint arithmetic; such a circle is
    // far beyond any screen anyway.
    const int rx = std::min<int>(radius, 16383);
    // The mode's aspect ratio makes the circle round on the monitor.
    const int ry = static_cast<int>((int64_t{rx} * st.xAspect + st.yAspect / 2) / st.yAspect);
    const uint8_t c = drawColour(s);
    const bool thick = st.line.thickness == ThickWidth;
    // Every point lies within one pixel of the box of the radii.
    const bool inside = s.clip.contains(cx - rx - 1, cy - ry - 1) && s.clip.contains(cx + rx + 1, cy + ry + 1);
    auto plot = [&](int px, int py) {
        if (inside)
            s.row(py)[px] = c;
        else
            s.plot(px, py, c);
    };
    auto put = [&](int px, int py, bool xMajor) {
        const int offsets = thick ? 1 : 0;
        for (int o = -offsets; o <= offsets; ++o) {
            const int ox = xMajor ? 0 : o, oy = xMajor ? o : 0;
            plot(cx + px + ox, cy + py + oy);
            plot(cx - px - ox, cy + py + oy);
            plot(cx + px + ox, cy - py - oy);
            plot(cx - px - ox, cy - py - oy);
        }
    };
    if (ry == 0) {
        for (int px = 0; px <= rx; ++px) put(px, 0, true);
    } else {
        ellipseQuadrant(rx, ry, put);
    }
}

// The last flood fill, kept for a repeat: a map whose symbols' fills find
// no border fills the whole map area from every location, each fill the
// same region with the same brush as the last but for what the location
// drew in between. Its region (`reached`) is kept marked until the next
// fill that is not such a repeat.
struct KeptFill {
    Reached reached;
    const uint8_t* px = nullptr;
    int width = 0, height = 0;
    uint8_t edge = 0;
    Brush brush;
};
KeptFill kept;

bool sameBrush(const Brush& a, const Brush& b) {
    if (a.solid >= 0 || b.solid >= 0) return a.solid == b.solid;
    return std::memcmp(a.cell, b.cell, sizeof a.cell) == 0;
}

// A fill whose brush writes the border colour leaves its region changed
// for the next one: not kept.
bool brushAvoids(const Brush& b, uint8_t edge) {
    if (b.solid >= 0) return b.solid != edge;
    for (const auto& row : b.cell)
        for (int x = 0; x < 8; ++x)
            if (row[x] == edge) return false;
    return true;
}

// The kept fill again, with what was drawn since only inside the boxes of
// `d`. Since then, only pixels in the boxes changed; while none of them
// became the border inside the region, and none next to the region stopped
// being the border, the region is the same, and all of it but the boxes
// still holds the brush. False (nothing drawn) otherwise.
bool repeatFill(const Surface& s, const DrawnSinceFill& d, const Brush& brush) {
    const Reached& r = kept.reached;
    const Clip& c = s.clip;
    for (int i = 0; i < d.boxes; ++i) {
        const Clip& b = d.box[i];
        const size_t n = static_cast<size_t>(b.x2 - b.x1 + 1);
        for (int y = b.y1; y <= b.y2; ++y) {
            const uint8_t* pixels = s.row(y);
            const uint64_t* in = r.row(y);
            // Mostly the row lies wholly in the region: only the border
            // colour needs looking for.
            if (Reached::all(in, b.x1, b.x2)) {
                if (std::memchr(pixels + b.x1, kept.edge, n) != nullptr) return false;
                continue;
            }
            const uint64_t* above = y > c.y1 ? r.row(y - 1) : nullptr;
            const uint64_t* below = y < c.y2 ? r.row(y + 1) : nullptr;
            for (int x = b.x1; x <= b.x2; ++x) {
                const bool border = pixels[x] == kept.edge;
                if (Reached::has(in, x)) {
                    if (border) return false;
                } else if (!border && ((x > c.x1 && Reached::has(in, x - 1)) || (x < c.x2 && Reached::has(in, x + 1)) ||
                                       (above && Reached::has(above, x)) || (below && Reached::has(below, x)))) {
                    return false;
                }
            }
        }
    }
    for (int i = 0; i < d.boxes; ++i) {
        const Clip& b = d.box[i];
        for (int y = b.y1; y <= b.y2; ++y) {
            const uint64_t* in = r.row(y);
            if (Reached::all(in, b.x1, b.x2)) {
                fillSpan(s, y, b.x1, b.x2, brush);
                continue;
            }
            for (int x = b.x1; x <= b.x2; ++x) {
                if (!Reached::has(in, x)) continue;
                const int from = x;
                while (x < b.x2 && Reached::has(in, x + 1)) ++x;
                fillSpan(s, y, from, x, brush);
            }
        }
    }
    return true;
}

// False when the seed is outside the clip or on the border: nothing drawn.
// The caller tells the host with touchFilled().
bool floodFillOn(const Surface& s, int16_t x, int16_t y, uint16_t border) {
    const int sx = s.ox + x, sy = s.oy + y;
    const uint8_t edge = static_cast<uint8_t>(border & s.mask);
    if (!s.clip.contains(sx, sy) || s.row(sy)[sx] == edge) return false;
    const Brush brush = currentBrush(s);

    DrawnSinceFill& d = drawnSinceFill();
    if (d.watching && d.host == s.host && d.count == s.host->drawCount() && kept.px == s.px &&
        kept.width == s.width && kept.height == s.height && d.clip.x1 == s.clip.x1 && d.clip.y1 == s.clip.y1 &&
        d.clip.x2 == s.clip.x2 && d.clip.y2 == s.clip.y2 && kept.edge == edge && sameBrush(kept.brush, brush) &&
        Reached::has(kept.reached.row(sy), sx) && repeatFill(s, d, brush)) {
        d.boxes = 0;
        d.area = 0;
        d.count = s.host->drawCount();
        return true;
    }

    // Which pixels this fill has reached, so that a fill colour equal to the
    // border cannot confuse the scan; the last fill's marks go first.
    d.watching = false;
    Reached& reached = kept.reached;
    reached.finish();
    reached.start(s.width, s.height);
    const size_t width = static_cast<size_t>(s.width);
    int64_t filled = 0;
    // A span to fill from a seed pixel, and the span of the row it was found
    // from (dir rows back), which is filled already and need not be scanned
    // again. Kept between fills: the symbols of a map redraw run thousands
    // of small fills, and a fresh stack each time cost more than the filling.
    struct Seed {
        int x, y;
        int runEnd;  // the run from x is open up to here, as the scan that found it saw
        int parentLeft, parentRight;
        int dir;  // 0: the first seed, no parent
    };
    static std::vector<Seed> stack;
    stack.clear();
    stack.push_back(Seed{sx, sy, sx, 1, 0, 0});
    while (!stack.empty()) {
        const Seed seed = stack.back();
        stack.pop_back();
        const int py = seed.y;
        const uint8_t* pixels = s.px + static_cast<size_t>(py) * width;
        const uint64_t* done = reached.row(py);
        auto open = [&](int px) { return pixels[px] != edge && !Reached::has(done, px); };
        if (!open(seed.x)) continue;
        // A reached span was grown until a border pixel, the clip or another
        // reached pixel stopped it, and only reached pixels change colour;
        // so no open pixel lies next to a reached one, and a run of open
        // pixels ends at a border pixel or the clip. The runs below are
        // followed by their colour alone, and a seed whose first pixel is
        // still open still has the run its scan found.
        int left = seed.x, right = seed.runEnd;
        while (left > s.clip.x1 && pixels[left - 1] != edge) --left;
        while (right < s.clip.x2 && pixels[right + 1] != edge) ++right;
        reached.mark(py, left, right);
        fillSpan(s, py, left, right, brush);
        filled += right - left + 1;
        for (int dir : {-1, 1}) {
            const int ny = py + dir;
            if (ny < s.clip.y1 || ny > s.clip.y2) continue;
            const uint8_t* nPixels = s.px + static_cast<size_t>(ny) * width;
            const uint64_t* nDone = reached.row(ny);
            auto nOpen = [&](int px) { return nPixels[px] != edge && !Reached::has(nDone, px); };
            auto scan = [&](int from, int to) {
                for (int px = from; px <= to; ++px) {
                    if (!nOpen(px)) continue;
                    const int start = px;
                    while (px <= to && nPixels[px] != edge) ++px;
                    stack.push_back(Seed{start, ny, px - 1, left, right, dir});
                }
            };
            if (seed.dir != 0 && dir == -seed.dir) {
                scan(left, std::min(right, seed.parentLeft - 1));
                scan(std::max(left, seed.parentRight + 1), right);
            } else {
                scan(left, right);
            }
        }
    }
    // Kept for a repeat while what is drawn in between stays well below
    // the size of the region.
    kept.px = s.px;
    kept.width = s.width;
    kept.height = s.height;
    kept.edge = edge;
    kept.brush = brush;
    d.watching = brushAvoids(brush, edge);
    d.host = s.host;
    d.clip = s.clip;
    d.boxes = 0;
    d.area = 0;
    d.limit = filled / 4;
    d.count = s.host->drawCount();
    return true;
}

}  // namespace

void detail::noteDrawn(DrawnSinceFill& d, int x1, int y1, int x2, int y2) {
    x1 = std::max(x1, d.clip.x1);
    y1 = std::max(y1, d.clip.y1);
    x2 = std::min(x2, d.clip.x2);
    y2 = std::min(y2, d.clip.y2);
    if (x1 > x2 || y1 > y2) return;  // nothing the fill reaches
    // A location's shapes mostly lie inside its outline's box.
    for (int i = 0; i < d.boxes; ++i) {
        const Clip& b = d.box[i];
        if (x1 >= b.x1 && x2 <= b.x2 && y1 >= b.y1 && y2 <= b.y2) return;
    }
    d.area += int64_t{x2 - x1 + 1} * (y2 - y1 + 1);
    if (d.area > d.limit) {
        d.watching = false;
        return;
    }
    if (d.boxes == DrawnSinceFill::kBoxes) {
        // One box round them all.
        Clip all = d.box[0];
        for (int i = 1; i < d.boxes; ++i) {
            all.x1 = std::min(all.x1, d.box[i].x1);
            all.y1 = std::min(all.y1, d.box[i].y1);
            all.x2 = std::max(all.x2, d.box[i].x2);
            all.y2 = std::max(all.y2, d.box[i].y2);
        }
        d.box[0] = all;
        d.boxes = 1;
        d.area = int64_t{all.x2 - all.x1 + 1} * (all.y2 - all.y1 + 1) + int64_t{x2 - x1 + 1} * (y2 - y1 + 1);
        if (d.area > d.limit) {
            d.watching = false;
            return;
        }
    }
    d.box[d.boxes++] = Clip{x1, y1, x2, y2};
}

namespace {

// Tells the host of drawing between two corners in viewport coordinates,
// with a pixel round them for thick lines.
void touchBetween(const Surface& s, int x1, int y1, int x2, int y2) {
    s.touch(s.ox + std::min(x1, x2) - 1, s.oy + std::min(y1, y2) - 1, s.ox + std::max(x1, x2) + 1,
            s.oy + std::max(y1, y2) + 1);
}

// The same for a circle as circleOn draws it.
void touchCircle(const Surface& s, int x, int y, uint16_t radius) {
    const State& st = state();
    const int rx = std::min<int>(radius, 16383);
    const int ry = static_cast<int>((int64_t{rx} * st.xAspect + st.yAspect / 2) / st.yAspect);
    touchBetween(s, x - rx - 1, y - ry - 1, x + rx + 1, y + ry + 1);
}

// The same for the outline of points already in screen coordinates.
template <class Point>
void touchPoints(const Surface& s, const Point* p, uint16_t n, int dx, int dy) {
    if (!drawnSinceFill().watching) return s.touch();  // no fill to tell: spare the walk
    int x1 = p[0].x + dx, y1 = p[0].y + dy, x2 = x1, y2 = y1;
    for (uint16_t i = 1; i < n; ++i) {
        x1 = std::min(x1, p[i].x + dx);
        y1 = std::min(y1, p[i].y + dy);
        x2 = std::max(x2, p[i].x + dx);
        y2 = std::max(y2, p[i].y + dy);
    }
    s.touch(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
}

}  // namespace

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Surface s;
    if (!surface(s)) return;
    lineOn(s, x1, y1, x2, y2);
    touchBetween(s, x1, y1, x2, y2);
}

void LineTo(int16_t x, int16_t y) {
    const int16_t x0 = state().cpX, y0 = state().cpY;
    MoveTo(x, y);
    Line(x0, y0, x, y);
}

void LineRel(int16_t dx, int16_t dy) {
    LineTo(static_cast<int16_t>(state().cpX + dx), static_cast<int16_t>(state().cpY + dy));
}

void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Surface s;
    if (!surface(s)) return;
    rectangleOn(s, x1, y1, x2, y2);
    touchBetween(s, x1, y1, x2, y2);
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Surface s;
    if (!surface(s)) return;
    fillRect(s, s.ox + x1, s.oy + y1, s.ox + x2, s.oy + y2);
    touchBetween(s, x1, y1, x2, y2);
}

void Bar3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, bool top) {
    Surface s;
    if (!surface(s)) return;
    int l = s.ox + std::min(x1, x2), r = s.ox + std::max(x1, x2);
    int t = s.oy + std::min(y1, y2), b = s.oy + std::max(y1, y2);
    fillRect(s, l, t, r, b);
    const uint8_t c = drawColour(s);
    outlineRect(s, l, t, r, b, c);
    if (depth > 0) {
        // The back edges go up and to the right at three quarters of the depth.
        const int dx = depth, dy = depth * 3 / 4;
        drawLine(s, r, b, r + dx, b - dy, c);
        drawLine(s, r + dx, b - dy, r + dx, t - dy, c);
        if (top) {
            drawLine(s, r, t, r + dx, t - dy, c);
            drawLine(s, l, t, l + dx, t - dy, c);
            drawLine(s, l + dx, t - dy, r + dx, t - dy, c);
        }
    }
    s.touch();
}

void Circle(int16_t x, int16_t y, uint16_t radius) {
    Surface s;
    if (!surface(s)) return;
    circleOn(s, x, y, radius);
    touchCircle(s, x, y, radius);
}

void DrawPoly(uint16_t numPoints, const PointType* polyPoints) {
    Surface s;
    if (!surface(s) || numPoints == 0) return;
    const uint8_t c = drawColour(s);
    for (uint16_t i = 0; i + 1 < numPoints; ++i)
        drawLine(s, s.ox + polyPoints[i].x, s.oy + polyPoints[i].y, s.ox + polyPoints[i + 1].x,
                 s.oy + polyPoints[i + 1].y, c);
    if (numPoints == 1) drawLine(s, s.ox + polyPoints[0].x, s.oy + polyPoints[0].y, s.ox + polyPoints[0].x,
                                 s.oy + polyPoints[0].y, c);
    touchPoints(s, polyPoints, numPoints, s.ox, s.oy);
}

void FillPoly(uint16_t numPoints, const PointType* polyPoints) {
    Surface s;
    if (!surface(s) || numPoints == 0) return;
    constexpr int kLocal = 32;
    ScreenPoint local[kLocal];
    std::vector<ScreenPoint> big;
    ScreenPoint* p = local;
    if (numPoints > kLocal) {
        big.resize(numPoints);
        p = big.data();
    }
    for (uint16_t i = 0; i < numPoints; ++i) p[i] = ScreenPoint{polyPoints[i].x + s.ox, polyPoints[i].y + s.oy};
    if (numPoints >= 3) scanFill(s, numPoints, p);
    // The outline in the drawing colour and line style covers the border
    // pixels the fill leaves, corners included.
    const uint8_t c = drawColour(s);
    const State& st = state();
    const bool thick = st.line.thickness == ThickWidth, xorMode = st.writeMode == XORPut;
    for (uint16_t i = 0; i < numPoints; ++i) {
        const ScreenPoint& a = p[i];
        const ScreenPoint& b = p[i + 1 == numPoints ? 0 : i + 1];
        drawLine(s, a.x, a.y, b.x, b.y, c, st.line.pattern, thick, xorMode);
    }
    touchPoints(s, p, numPoints, 0, 0);
}

void FloodFill(int16_t x, int16_t y, uint16_t border) {
    Surface s;
    if (!surface(s)) return;
    if (floodFillOn(s, x, y, border)) s.touchFilled();
}

void DrawPrimitives(const Primitive* list, size_t count, int16_t originX, int16_t originY) {
    State& st = state();
    const Primitive* const end = list + count;
    // What surface() looks at (the library being open, the screen's mode and
    // size, the viewport) is changed by none of the calls stood for, so the
    // first drawing call's look serves the rest. When it fails, each call
    // would have failed the same way and drawn nothing; only the colour and
    // fill settings then change.
    const Primitive* first = list;
    while (first != end && first->kind == Primitive::ColourOnly) ++first;
    Surface s;
    if (first == end || !surface(s)) {
        for (const Primitive* p = list; p != end; ++p) {
            st.colour = p->colour;
            if (p->kind == Primitive::DrawFloodFill) st.fill = FillSettingsType{SolidFill, p->colour};
        }
        return;
    }
    // Symbols drawn small are mostly single pixels: a line or rectangle whose
    // corners meet, in a solid thin line and copy mode, is the one pixel, and
    // so is a thin circle of radius 0 (circles take neither pattern nor write
    // mode; its radius in y, rounded from 0, is 0 too). Each is set here as
    // lineOn, rectangleOn and circleOn would set it.
    const bool plainLine = st.line.pattern == 0xFFFF && st.line.thickness != ThickWidth && st.writeMode != XORPut;
    const bool thinCircle = st.line.thickness != ThickWidth;
    auto dot = [&](int16_t x1, int16_t y1) {
        const int x = s.ox + x1, y = s.oy + y1;
        if (s.clip.contains(x, y)) s.row(y)[x] = drawColour(s);
    };
    auto fromX = [&](int16_t x) { return static_cast<int16_t>(originX + x); };
    auto fromY = [&](int16_t y) { return static_cast<int16_t>(originY + y); };
    for (const Primitive* p = list; p != end; ++p) {
        st.colour = p->colour;  // SetColor
        const int16_t x1 = fromX(p->x1), y1 = fromY(p->y1);
        switch (p->kind) {
        case Primitive::DrawLine:
            if (plainLine && p->x1 == p->x2 && p->y1 == p->y2)
                dot(x1, y1);
            else
                lineOn(s, x1, y1, fromX(p->x2), fromY(p->y2));
            touchBetween(s, x1, y1, fromX(p->x2), fromY(p->y2));
            break;
        case Primitive::DrawRectangle:
            if (plainLine && p->x1 == p->x2 && p->y1 == p->y2)
                dot(x1, y1);
            else
                rectangleOn(s, x1, y1, fromX(p->x2), fromY(p->y2));
            touchBetween(s, x1, y1, fromX(p->x2), fromY(p->y2));
            break;
        case Primitive::DrawCircle:
            if (thinCircle && p->value == 0)
                dot(x1, y1);
            else
                circleOn(s, x1, y1, p->value);
            touchCircle(s, x1, y1, p->value);
            break;
        case Primitive::DrawFloodFill:
            st.fill = FillSettingsType{SolidFill, p->colour};  // SetFillStyle(SolidFill, ...), never refused
            if (floodFillOn(s, x1, y1, p->value)) s.touchFilled();
            break;
        case Primitive::ColourOnly: break;
        }
    }
}

}  // namespace kv::graph
