/*
 * Keeps a table of numbered buttons on the DOS heap and draws each one by interpreting the short
 * text program stored in its entry. The Define and Add functions only edit that text. DrawButton
 * later hands a copy of the entry to an Interpreter, which splits it into words and runs them in
 * order, drawing through the graphics library. Operations report through the shared ButtonError,
 * which a successful definition or append leaves untouched but drawing and erasing reset.
 * PointerShownFlag decides whether drawing also hides and shows the pointer. A button must be
 * defined before it can be appended to, drawn or erased.
 */
#include "gui/buttons.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "dos/dos.h"
#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "input/pointer.h"
#include "machine/machine.h"

namespace kv {

namespace {

namespace g = graph;
namespace err = button_error;

// 150 entries of 161 bytes give 24150; changing the entry count or the record layout stops the
// build at the assertion below.
constexpr uint32_t kTableBytes = uint32_t{kMaxButtons} * sizeof(GraphicButton);
static_assert(kTableBytes == 24150);

// A non-null pointer is not enough, because the heap may have been restarted since the
// reservation. The block's current serial must also match the one InitialiseButtons stored.
bool tableLive() {
    const GuiState& gui = guiState();
    return gui.buttonTable != nullptr && dos::heap().serialOf(gui.buttonTable) == gui.buttonTableSerial;
}

// The table is reserved at start-up; should the heap have been started
// afresh since (tests do), the table is reserved again rather than used
// from freed memory.
GraphicButton* entries() {
    if (!tableLive()) InitialiseButtons();
    return guiState().buttonTable;
}

// Button numbers start at 1 and array slots at 0, so button 1 is slot 0. There is no range check
// here: callers test inRange first or loop from 1 to kMaxButtons.
GraphicButton& entry(int16_t i) { return entries()[i - 1]; }

bool inGraphicsMode() { return machine().video.graphics(); }
bool inRange(int16_t i) { return i >= 1 && i <= kMaxButtons; }

// The guard of most operations, in its fixed order.
bool guard(int16_t i) {
    if (!inGraphicsMode()) {
        ButtonError() = err::NotGraphics;
        return false;
    }
    // The range test must come before the defined test, because entry(i) would index outside the
    // table for a number such as 0 or 151.
    if (!inRange(i)) {
        ButtonError() = err::OutOfRange;
        return false;
    }
    if (!entry(i).defined) {
        ButtonError() = err::NotDefined;
        return false;
    }
    return true;
}

// With the flag at 0 this pair does nothing, which lets DrawAllButtons and EraseAllButtons hide
// the pointer once around a whole series instead of once per button.
void hideIfOurs() {
    if (PointerShownFlag() == 1) hidePointer();
}
void showIfOurs() {
    if (PointerShownFlag() == 1) showPointer();
}

// Clears a rectangle to the background and leaves the whole screen as the
// viewport. The part off the screen is left out: the library refuses a
// viewport that leaves the screen and would then clear whatever viewport
// was in force, the whole screen as a rule.
void clearRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const int16_t maxX = g::GetMaxX(), maxY = g::GetMaxY();
    const int16_t cx1 = std::max<int16_t>(x1, 0), cy1 = std::max<int16_t>(y1, 0);
    const int16_t cx2 = std::min(x2, maxX), cy2 = std::min(y2, maxY);
    // A rectangle wholly off the screen fails this test: x from 650 to 700 with maxX 639 gives cx1
    // = 650 and cx2 = 639, so nothing is cleared. Equal edges pass, since the rectangle includes
    // both.
    if (cx1 <= cx2 && cy1 <= cy2) {
        g::SetViewPort(cx1, cy1, cx2, cy2, g::ClipOn);
        g::ClearViewPort();
    }
    // Viewports shift the drawing origin, and the commands that follow use absolute screen
    // coordinates, so the origin has to return to 0, 0.
    g::SetViewPort(0, 0, maxX, maxY, g::ClipOn);
}

std::string decimal(int16_t n) { return std::to_string(n); }

// Rebuilds the whole definition and stores it again, so the 150 character limit applies to the
// sum: 140 characters plus 15 keeps the first 150 and loses the last 5, possibly in the middle of
// a word. The caller must have passed guard(i).
void append(int16_t i, const std::string& text) {
    GraphicButton& b = entry(i);
    const std::string whole = b.definition() + text;
    b.setDefinition(whole);
    if (whole.size() > static_cast<size_t>(kButtonDefinitionLength)) ButtonError() = err::Truncated;
}

// --- the definition interpreter ---------------------------------------------

class Interpreter {
public:
    // Runs of spaces count as one separator, so "3 99  T 4" becomes "3", "99", "T", "4". No empty
    // word is ever stored, which is what allows run() to read the first character of a word
    // unchecked.
    explicit Interpreter(const GraphicButton& b) : b_(b) {
        const std::string text = b.definition();
        size_t pos = 0;
        while (pos < text.size()) {
            while (pos < text.size() && text[pos] == ' ') ++pos;
            const size_t start = pos;
            while (pos < text.size() && text[pos] != ' ') ++pos;
            if (pos > start) words_.push_back(text.substr(start, pos - start));
        }
    }

