// The one-line editor: a field of fixed width on the text screen, edited in
// place, everything typed upper-cased.
#include <algorithm>
#include <string>

#include "crt/crt.h"
#include "gui/text_entry.h"
#include "input/pointer.h"

namespace kv {

namespace {

// Edits one line of text in place on the screen. ReadUpperString places the field, then loops:
// each key is upper-cased and given to Field::edit, which changes text and cursor, and the field
// is redrawn, or a short tone sounds if the key is refused. Enter stores the edited text and Esc
// drops the edits; LastEntryKey tells the caller which one ended it.
constexpr char kFieldFill = static_cast<char>(250);
constexpr uint8_t kFieldAttr = crt::attr(crt::Black, crt::LightGray);  // on mono screens too
constexpr size_t kMaxText = 80;
// The key reader gives a key without a character as its scan code plus 128; D has scan code 32.
constexpr uint8_t kAltD = 32 + 128;

uint8_t upperKey(uint8_t k) { return k >= 'a' && k <= 'z' ? static_cast<uint8_t>(k - 'a' + 'A') : k; }

void refuseKey() {
    crt::sound(500);
    crt::delay(50);
    crt::noSound();
}

// Between keys p is also at most length() + 1, so typing never leaves a gap in the text.
struct Field {
    int x, y, width;
    std::string text;  // at most width characters
    int p = 1;         // cursor, 1 <= p <= width
    bool insert = false;

    int length() const { return static_cast<int>(text.size()); }
    bool full() const { return length() >= width; }
    void advance() {
        if (p < width) ++p;
    }
    void show(const std::string& shown) const {
        crt::writeAt(x, y, kFieldAttr, AlignLeft(shown.substr(0, static_cast<size_t>(width)), width, kFieldFill));
    }
    void show() const {
        show(text);
        crt::gotoXYAbs(x + p - 1, y);
    }

    // Carries out one editing key; false when the key is refused.
    bool edit(uint8_t k) {
        const size_t at = static_cast<size_t>(p - 1);
        if (k >= 32 && k <= 126) {
            const char c = static_cast<char>(k);
            if (insert) {
                // A full field swallows the key without the refusal sound.
                if (full()) return true;
                text.insert(at, 1, c);
            } else if (p <= length()) {
                text[at] = c;
            } else {
                text.push_back(c);
            }
            advance();
            return true;
        }
        switch (k) {
        case key::Backspace:
            // p drops first: from 3 it becomes 2, and index 1, the character before the old
            // cursor, goes.
            if (p > 1) text.erase(static_cast<size_t>(--p - 1), 1);
            return true;
        case key::Del:
            if (p <= length()) text.erase(at, 1);
            return true;
        case key::Left: p = std::max(p - 1, 1); return true;
        case key::Right:
            if (p < width && p <= length()) ++p;
            return true;
        case key::Home: p = 1; return true;
        // A full field has no place after its text, so the cursor goes on the last character.
        case key::End: p = full() ? width : length() + 1; return true;
        case key::Ins:
            insert = !insert;
            crt::setCursorShape(insert ? crt::insertCursor() : crt::normalCursor());
            return true;
        case kAltD:
            text.clear();
            p = 1;
            return true;
        default: return false;
        }
    }
};

}  // namespace

void ReadUpperString(int x, int y, int width, std::string& text) {
    text = UpperCaseText(text.substr(0, kMaxText));

    // A field must have a place for the cursor and fit on the screen.
    width = std::clamp(width, 1, crt::kScreenCols);
    // With 80 columns, a field of 20 at x = 70 would end at 89, so it moves to 61.
    if (x + width > crt::kScreenCols + 1) x = crt::kScreenCols + 1 - width;
    x = std::max(x, 1);

    // Text beyond the width is left out of the editing: Enter stores the cut text, Esc keeps the
    // longer one.
    Field field{x, y, width, text.substr(0, static_cast<size_t>(width))};
    field.p = field.full() ? width : field.length() + 1;
    const crt::CursorState savedCursor = crt::saveCursor();
    crt::setCursorShape(crt::normalCursor());
    field.show();

    uint8_t k;
    for (;;) {
        k = upperKey(readKey());
        if (k == key::Enter || k == key::Esc) break;
        if (field.edit(k)) {
            field.show();
        } else {
            refuseKey();
        }
    }

    if (k == key::Enter) text = field.text;
    LastEntryKey() = k;
    // After Esc this wipes the edits from the screen and shows the old text again.
    field.show(text);
    crt::restoreCursor(savedCursor);
}

}  // namespace kv
