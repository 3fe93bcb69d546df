// Text: the 8 x 8 bitmap font and the stroked Small and Triplex fonts, with
// the nine justifications and both directions.
#include <algorithm>
#include <string>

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
    m.font = t.font == TriplexFont ? &triplexFont() : &smallFont();
    const int units = t.font == TriplexFont ? kTriplexUnitsAtSize4 : kSmallUnitsAtSize4;
    if (t.charSize == UserCharSize) {
        m.numX = 12 * st.userMultX;
        m.denX = units * st.userDivX;
        m.numY = 12 * st.userMultY;
        m.denY = units * st.userDivY;
    } else {
        m.numX = m.numY = kSizeTwelfths[std::min<int>(t.charSize, 10) - 1];
        m.denX = m.denY = units;
    }
    return m;
}

const StrokeGlyph& glyphOf(const StrokeFont& f, uint8_t ch) {
    const StrokeGlyph* g = f.glyph(ch);
    return g ? *g : *f.glyph(' ');
}

int advance(const Metrics& m, const StrokeGlyph& g) { return scaled(g.right - g.left, m.numX, m.denX); }

int widthOf(const Metrics& m, const std::string& s) {
    if (!m.font) return 8 * m.size * static_cast<int>(s.size());
    int w = 0;
    for (char ch : s) w += advance(m, glyphOf(*m.font, static_cast<uint8_t>(ch)));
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

void drawStroked(const Surface& s, const Placement& p, const Metrics& m, const std::string& str, uint8_t c) {
    int pen = 0;
    for (char ch : str) {
        const StrokeGlyph& g = glyphOf(*m.font, static_cast<uint8_t>(ch));
        int px = 0, py = 0;
        for (size_t k = 0; k < g.points.size(); ++k) {
            const StrokeGlyph::Point& pt = g.points[k];
            const int tx = pen + scaled(pt.x - g.left, m.numX, m.denX);
            const int ty = scaled(pt.y - StrokeFont::kCapTop, m.numY, m.denY);
            const int sx = p.x(tx, ty), sy = p.y(tx, ty);
            const bool lone = pt.penUp && (k + 1 == g.points.size() || g.points[k + 1].penUp);
            if (!pt.penUp)
                drawLine(s, px, py, sx, sy, c, 0xFFFF, false, false);
            else if (lone)
                drawLine(s, sx, sy, sx, sy, c, 0xFFFF, false, false);
            px = sx;
            py = sy;
        }
        pen += advance(m, g);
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
    machine().touch();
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
