// Text: the 8 x 8 bitmap font and the stroked Small and Triplex fonts, with
// the nine justifications and both directions.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "graph/detail.h"
#include "graph/graph.h"
#include "graph/stroke_font.h"
#include "machine/charrom.h"
#include "machine/machine.h"

namespace kv::graph {

using namespace detail;

namespace {

// Stroked character sizes 1..10 as multiples of 1/12 of size 4, the size
// each font is designed for: every size is larger than the one before.
constexpr int kSizeTwelfths[10] = {6, 8, 10, 12, 15, 18, 21, 24, 30, 36};
// Pixels per font unit at size 4 are 12 / kUnitsAtSize4: the Small font's
// capitals are 7 pixels high there, the Triplex font's 21.
constexpr int kSmallUnitsAtSize4 = 36;
constexpr int kTriplexUnitsAtSize4 = 12;

struct Metrics {
    const StrokeFont* font = nullptr;  // nullptr: the bitmap font
    int size = 1;                      // bitmap pixel size
    int numX = 1, denX = 1, numY = 1, denY = 1;  // stroked font units to pixels
    int standardSize = -1;  // 0..19 for the two stroked fonts at sizes 1..10; -1 otherwise
};

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Font units to pixels, rounded to the nearest.
int scaled(int units, int num, int den) { return floorDiv(2 * units * num + den, 2 * den); }

Metrics metrics() {
    const State& st = state();
    const TextSettingsType& t = st.text;
    Metrics m;
    if (t.font != TriplexFont && t.font != SmallFont) {
        m.size = std::clamp<int>(t.charSize, 1, 10);
        return m;
    }
    // Parsed on first use; every measurement comes through here.
    static const StrokeFont* const small = &smallFont();
    static const StrokeFont* const triplex = &triplexFont();
    m.font = t.font == TriplexFont ? triplex : small;
    const int units = t.font == TriplexFont ? kTriplexUnitsAtSize4 : kSmallUnitsAtSize4;
    if (t.charSize == UserCharSize) {
        m.numX = 12 * st.userMultX;
        m.denX = units * st.userDivX;
        m.numY = 12 * st.userMultY;
        m.denY = units * st.userDivY;
    } else {
        m.numX = m.numY = kSizeTwelfths[std::min<int>(t.charSize, 10) - 1];
        m.denX = m.denY = units;
        m.standardSize = (t.font == TriplexFont ? 10 : 0) + std::min<int>(t.charSize, 10) - 1;
    }
    return m;
}

const StrokeGlyph& glyphOf(const StrokeFont& f, uint8_t ch) {
    const StrokeGlyph* g = f.glyph(ch);
    return g ? *g : *f.glyph(' ');
}

int advance(const Metrics& m, const StrokeGlyph& g) { return scaled(g.right - g.left, m.numX, m.denX); }

// A stroked font at one character size: every glyph's advance and points in
// pixels, worked out once. Notes and labels measure and write many short
// texts at a handful of sizes; scaling each point on every call cost more
// than drawing it. A line covers the same pixels wherever it is drawn, so
// each glyph also keeps the pixels its strokes cover when written
// horizontally, and such text is copied rather than stroked.
struct ScaledPoint {
    enum Op : uint8_t { Move, Stroke, Dot };
    int tx, ty;  // from the glyph's left edge and the capital top
    Op op;
};
struct GlyphPixel {
    int16_t x, y;  // from the glyph's left edge and the capital top
};
struct ScaledGlyph {
    int advance = 0;
    std::vector<ScaledPoint> points;
    bool copied = false;  // `pixels` stand for the strokes
    std::vector<GlyphPixel> pixels;
    int left = 0, top = 0, right = -1, bottom = -1;  // the pixels' bounds
    // The pixels as offsets into a frame `offsetsWidth` wide, made on first
    // use at a width: notes and labels copy the same few glyphs thousands of
    // times a redraw.
    mutable int offsetsWidth = 0;
    mutable std::vector<ptrdiff_t> offsets;
};
struct ScaledFont {
    const StrokeFont* font = nullptr;
    int numX = 0, denX = 0, numY = 0, denY = 0;
    std::array<ScaledGlyph, 256> glyphs;
};

// Strokes the glyph once, as drawStroked would, onto a scratch raster that
// just holds it, and keeps the pixels that were set.
void rasterise(ScaledGlyph& g) {
    g.copied = false;
    g.pixels.clear();
    g.offsetsWidth = 0;  // offsets made for the old pixels
    if (g.points.empty()) {
        g.copied = true;
        return;
    }
    // The first point must lift the pen: a stroke into it would start from
    // wherever the previous glyph ended on the screen.
    if (g.points.front().op == ScaledPoint::Stroke) return;
    int x1 = g.points[0].tx, x2 = x1, y1 = g.points[0].ty, y2 = y1;
    for (const ScaledPoint& pt : g.points) {
        x1 = std::min(x1, pt.tx);
        x2 = std::max(x2, pt.tx);
        y1 = std::min(y1, pt.ty);
        y2 = std::max(y2, pt.ty);
    }
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    std::vector<uint8_t> scratch(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    Surface r;
    r.px = scratch.data();
    r.width = w;
    r.height = h;
    r.clip = Clip{0, 0, w - 1, h - 1};
    int px = 0, py = 0;
    for (const ScaledPoint& pt : g.points) {
        const int sx = pt.tx - x1, sy = pt.ty - y1;
        if (pt.op == ScaledPoint::Stroke)
            drawLine(r, px, py, sx, sy, 1, 0xFFFF, false, false);
        else if (pt.op == ScaledPoint::Dot)
            drawLine(r, sx, sy, sx, sy, 1, 0xFFFF, false, false);
        px = sx;
        py = sy;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (scratch[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)])
                g.pixels.push_back({static_cast<int16_t>(x + x1), static_cast<int16_t>(y + y1)});
    g.left = x1;
    g.top = y1;
    g.right = x2;
    g.bottom = y2;
    g.copied = true;
}

void scaleFont(ScaledFont& f, const Metrics& m) {
    f.font = m.font;
    f.numX = m.numX;
    f.denX = m.denX;
    f.numY = m.numY;
    f.denY = m.denY;
    for (int ch = 0; ch < 256; ++ch) {
        const StrokeGlyph& g = glyphOf(*m.font, static_cast<uint8_t>(ch));
        ScaledGlyph& out = f.glyphs[static_cast<size_t>(ch)];
        out.advance = advance(m, g);
        out.points.clear();
        for (size_t k = 0; k < g.points.size(); ++k) {
            const StrokeGlyph::Point& pt = g.points[k];
            const bool lone = pt.penUp && (k + 1 == g.points.size() || g.points[k + 1].penUp);
            out.points.push_back({scaled(pt.x - g.left, m.numX, m.denX), scaled(pt.y - StrokeFont::kCapTop, m.numY, m.denY),
                                  !pt.penUp ? ScaledPoint::Stroke : lone ? ScaledPoint::Dot : ScaledPoint::Move});
        }
        rasterise(out);
    }
}

// The scaled font for these metrics: the two fonts at the ten sizes each
// have a place of their own, and a few user sizes share a small cache.
const ScaledFont& scaledFont(const Metrics& m) {
    if (m.standardSize >= 0) {
        static std::array<ScaledFont, 20> standard;
        ScaledFont& f = standard[static_cast<size_t>(m.standardSize)];
        if (f.font == nullptr) scaleFont(f, m);
        return f;
    }
    static std::array<ScaledFont, 4> user;
    static size_t nextSlot = 0;
    for (const ScaledFont& f : user)
        if (f.font == m.font && f.numX == m.numX && f.denX == m.denX && f.numY == m.numY && f.denY == m.denY)
            return f;
    ScaledFont& f = user[nextSlot];
    nextSlot = (nextSlot + 1) % user.size();
    scaleFont(f, m);
    return f;
}

int widthOf(const Metrics& m, const std::string& s) {
    if (!m.font) return 8 * m.size * static_cast<int>(s.size());
    const ScaledFont& f = scaledFont(m);
    int w = 0;
    for (char ch : s) w += f.glyphs[static_cast<uint8_t>(ch)].advance;
    return w;
}

int heightOf(const Metrics& m) {
    if (!m.font) return 8 * m.size;
    return scaled(StrokeFont::kBaseline - StrokeFont::kCapTop, m.numY, m.denY);
}

// Text space runs along the string (tx) and down the characters (ty) from
// the top-left of the justified text box; `place` turns it into screen
// positions for either direction.
struct Placement {
    bool vertical;
    int left, top;       // horizontal: the box's top-left corner
    int boxLeft, bottom; // vertical: the box's left edge and bottom row
    int x(int tx, int ty) const { return vertical ? boxLeft + ty : left + tx; }
    int y(int tx, int ty) const { return vertical ? bottom - tx : top + ty; }
};

Placement place(int x, int y, int width, int height) {
    const TextSettingsType& t = state().text;
    Placement p{};
    p.vertical = t.direction == VertDir;
    auto share = [](uint16_t justify, int extent, bool fromEnd) {
        if (justify == CenterText) return extent / 2;
        return justify == (fromEnd ? RightText : BottomText) ? extent : 0;
    };
    if (!p.vertical) {
        p.left = x - share(t.horiz, width, true);
        p.top = y - share(t.vert, height, false);
    } else {
        p.boxLeft = x - share(t.horiz, height, true);
        p.bottom = y + (t.vert == CenterText ? width / 2 : t.vert == TopText ? width : 0);
    }
    return p;
}

void drawBitmap(const Surface& s, const Placement& p, const Metrics& m, const std::string& str, uint8_t c) {
    const int n = m.size, cell = 8 * n;
    const bool wholeChars = state().view.clip;
    for (size_t i = 0; i < str.size(); ++i) {
        const int pen = static_cast<int>(i) * cell;
        // With clipping on, a character is drawn only when it fits entirely.
        const int x1 = p.x(pen, 0), y1 = p.y(pen, 0);
        const int x2 = p.x(pen + cell - 1, cell - 1), y2 = p.y(pen + cell - 1, cell - 1);
        if (wholeChars && !(s.clip.contains(x1, y1) && s.clip.contains(x2, y2))) continue;
        const uint8_t* rows = charrom::glyph8x8(static_cast<uint8_t>(str[i]));
        for (int gy = 0; gy < 8; ++gy) {
            const uint8_t bits = rows[gy];
            if (!bits) continue;
            for (int gx = 0; gx < 8; ++gx) {
                if (!((bits >> (7 - gx)) & 1)) continue;
                for (int dy = 0; dy < n; ++dy)
                    for (int dx = 0; dx < n; ++dx) {
                        const int tx = pen + gx * n + dx, ty = gy * n + dy;
                        s.plot(p.x(tx, ty), p.y(tx, ty), c);
                    }
            }
        }
    }
}

void strokeGlyph(const Surface& s, const Placement& p, const ScaledGlyph& g, int pen, uint8_t c) {
    int px = 0, py = 0;
    for (const ScaledPoint& pt : g.points) {
        const int tx = pen + pt.tx, ty = pt.ty;
        const int sx = p.x(tx, ty), sy = p.y(tx, ty);
        if (pt.op == ScaledPoint::Stroke)
            drawLine(s, px, py, sx, sy, c, 0xFFFF, false, false);
        else if (pt.op == ScaledPoint::Dot)
            drawLine(s, sx, sy, sx, sy, c, 0xFFFF, false, false);
        px = sx;
        py = sy;
    }
}

void copyGlyph(const Surface& s, const ScaledGlyph& g, int x, int y, uint8_t c) {
    if (s.clip.contains(x + g.left, y + g.top) && s.clip.contains(x + g.right, y + g.bottom)) {
        if (g.offsetsWidth != s.width) {
            g.offsets.clear();
            for (const GlyphPixel& q : g.pixels) g.offsets.push_back(ptrdiff_t{q.y} * s.width + q.x);
            g.offsetsWidth = s.width;
        }
        // Pixel (x + q.x, y + q.y), as s.row(y + q.y)[x + q.x].
        const ptrdiff_t origin = ptrdiff_t{y} * s.width + x;
        for (const ptrdiff_t o : g.offsets) s.px[origin + o] = c;
    } else {
        for (const GlyphPixel& q : g.pixels) s.plot(x + q.x, y + q.y, c);
    }
}

void drawStroked(const Surface& s, const Placement& p, const Metrics& m, const std::string& str, uint8_t c) {
    const ScaledFont& f = scaledFont(m);
    int pen = 0;
    for (char ch : str) {
        const ScaledGlyph& g = f.glyphs[static_cast<uint8_t>(ch)];
        if (g.copied && !p.vertical)
            copyGlyph(s, g, p.left + pen, p.top, c);
        else
            strokeGlyph(s, p, g, pen, c);
        pen += g.advance;
    }
}

void drawText(int16_t x, int16_t y, const std::string& str) {
    Surface s;
    if (!surface(s) || str.empty()) return;
    const Metrics m = metrics();
    const Placement p = place(s.ox + x, s.oy + y, widthOf(m, str), heightOf(m));
    const uint8_t c = static_cast<uint8_t>(state().colour & s.mask);
    if (m.font)
        drawStroked(s, p, m, str, c);
    else
        drawBitmap(s, p, m, str, c);
    s.touch();
}

}  // namespace

void SetTextStyle(uint16_t font, uint16_t direction, uint16_t charSize) {
    TextSettingsType& t = state().text;
    if (font > GothicFont) return fail(grInvalidFontNum);
    t.direction = direction == VertDir ? VertDir : HorizDir;
    t.charSize = std::min<uint16_t>(charSize, 10);
    t.font = font;
    // Only the Small and Triplex fonts are built in; without their files the
    // others fall back to the bitmap font, as a missing font file did.
    if (font == SansSerifFont || font == GothicFont) {
        t.font = DefaultFont;
        fail(grFontNotFound);
    }
}

void SetTextJustify(uint16_t horiz, uint16_t vert) {
    if (horiz > RightText || vert > TopText) return fail(grError);
    state().text.horiz = horiz;
    state().text.vert = vert;
}

void SetUserCharSize(uint16_t multX, uint16_t divX, uint16_t multY, uint16_t divY) {
    if (!multX || !divX || !multY || !divY) return fail(grError);
    State& st = state();
    st.userMultX = multX;
    st.userDivX = divX;
    st.userMultY = multY;
    st.userDivY = divY;
}

void GetTextSettings(TextSettingsType& textInfo) { textInfo = state().text; }

uint16_t TextWidth(const std::string& textString) {
    return static_cast<uint16_t>(widthOf(metrics(), textString));
}

uint16_t TextHeight(const std::string& /*textString*/) { return static_cast<uint16_t>(heightOf(metrics())); }

void OutTextXY(int16_t x, int16_t y, const std::string& textString) { drawText(x, y, textString); }

void OutText(const std::string& textString) {
    State& st = state();
    drawText(st.cpX, st.cpY, textString);
    if (st.text.direction == HorizDir && st.text.horiz == LeftText)
        st.cpX = static_cast<int16_t>(st.cpX + TextWidth(textString));
}

}  // namespace kv::graph