    // Each command consumes its own arguments by advancing next_, so whatever word follows them is
    // taken as the next command. Only the first character of a command word counts, in either
    // case: "l" and "Line" both mean L.
    void run() {
        while (next_ < words_.size() && !stop_) {
            const char c = words_[next_++][0];
            command(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        }
    }

private:
    size_t remaining() const { return words_.size() - next_; }

    // The next word as a number. Not a number (or none left, or beyond 16
    // bits): 0, error 6, and the interpretation ends after this command.
    int16_t number() {
        // When the words have run out, an empty string goes to parse, which rejects it, so a
        // missing number is handled exactly like a malformed one.
        const std::string word = next_ < words_.size() ? words_[next_++] : std::string();
        long value = 0;
        if (!parse(word, value)) {
            ButtonError() = err::NotANumber;
            stop_ = true;
            return 0;
        }
        // These substitutions apply to every number, not just colours: an offset of -3 in a
        // definition is read as 7, and an offset of 999 as TopColour.
        if (value == 999) return TopColour();
        if (value < 0) return kDefaultButtonColour;
        return static_cast<int16_t>(value);
    }
    // 99 has its special meaning only for arguments read through here; commands that call number()
    // directly see a plain 99.
    int16_t colour() {
        const int16_t c = number();
        return c == 99 ? TopColour() : c;
    }
    static bool parse(const std::string& word, long& value) {
        size_t k = 0;
        bool negative = false;
        if (k < word.size() && (word[k] == '+' || word[k] == '-')) negative = word[k++] == '-';
        if (k == word.size()) return false;
        long v = 0;
        for (; k < word.size(); ++k) {
            if (word[k] < '0' || word[k] > '9') return false;
            v = v * 10 + (word[k] - '0');
            // Stopping as soon as the value passes 32768 keeps v from overflowing on a long string
            // of digits. 32768 itself must get through, because with a minus sign it is the valid
            // -32768; without one the final range test rejects it.
            if (v > 32768) return false;
        }
        value = negative ? -v : v;
        return value >= -32768 && value <= 32767;
    }
    // A command that needs `count` words after it and finds fewer sets
    // `code` and ends the interpretation.
    bool need(size_t count, int16_t code) {
        if (remaining() >= count) return true;
        ButtonError() = code;
        stop_ = true;
        return false;
    }
    // DrawButton clears ButtonError before the run, so a value other than None here means an
    // argument just read was bad. The commands test this after reading their arguments and before
    // touching the screen.
    static bool drawing() { return ButtonError() == err::None; }

    void command(char c) {
        switch (c) {
        case '3': raisedFrame(); break;
        case 'B': box(); break;
        case 'T': text(); break;
        case 'L': lineOrRectangle(false); break;
        case 'R': lineOrRectangle(true); break;
        case 'C': circle(); break;
        case 'A': arrow(); break;
        case 'F': fill(); break;
        case 'K': {
            const int16_t k = number();
            if (k < static_cast<int16_t>(g::GetMaxColor())) g::SetColor(static_cast<uint16_t>(k));
            break;
        }
        case 'W': {
            const int16_t font = number();
            if (font < 5) g::SetTextStyle(static_cast<uint16_t>(font), g::HorizDir, 4);
            if (font == 1) g::SetTextStyle(g::TriplexFont, g::HorizDir, 1);
            break;
        }
        default:
            ButtonError() = err::BadCommand;
            stop_ = true;
        }
    }

    // Paints two five-cornered halves that meet along the diagonal, then covers the middle with
    // the face so that only a bevel of BevelWidth pixels remains visible. For a button from 10,10
    // to 60,40 with bevel 3, the halves share the edge from 13,37 to 57,13 and the face spans
    // 13,13 to 57,37. The outlines come last because the filled shapes would cover them.
    void raisedFrame() {
        if (!need(1, err::TooFewWords)) return;
        const int16_t colour = this->colour();
        if (!drawing()) return;
        const uint16_t before = g::GetColor();
        const int16_t x1 = b_.x1, y1 = b_.y1, x2 = b_.x2, y2 = b_.y2, w = BevelWidth();
        // Tells a later arrow command to keep clear of the bevel, so the frame has to precede the
        // arrow in the definition.
        threeD_ = true;
        if (colour > 0 && colour <= TopColour()) g::SetColor(static_cast<uint16_t>(colour));
        clearRect(x1, y1, x2, y2);
        if (colour > 0) {
            g::SetColor(0);
            g::SetFillStyle(g::SolidFill, static_cast<uint16_t>(colour));
        }
        const g::PointType upperLeft[5] = {{x1, y1}, {x1, y2}, {s(x1 + w), s(y2 - w)}, {s(x2 - w), s(y1 + w)}, {x2, y1}};
        g::FillPoly(5, upperLeft);
        // The lower right half takes the partner colour eight places away: 7 gives 15, and 12
        // gives 4.
        if (colour > 0) g::SetFillStyle(g::SolidFill, static_cast<uint16_t>(colour > 7 ? colour - 8 : colour + 8));
        const g::PointType lowerRight[5] = {{x2, y2}, {x2, y1}, {s(x2 - w), s(y1 + w)}, {s(x1 + w), s(y2 - w)}, {x1, y2}};
        g::FillPoly(5, lowerRight);
        // The one place where drawing depends on the enabled flag; a button without a "3" command
        // looks the same when disabled.
        g::SetFillStyle(g::SolidFill, b_.enabled ? g::GetMaxColor() : kDisabledFaceColour);
        const g::PointType face[4] = {{s(x1 + w), s(y1 + w)}, {s(x1 + w), s(y2 - w)}, {s(x2 - w), s(y2 - w)}, {s(x2 - w), s(y1 + w)}};
        g::FillPoly(4, face);
        g::SetColor(0);
        g::Rectangle(s(x1 + w), s(y1 + w), s(x2 - w), s(y2 - w));
        g::Rectangle(x1, y1, x2, y2);
        g::Line(x2, y2, s(x2 - w), s(y2 - w));
        g::Line(x1, y1, s(x1 + w), s(y1 + w));
        g::Line(x1, y2, s(x1 + w), s(y2 - w));
        g::Line(x2, y1, s(x2 - w), s(y1 + w));
        g::SetColor(before);
    }

    void box() {
        if (!need(1, err::TooFewWords)) return;
        const int16_t colour = this->colour();
        if (!drawing()) return;
        const uint16_t before = g::GetColor();
        // A colour above TopColour is not applied, so the outline then uses whatever colour is
        // current.
        if (colour <= TopColour()) g::SetColor(static_cast<uint16_t>(colour));
        clearRect(b_.x1, b_.y1, b_.x2, b_.y2);
        g::Rectangle(b_.x1, b_.y1, b_.x2, b_.y2);
        g::SetColor(before);
    }

    void text() {
        if (!need(2, err::BadCommand)) return;
        const int16_t dx = number(), dy = number(), size = number(), colour = this->colour();
        // The label is a single word, because the constructor has already split the text at
        // spaces; underscores stand in for them, so "Save_as" is drawn as "Save as".
        std::string label = next_ < words_.size() ? words_[next_++] : std::string();
        std::replace(label.begin(), label.end(), '_', ' ');
        if (!drawing()) return;
        const uint16_t before = g::GetColor();
        g::SetColor(static_cast<uint16_t>(colour));
        g::SetTextStyle(g::SmallFont, g::HorizDir, static_cast<uint16_t>(size));
        g::SetTextJustify(g::LeftText, g::TopText);
        if (label != std::string(1, static_cast<char>(168))) g::OutTextXY(s(b_.x1 + dx), s(b_.y1 + dy), label);
        g::SetColor(before);
    }

    void lineOrRectangle(bool rectangle) {
        if (!need(5, err::BadCommand)) return;
        const int16_t ax = number(), ay = number(), bx = number(), by = number(), colour = this->colour();
        if (!drawing()) return;
        // The colour is not put back afterwards, so it stays current for the commands that follow
        // until DrawButton restores the caller's colour at the end.
        if (colour <= TopColour()) g::SetColor(static_cast<uint16_t>(colour));
        if (rectangle)
            g::Rectangle(s(b_.x1 + ax), s(b_.y1 + ay), s(b_.x1 + bx), s(b_.y1 + by));
        else
            g::Line(s(b_.x1 + ax), s(b_.y1 + ay), s(b_.x1 + bx), s(b_.y1 + by));
    }

    void circle() {
        if (!need(4, err::BadCommand)) return;
        const int16_t dx = number(), dy = number(), radius = number(), colour = this->colour();
        if (!drawing()) return;
        const uint16_t before = g::GetColor();
        if (colour <= TopColour()) g::SetColor(static_cast<uint16_t>(colour));
        g::Circle(s(b_.x1 + dx), s(b_.y1 + dy), static_cast<uint16_t>(radius));
        if (colour != 0) g::SetColor(before);
    }

    // Draws a shaft and two head strokes around the centre of the button. For a button from 10,10
    // to 50,30 without a frame, type 1 and size 8 give cx 30, top 11 and bottom 29; half is 4 and
    // quarterHeight is 18 / 4 = 4, so the head runs from 30,11 to 26,15 and 34,15. Horizontal
    // shafts reach size pixels to either side of the centre, while the vertical and diagonal ones
    // span the height. Any type outside 1 to 8 draws nothing.
    void arrow() {
        if (!need(1, err::TooFewWords)) return;
        const int16_t type = number(), size = number(), colour = this->colour();
        if (!drawing()) return;
        const uint16_t before = g::GetColor();
        g::SetColor(static_cast<uint16_t>(colour));
        const int cx = (b_.x1 + b_.x2) / 2, cy = (b_.y1 + b_.y2) / 2;
        const bool vertical = type == 1 || type == 5;
        int top = b_.y1 + (vertical ? 1 : 2), bottom = b_.y2 - (vertical ? 1 : 2);
        if (threeD_) {
            top += BevelWidth();
            bottom -= BevelWidth();
        }
        const int half = size / 2, quarterHeight = (bottom - top) / 4, halfHeight = (bottom - top) / 2,
                  threeQuarters = 3 * size / 4;
        auto line = [](int ax, int ay, int bx, int by) { g::Line(s(ax), s(ay), s(bx), s(by)); };
        switch (type) {
        case 1:
            line(cx, top, cx, bottom);
            line(cx, top, cx - half, top + quarterHeight);
            line(cx, top, cx + half, top + quarterHeight);
            break;
        case 2:
            line(cx + size, top, cx - size, bottom);
            line(cx + size, top, cx + size - threeQuarters, top);
            line(cx + size, top, cx + size, top + halfHeight);
            break;
        case 3:
            line(cx - size, cy, cx + size, cy);
            line(cx + size, cy, cx + size - half, cy + half);
            line(cx + size, cy, cx + size - half, cy - half);
            break;
        case 4:
            line(cx - size, top, cx + size, bottom);
            line(cx + size, bottom, cx + size - threeQuarters, bottom);
            line(cx + size, bottom, cx + size, bottom - halfHeight);
            break;
        case 5:
            line(cx, bottom, cx, top);
            line(cx, bottom, cx - half, bottom - quarterHeight);
            line(cx, bottom, cx + half, bottom - quarterHeight);
            break;
        case 6:
            line(cx + size, top, cx - size, bottom);
            line(cx - size, bottom, cx - size + threeQuarters, bottom);
            line(cx - size, bottom, cx - size, bottom - halfHeight);
            break;
        case 7:
            line(cx - size, cy, cx + size, cy);
            line(cx - size, cy, cx - size + half, cy + half);
            line(cx - size, cy, cx - size + half, cy - half);
            break;
        case 8:
            line(cx - size, top, cx + size, bottom);
            line(cx - size, top, cx - size + threeQuarters, top);
            line(cx - size, top, cx - size, top + halfHeight);
            break;
        default: break;
        }
        g::SetColor(before);
    }

    void fill() {
        // The command takes three numbers; the third is read further down and discarded, purely to
        // move next_ on to the following command word.
        const int16_t style = number(), colour = number();
        const uint16_t before = g::GetColor();
        if (style <= 11) {
            g::SetFillStyle(static_cast<uint16_t>(style), static_cast<uint16_t>(colour));
        } else if (style <= kLastUserFill) {
            SetProgramFill(style, before);
            ButtonError() = err::None;
        } else {
            ButtonError() = style;
        }
        (void)number();
        const g::PointType corners[4] = {{b_.x1, b_.y1}, {b_.x2, b_.y1}, {b_.x2, b_.y2}, {b_.x1, b_.y2}};
        g::FillPoly(4, corners);
        g::SetColor(before);
        // Leaves a solid fill in force, so a pattern chosen here does not carry over into later
        // filled shapes.
        g::SetFillStyle(g::SolidFill, before);
    }

    // Offsets are 16-bit screen coordinates.
    static int16_t s(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

    // Held by reference, so the record must outlive the interpreter; DrawButton keeps its local
    // copy until run() has returned.
    const GraphicButton& b_;
    std::vector<std::string> words_;
    // Index of the first unread word, shared by run() and the argument readers.
    size_t next_ = 0;
    // Once set, run() takes no further command, but the command in progress still continues to its
    // end.
    bool stop_ = false;
    bool threeD_ = false;
};

}  // namespace

// Cuts silently, so callers compare the original size with the limit themselves to report
// Truncated. Clearing the array first leaves no remains of a longer earlier definition behind the
// new text.
void GraphicButton::setDefinition(const std::string& text) {
    definitionLength = static_cast<uint8_t>(std::min<size_t>(text.size(), kButtonDefinitionLength));
    std::memset(definitionChars, 0, sizeof definitionChars);
    std::memcpy(definitionChars, text.data(), definitionLength);
}

// An entry is returned even when it is free, so callers have to look at its defined field.
const GraphicButton* ButtonRecord(int16_t i) { return inRange(i) ? &entry(i) : nullptr; }

void DefineButton(int16_t i, int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& definition) {
    if (!inGraphicsMode() || !inRange(i)) {
        ButtonError() = inGraphicsMode() ? err::OutOfRange : err::NotGraphics;
        dos::writeStr("\a");
        return;
    }
    // Only the top left corner is checked. A button may extend past the right or bottom edge,
    // which clearRect allows for by clipping.
    if (x1 < 0 || y1 < 0 || x1 > g::GetMaxX() || y1 > g::GetMaxY()) {
        ButtonError() = err::OffScreen;
        return;
    }
    GraphicButton& b = entry(i);
    b.x1 = x1;
    b.y1 = y1;
    b.x2 = x2;
    b.y2 = y2;
    b.setDefinition(definition);
    // Defining an entry again overwrites it completely and enables it, even if it had been
    // disabled.
    b.defined = 1;
    b.enabled = 1;
    if (definition.size() > static_cast<size_t>(kButtonDefinitionLength)) ButtonError() = err::Truncated;
}

// A non-empty rest must begin with the frame colour, since it directly follows the "3". The prefix
// takes 2 characters, leaving 148 for the rest.
void DefineRaisedButton(int16_t i, int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& rest) {
    DefineButton(i, x1, y1, x2, y2, "3 " + (rest.empty() ? std::string("99") : rest));
}

void AppendToDefinition(int16_t i, const std::string& text) {
    if (guard(i)) append(i, text);
}

// The text is stored as given, so it must not contain spaces: with "Save as" the label would be
// "Save", and "as" would be read as an A command. Callers write "Save_as".
void AddLabel(int16_t i, int16_t dx, int16_t dy, int16_t size, int16_t colour, const std::string& text) {
    if (!guard(i)) return;
    if (size == 0) {
        const GraphicButton& b = entry(i);
        // A button from y 10 to 42 gets size 32 / 8 = 4; one only 6 pixels high would get 0 and is
        // raised to 1.
        size = static_cast<int16_t>(std::max((b.y2 - b.y1) / 8, 1));
    }
    // The leading space separates the command from the last word already in the definition;
    // without it the two would merge.
    append(i, " T " + decimal(dx) + " " + decimal(dy) + " " + decimal(size) + " " + decimal(colour) + " " + text);
}

void AddLine(int16_t i, int16_t ax, int16_t ay, int16_t bx, int16_t by, int16_t colour) {
    if (!guard(i)) return;
    append(i, " L " + decimal(ax) + " " + decimal(ay) + " " + decimal(bx) + " " + decimal(by) + " " + decimal(colour));
}

void AddArrow(int16_t i, int16_t type, int16_t size, int16_t colour) {
    if (!guard(i)) return;
    append(i, " A " + decimal(type) + " " + decimal(size) + " " + decimal(colour));
}

// A button refused by guard keeps guard's error code. Otherwise the code is cleared first, so on
// return it describes this drawing alone.
void DrawButton(int16_t i) {
    const uint16_t before = g::GetColor();
    if (!guard(i)) return;
    hideIfOurs();
    ButtonError() = err::None;
    // A copy: the interpretation must not see the entry change under it.
    const GraphicButton b = entry(i);
    Interpreter(b).run();
    g::SetColor(before);
    showIfOurs();
}

void DrawAllButtons() {
    const bool ours = PointerShownFlag() == 1;
    if (ours) {
        hidePointer();
        // With the flag at 0, the DrawButton calls below leave the pointer alone. It has to be 1
        // again afterwards so that later single drawings hide the pointer themselves.
        PointerShownFlag() = 0;
    }
    for (int16_t i = 1; i <= kMaxButtons; ++i)
        if (entry(i).defined) DrawButton(i);
    if (ours) {
        PointerShownFlag() = 1;
        showPointer();
    }
}

// Only the screen changes: the entry stays defined, so ButtonAtPointer can still report it and
// DrawButton can bring it back.
void EraseButton(int16_t i) {
    if (!guard(i)) return;
    ButtonError() = err::None;
    hideIfOurs();
    const GraphicButton& b = entry(i);
    clearRect(b.x1, b.y1, b.x2, b.y2);
    showIfOurs();
}

void EraseAllButtons() {
    // Clearing the flag first stops each EraseButton from hiding and showing the pointer itself.
    // On return the pointer has been shown and the flag is 1, whatever it was before.
    PointerShownFlag() = 0;
    hidePointer();
    for (int16_t i = 1; i <= kMaxButtons; ++i)
        if (entry(i).defined) EraseButton(i);
    showPointer();
    PointerShownFlag() = 1;
}

void RemoveButton(int16_t i) {
    if (!guard(i)) return;
    // Erasing comes first, because EraseButton refuses an entry that is no longer defined.
    EraseButton(i);
    entry(i).defined = 0;
}

void ClearAllButtons() {
    // The order matters here too: once the entries are forgotten, the erasing loop would skip them
    // and leave their images on the screen.
    EraseAllButtons();
    ForgetAllButtons();
}

void ForgetAllButtons() {
    // Only the flag is cleared; the rectangle and text stay in the entry until it is defined
    // again.
    for (int16_t i = 1; i <= kMaxButtons; ++i) entry(i).defined = 0;
}

void DisableButton(int16_t i) {
    if (!inRange(i)) {
        ButtonError() = err::OutOfRange;
        return;
    }
    GraphicButton& b = entry(i);
    if (!b.enabled) return;
    // Cleared before the redraw so that the raised face is painted in the disabled colour.
    b.enabled = 0;
    DrawButton(i);
}

int16_t ButtonAtPointer() {
    pollPointer();
    // Scanning upwards means the lower number wins where rectangles overlap.
    for (int16_t i = 1; i <= kMaxButtons; ++i) {
        const GraphicButton& b = entry(i);
        if (b.defined && b.enabled && b.x1 <= pointer().x && pointer().x <= b.x2 && b.y1 <= pointer().y &&
            pointer().y <= b.y2)
            return i;
    }
    return 0;
}

int16_t PollButtons() {
    const int16_t i = ButtonAtPointer();
    // ButtonAtPointer has already polled, so the pointer is not polled again here.
    if (i == 0 || pointer().buttons == 0) return 0;
    // Button numbers stay below 1000, so a caller can separate the parts again: pointer buttons 3
    // over button 12 gives 2012, and 2012 % 1000 is 12.
    return static_cast<int16_t>((pointer().buttons - 1) * 1000 + i);
}

void InitialiseButtons() {
    // Makes repeated calls harmless: a live table keeps its definitions.
    if (tableLive()) return;
    void* block = dos::heap().getMem(kTableBytes);
    GuiState& gui = guiState();
    if (block == nullptr) {
        gui.buttonTable = nullptr;
        gui.buttonTableSerial = 0;
        dos::writeLine("Insufficient heap memory to initialise graphics buttons");
        dos::halt(101);
    }
    // Constructing the entries in place applies their default values, so every button starts free
    // and disabled. The serial stored next is what tableLive compares later.
    gui.buttonTable = new (block) GraphicButton[kMaxButtons];
    gui.buttonTableSerial = dos::heap().serialOf(block);
}

}  // namespace kv
