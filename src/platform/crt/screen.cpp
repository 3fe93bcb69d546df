/*
 * Draws straight into the machine's video cells. The functions in detail change cells without
 * telling the machine, so that several can be combined; the public drawing functions build on them
 * and end with one machine().touch(), directly or through the function they forward to. Clipping
 * happens at the lowest level: put, putChar and putAttr test each cell, while fill trims its
 * rectangle first. Callers can therefore pass positions partly or wholly off the screen.
 */
#include "crt/screen.h"

#include <algorithm>

#include "crt/detail.h"

namespace kv::crt {

namespace detail {

bool onScreen(int col, int row) {
    return col >= 1 && col <= kScreenCols && row >= 1 && row <= kScreenRows;
}

// Turns 1-based screen positions into the 0-based ones of the video state. It does no range check
// of its own, so callers must test with onScreen or clip first.
TextCell& cell(int col, int row) { return machine().video.cell(col - 1, row - 1); }

void put(int col, int row, uint8_t ch, uint8_t attribute) {
    if (onScreen(col, row)) cell(col, row) = TextCell{ch, attribute};
}

void putChar(int col, int row, uint8_t ch) {
    if (onScreen(col, row)) cell(col, row).ch = ch;
}

void putAttr(int col, int row, uint8_t attribute) {
    if (onScreen(col, row)) cell(col, row).attr = attribute;
}

// Trimming first lets the loops use cell() without a test. A rectangle wholly off the screen ends
// up with its far edge before its near one, and neither loop writes anything.
void fill(int x1, int y1, int x2, int y2, uint8_t ch, uint8_t attribute) {
    x1 = std::max(x1, 1);
    y1 = std::max(y1, 1);
    x2 = std::min(x2, kScreenCols);
    y2 = std::min(y2, kScreenRows);
    for (int row = y1; row <= y2; ++row)
        for (int col = x1; col <= x2; ++col) cell(col, row) = TextCell{ch, attribute};
}

// The edges stop one cell short of the corners, which are put separately, so a 2 x 2 frame is four
// corners and no lines.
void frame(int x1, int y1, int x2, int y2, uint8_t attribute, BoxStyle style) {
    if (style == BoxStyle::None || x2 <= x1 || y2 <= y1) return;
    const FrameChars f = frameChars(style);
    for (int col = x1 + 1; col < x2; ++col) {
        put(col, y1, f.horizontal, attribute);
        put(col, y2, f.horizontal, attribute);
    }
    for (int row = y1 + 1; row < y2; ++row) {
        put(x1, row, f.vertical, attribute);
        put(x2, row, f.vertical, attribute);
    }
    put(x1, y1, f.topLeft, attribute);
    put(x2, y1, f.topRight, attribute);
    put(x1, y2, f.bottomLeft, attribute);
    put(x2, y2, f.bottomRight, attribute);
}

// For a box (10, 5)-(20, 8) the first loop shades columns 21..22 on rows 6..9 and the second
// columns 12..20 on row 9, so the lower right corner belongs to the first.
void shadow(int x1, int y1, int x2, int y2) {
    for (int row = y1 + 1; row <= y2 + 1; ++row)
        for (int col = x2 + 1; col <= x2 + kShadowCols; ++col) putAttr(col, row, kShadowAttr);
    for (int col = x1 + kShadowCols; col <= x2; ++col) putAttr(col, y2 + 1, kShadowAttr);
}

}  // namespace detail

using namespace detail;

TextCell cellAt(int col, int row) { return onScreen(col, row) ? cell(col, row) : TextCell{}; }

// Columns left of the screen are skipped, not padded, so the result can be shorter than `count`; a
// row off the screen gives an empty string.
std::string textAt(int col, int row, int count) {
    std::string s;
    for (int c = col; c < col + count && c <= kScreenCols; ++c)
        if (onScreen(c, row)) s.push_back(static_cast<char>(cell(c, row).ch));
    return s;
}

void writeAt(int col, int row, uint8_t attribute, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        put(col + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attribute);
    machine().touch();
}

void writePlain(int col, int row, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        putChar(col + static_cast<int>(i), row, static_cast<uint8_t>(text[i]));
    machine().touch();
}

// Five characters in columns 1..10 start at 1 + 5 / 2 = 3, leaving two free columns on the left
// and three on the right. A longer text runs on past col2, since writeAt clips only at the
// screen's edges.
void writeCentred(int row, int col1, int col2, uint8_t attribute, std::string_view text) {
    const int width = col2 - col1 + 1;
    const int length = static_cast<int>(text.size());
    writeAt(length >= width ? col1 : col1 + (width - length) / 2, row, attribute, text);
}

void changeAttr(int col, int row, int count, uint8_t attribute) {
    for (int c = col; c < col + count && c <= kScreenCols; ++c) putAttr(c, row, attribute);
    machine().touch();
}

void changeAttrRect(int x1, int y1, int x2, int y2, uint8_t attribute) {
    for (int row = y1; row <= y2; ++row)
        for (int col = x1; col <= x2; ++col) putAttr(col, row, attribute);
    machine().touch();
}

void fillRect(int x1, int y1, int x2, int y2, uint8_t ch, uint8_t attribute) {
    fill(x1, y1, x2, y2, ch, attribute);
    machine().touch();
}

void clearRect(int x1, int y1, int x2, int y2, uint8_t attribute) { fillRect(x1, y1, x2, y2, ' ', attribute); }

FrameChars frameChars(BoxStyle style) {
    if (style == BoxStyle::Double) return FrameChars{201, 187, 200, 188, 205, 186};
    return FrameChars{218, 191, 192, 217, 196, 179};
}

bool hasShadow(BoxStyle style) { return style == BoxStyle::SingleShadow; }

void drawFrame(int x1, int y1, int x2, int y2, uint8_t attribute, BoxStyle style) {
    frame(x1, y1, x2, y2, attribute, style);
    machine().touch();
}

void drawShadow(int x1, int y1, int x2, int y2) {
    shadow(x1, y1, x2, y2);
    machine().touch();
}

// The clearing must come before the frame, whose cells it covers too.
void drawBox(int x1, int y1, int x2, int y2, uint8_t attribute, BoxStyle style) {
    fill(x1, y1, x2, y2, ' ', attribute);
    frame(x1, y1, x2, y2, attribute, style);
    if (hasShadow(style)) shadow(x1, y1, x2, y2);
    machine().touch();
}

// Must cover every cell shadow() changes, because openWindow saves just this area: (10, 5)-(20, 8)
// with a shadow gives (10, 5)-(22, 9).
Rect boxExtent(int x1, int y1, int x2, int y2, BoxStyle style) {
    if (!hasShadow(style)) return Rect{x1, y1, x2, y2};
    return Rect{x1, y1, x2 + kShadowCols, y2 + 1};
}

bool colourScreen() { return machine().video.mode != 7; }

}  // namespace kv::crt
