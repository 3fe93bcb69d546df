/*
 * Carries out text output, cursor moves and key reads on the machine object's text cells, cursor
 * and keyboard. The window, the attribute and a half-read extended key sit in one static State,
 * while the cursor is kept only in the machine's video state, 0-based there and 1-based here.
 * Output works on a local Pen and places the real cursor once at the end. Because the detail
 * helpers do not report changes, the operations here call machine().touch() themselves, arranged
 * so that one write or restore touches at most once.
 */
#include "crt/console.h"

#include <algorithm>
#include <optional>

#include "crt/detail.h"

namespace kv::crt {

namespace {

constexpr uint8_t kNormAttr = attr(LightGray, Black);

// Assigning a fresh State resets window, attribute and half-read key together; the cursor is
// untouched by that because it lives in the machine.
struct State {
    TextWindow win;
    uint8_t textAttr = kNormAttr;
    std::optional<uint8_t> pendingScan;  // second half of an extended key
};

State& state() {
    static State s;
    return s;
}

VideoState& video() { return machine().video; }

// The cursor, kept in the machine 0-based, as 1-based screen positions.
int col() { return video().cursorCol + 1; }
int row() { return video().cursorRow + 1; }

// Moves the hardware cursor; true when it moved.
bool moveCursor(int c, int r) {
    // Clamping comes before the comparison, so a request beyond the edge the cursor already stands
    // on counts as no move.
    c = std::clamp(c, 1, kScreenCols);
    r = std::clamp(r, 1, kScreenRows);
    if (c == col() && r == row()) return false;
    video().cursorCol = c - 1;
    video().cursorRow = r - 1;
    return true;
}

// A cursor that moves is a change of the screen the backend shows.
void place(int c, int r) {
    if (moveCursor(c, r)) machine().touch();
}

// Copies only the window's columns, so text to the left and right of the window stays put when it
// scrolls.
void copyRow(int from, int to, const TextWindow& w) {
    for (int c = w.x1; c <= w.x2; ++c) detail::cell(c, to) = detail::cell(c, from);
}

// Rows first..last of the window move up (or down) one; the freed row is blank.
void scrollUp(int first, int last) {
    const TextWindow& w = state().win;
    // Runs from the top down so that each row is read before it is overwritten; with first equal
    // to last nothing is copied and the row is just blanked.
    for (int r = first; r < last; ++r) copyRow(r + 1, r, w);
    detail::fill(w.x1, last, w.x2, last, ' ', state().textAttr);
}

void scrollDown(int first, int last) {
    const TextWindow& w = state().win;
    // Runs from the bottom up, for the same reason as scrollUp runs down: the other order would
    // copy the first row over all the rest.
    for (int r = last; r > first; --r) copyRow(r - 1, r, w);
    detail::fill(w.x1, first, w.x2, first, ' ', state().textAttr);
}

// The console's own cursor arithmetic, before the cursor is placed once.
struct Pen {
    int c, r;
    void lineFeed() {
        const TextWindow& w = state().win;
        if (r < w.y2) {
            ++r;
        } else {
            // On the bottom row r stays as it is and the text moves up beneath it.
            scrollUp(w.y1, w.y2);
        }
    }
};

}  // namespace

void detail::resetConsole() { state() = State{}; }

// --- text window and attribute ----------------------------------------------

void window(int x1, int y1, int x2, int y2) {
    if (x1 < 1 || y1 < 1 || x2 > kScreenCols || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
    state().win = TextWindow{x1, y1, x2, y2};
    place(x1, y1);
}

TextWindow textWindow() { return state().win; }

uint8_t textAttr() { return state().textAttr; }
void setTextAttr(uint8_t attribute) { state().textAttr = attribute; }

void textColor(uint8_t colour) {
    uint8_t& a = state().textAttr;
    // The mask 0x70 keeps the background but drops the old blink bit, so a colour of 0 to 15 also
    // stops blinking. From 0x1F, colour 4 gives 0x14.
    a = static_cast<uint8_t>((a & 0x70) | (colour & 0x0F) | (colour > 15 ? kBlink : 0));
}

void textBackground(uint8_t colour) {
    uint8_t& a = state().textAttr;
    // The mask 0x8F keeps blink and foreground: from 0x07, colour 1 gives 0x17.
    a = static_cast<uint8_t>((a & 0x8F) | ((colour & 0x07) << 4));
}

void normVideo() { state().textAttr = kNormAttr; }
void highVideo() { state().textAttr |= 0x08; }
void lowVideo() { state().textAttr &= 0xF7; }

// --- writing at the cursor ---------------------------------------------------

void gotoXY(int x, int y) {
    const TextWindow& w = state().win;
    // Window to screen coordinates: in a window starting at column 10, x = 3 is screen column 12.
    const int c = w.x1 + x - 1, r = w.y1 + y - 1;
    if (x < 1 || y < 1 || c > w.x2 || r > w.y2) return;
    place(c, r);
}

// The inverse of gotoXY. After gotoXYAbs has put the cursor outside the window, the result can be
// below 1 or beyond the window's width.
int whereX() { return col() - state().win.x1 + 1; }
int whereY() { return row() - state().win.y1 + 1; }

void clrScr() {
    const TextWindow& w = state().win;
    detail::fill(w.x1, w.y1, w.x2, w.y2, ' ', state().textAttr);
    // Uses moveCursor and not place, since the touch below is due anyway for the cleared cells and
    // one is enough.
    moveCursor(w.x1, w.y1);
    machine().touch();
}

void clrEol() {
    detail::fill(col(), row(), state().win.x2, row(), ' ', state().textAttr);
    machine().touch();
}

void insLine() {
    scrollDown(row(), state().win.y2);
    machine().touch();
}

void delLine() {
    scrollUp(row(), state().win.y2);
    machine().touch();
}

void write(std::string_view text) {
    const TextWindow& w = state().win;
    Pen pen{col(), row()};
    bool drew = false;
    for (char ch : text) {
        switch (static_cast<uint8_t>(ch)) {
        case 7:
            machine().writeStdout("\a");
            break;
        case 8:
            if (pen.c > w.x1) --pen.c;
            break;
        case 10:
            pen.lineFeed();
            drew = true;
            break;
        case 13:
            pen.c = w.x1;
            break;
        default:
            detail::put(pen.c, pen.r, static_cast<uint8_t>(ch), state().textAttr);
            drew = true;
            // The wrap happens as soon as the last column is filled, not at the next character.
            // With x1 = 5 and x2 = 7, "abcd" from column 5 puts a, b and c in 5 to 7 and d in
            // column 5 a row lower; filling the bottom right cell scrolls the window.
            if (++pen.c > w.x2) {
                pen.c = w.x1;
                pen.lineFeed();
            }
        }
    }
    // moveCursor must stay on the left: with drew first, the short circuit would skip the move
    // whenever something was drawn.
    if (moveCursor(pen.c, pen.r) || drew) machine().touch();
}

void writeln(std::string_view text) {
    write(text);
    // Both characters are needed, as a line feed keeps the column. Text that ends exactly in the
    // last column has already wrapped, so a blank line follows it.
    write("\r\n");
}

// --- cursor ------------------------------------------------------------------

CursorShape normalCursor() { return colourScreen() ? CursorShape{6, 7} : CursorShape{12, 13}; }
CursorShape insertCursor() { return colourScreen() ? CursorShape{4, 7} : CursorShape{8, 13}; }
CursorShape blockCursor() { return colourScreen() ? CursorShape{0, 7} : CursorShape{0, 13}; }

void gotoXYAbs(int c, int r) { place(c, r); }
int whereXAbs() { return col(); }
int whereYAbs() { return row(); }

namespace {
// True when the cursor changed (and the screen was touched).
bool setCursor(CursorShape shape, bool hidden) {
    VideoState& v = video();
    if (v.cursorStart == shape.start && v.cursorEnd == shape.end && v.cursorHidden == hidden) return false;
    v.cursorStart = shape.start;
    v.cursorEnd = shape.end;
    v.cursorHidden = hidden;
    machine().touch();
    return true;
}
}  // namespace

void setCursorShape(CursorShape shape) {
    setCursor(shape, (shape.start & 0x20) != 0 || shape.start > shape.end);
}

CursorShape cursorShape() { return CursorShape{video().cursorStart, video().cursorEnd}; }
void hideCursor() { setCursor(cursorShape(), true); }
void showCursor() { setCursor(cursorShape(), false); }
bool cursorHidden() { return video().cursorHidden; }

CursorState saveCursor() { return CursorState{col(), row(), cursorShape(), cursorHidden()}; }

void restoreCursor(const CursorState& saved) {
    const bool moved = moveCursor(saved.col, saved.row);
    // setCursor runs in any case and touches the machine itself if it changes something; the extra
    // touch is only for a cursor that moved with its shape and visibility unchanged.
    if (!setCursor(saved.shape, saved.hidden) && moved) machine().touch();
}

// --- keyboard ------------------------------------------------------------------

bool keyPressed() { return state().pendingScan.has_value() || machine().keyWaiting(); }

char readKey() {
    auto& pending = state().pendingScan;
    if (pending) {
        const char scan = static_cast<char>(*pending);
        pending.reset();
        return scan;
    }
    const BiosKey k = machine().readKey();
    const auto ch = static_cast<uint8_t>(k & 0xFF);
    // The character is in the low byte and the scan code in the high byte: 0x4800, cursor up,
    // returns 0 now and 0x48 at the next call.
    if (ch == 0) pending = static_cast<uint8_t>(k >> 8);
    return static_cast<char>(ch);
}

uint8_t shiftFlags() { return machine().readShiftFlags(); }

// --- tones and delays ------------------------------------------------------------

void sound(uint32_t hz) { machine().sound(hz); }
void noSound() { machine().noSound(); }
void delay(uint32_t ms) { machine().delay(ms); }

}  // namespace kv::crt
