#include "render/notes.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "graph/graph.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/view_state.h"

namespace kv {

namespace {

constexpr int16_t add16(int32_t a, int32_t b) { return static_cast<int16_t>(a + b); }
constexpr int16_t mul16(int32_t a, int32_t b) { return static_cast<int16_t>(a * b); }

bool isBigNote(uint16_t ref) { return ref >= kBigNoteBase; }


bool isMarker(char c) { return c == '#' || c == '@' || c == '*' || c == '+'; }
bool isBold(char c) { return c == '*' || c == '+'; }

// A neighbour's note leaves less room when it is a big note or a note drawn
// as plain text.
bool occupies(const MapData& map, uint16_t ref) {
    if (isBigNote(ref)) return true;
    const PString<60>* note = map.note(ref);
    return note != nullptr && note->length > 0 && note->chars[0] == '#';
}

// The locations just before and after this one in row-major order.
bool neighbourOccupied(const MapData& map, int32_t index) {
    const int32_t last = int32_t{map.width} * map.height;
    return (index > 1 && occupies(map, map.noteRef[index - 1])) ||
           (index < last && occupies(map, map.noteRef[index + 1]));
}

void selectSize(uint16_t size) { graph::SetTextStyle(graph::SmallFont, graph::HorizDir, size); }

int16_t width(const std::string& s) { return static_cast<int16_t>(graph::TextWidth(s)); }
int16_t height(const std::string& s) { return static_cast<int16_t>(graph::TextHeight(s)); }

// The widths of a text in the Small font at sizes 1..9 (by size; 0 unused),
// as selecting each size and measuring gives them: the size search measured
// every note at up to nine sizes on every redraw. A width depends on nothing
// but the text and the size, so it is kept; the table is emptied when it
// grows large, as a map has only so many notes. Leaves the text settings
// changed (the caller selects its size after).
const std::array<int16_t, 10>& smallFontWidths(const std::string& s) {
    std::unordered_map<std::string, std::array<int16_t, 10>>& known = renderState().smallFontWidths;
    if (const auto it = known.find(s); it != known.end()) return it->second;
    if (known.size() >= 4096) known.clear();
    std::array<int16_t, 10> widths{};
    for (uint16_t size = 1; size <= 9; ++size) {
        selectSize(size);
        widths[size] = width(s);
    }
    return known.emplace(s, widths).first->second;
}

// Clears a rectangle to the background, limited to the screen as the area
// under a symbol is. A rectangle with nothing left on the screen is skipped:
// the library would refuse the viewport and the clear would take the whole
// screen instead.
void clearArea(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    const int16_t maxX = graph::GetMaxX(), maxY = graph::GetMaxY();
    if (left < 0) left = 1;
    if (top < 0) top = 1;
    if (right > maxX) right = static_cast<int16_t>(maxX - 1);
    if (bottom > maxY) bottom = static_cast<int16_t>(maxY - 1);
    if (left > right || top > bottom) return;
    graph::SetViewPort(left, top, right, bottom, graph::ClipOn);
    graph::ClearViewPort();
    graph::SetViewPort(0, 0, maxX, maxY, graph::ClipOn);
}

// Bold notes are written at the largest size from 9 down to 2 at which a
// six-letter sample is narrower than four location widths.
uint16_t boldSize(const ViewState& view) {
    // The choice depends only on the magnification, and a redraw asks for it
    // at every bold note.
    int16_t& lastMagnification = renderState().boldSizeMagnification;
    uint16_t& lastSize = renderState().boldSize;
    if (lastSize == 0 || lastMagnification != view.magnificationX) {
        uint16_t size = 9;
        for (; size > 2; --size) {
            selectSize(size);
            if (width("XXXXXX") < mul16(40, view.magnificationX)) break;
        }
        lastMagnification = view.magnificationX;
        lastSize = size;
    }
    selectSize(lastSize);
    return lastSize;
}

void restoreTextSettings() {
    graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
    graph::SetTextJustify(graph::LeftText, graph::TopText);
}

}  // namespace

void drawNote(const MapData& map, const ViewState& view, const GridLayout& layout, int16_t column, int16_t row) {
    graph::SetColor(graph::GetMaxColor());
    const int32_t index = locationIndex(map, column, row);
    const uint16_t ref = map.noteRef[index];
    if (ref == 0) return;

    // The note as stored, marker first; a big note's text is not read.
    std::string note;
    if (isBigNote(ref)) {
        if (!view.bigNotesOn) return;
        note = "#*BIG*";
    } else {
        const PString<60>* stored = map.note(ref);
        if (stored == nullptr) return;
        note = stored->str();
        if (note.empty() || !isMarker(note[0])) return;
    }
    const char marker = note[0];
    const std::string shown = note.substr(1);
    // A big note is measured without its marker, as "*BIG*".
    const std::string measured = isBigNote(ref) ? shown : note;

    ScreenPoint anchor = layout.shape(column, row).centre;
    const bool belowSymbol = map.foreground[index] != 0;
    if (belowSymbol) {
        anchor.y = add16(anchor.y, mul16(3, view.magnificationY));
        graph::SetTextJustify(graph::CenterText, graph::TopText);
    } else {
        graph::SetTextJustify(graph::CenterText, graph::CenterText);
    }

    const bool crowded = neighbourOccupied(map, index);
    const int16_t closeRoom = mul16(10, view.magnificationX), openRoom = mul16(30, view.magnificationX);
    auto tooWide = [&](int16_t w) { return (w > closeRoom && crowded) || w > openRoom; };

    selectSize(view.noteTextSize);
    int16_t w = width(measured);
    if (tooWide(w) && !view.fullSizeNotes) {
        const std::array<int16_t, 10>& widths = smallFontWidths(measured);
        uint16_t size = 10;
        do {
            --size;
            w = widths[size];
        } while (!((w < closeRoom && crowded) || (w < openRoom && !crowded) || size == 1));
        selectSize(size);
    }

    const int16_t mx = view.magnificationX, my = view.magnificationY;
    if (tooWide(w) && !isBold(marker) && !view.fullSizeNotes) {
        const int16_t left = add16(anchor.x, -4 * mx), right = add16(anchor.x, 4 * mx);
        const int16_t top = add16(anchor.y, -my), bottom = add16(anchor.y, my);
        if (view.monoMode) clearArea(left, top, right, bottom);
        graph::Rectangle(left, top, right, bottom);
        restoreTextSettings();
        return;
    }

    if (isBold(marker)) {
        boldSize(view);
        graph::OutTextXY(add16(anchor.x, 1), add16(anchor.y, 1), shown);
    } else if (view.monoMode) {
        const int16_t t = height(shown);
        const int16_t left = add16(anchor.x, -1 - w / 2), right = add16(anchor.x, 1 + w / 2);
        if (belowSymbol)
            clearArea(left, add16(anchor.y, -1), right, add16(anchor.y, 1 + t));
        else
            clearArea(left, add16(anchor.y, -1 - t / 2), right, add16(anchor.y, 1 + t / 2));
    }
    graph::OutTextXY(anchor.x, anchor.y, shown);

    if (marker == '+' || marker == '@') {
        const int16_t hw = static_cast<int16_t>(width(note) / 2), hh = static_cast<int16_t>(height(note) / 2);
        const int16_t left = add16(anchor.x, -hw - 1), right = add16(anchor.x, hw + 2);
        if (belowSymbol)
            graph::Rectangle(left, add16(anchor.y, -1), right, add16(anchor.y, 2 * hh + 3));
        else
            graph::Rectangle(left, add16(anchor.y, -hh - 1), right, add16(anchor.y, hh + 3));
    }
    restoreTextSettings();
}

std::string gridLabel(const ViewState& view, int16_t n, int16_t offset) {
    if (!view.alphaLabels) return std::to_string(add16(n, offset)).substr(0, 5);
    if (n <= 26) return std::string(1, static_cast<char>(64 + n));
    return {static_cast<char>(64 + n / 26), static_cast<char>(65 + n % 26)};
}

void drawGridLabels(const MapData& map, const ViewState& view, const GridLayout& layout, int16_t column, int16_t row) {
    if (!view.labelsOn || view.magnificationX <= 1) return;
    const bool top = row == static_cast<int16_t>(view.originRow);
    const bool left = column == static_cast<int16_t>(view.originColumn);
    if (!top && !left) return;
    graph::SetColor(graph::GetMaxColor());
    selectSize(view.noteTextSize);
    if (top) {
        const int16_t u = static_cast<int16_t>(column - view.originColumn);
        const int16_t x = add16(20, mul16(mul16(add16(mul16(10, u), 4), view.magnificationX), columnScale()));
        graph::SetTextJustify(graph::LeftText, graph::TopText);
        graph::OutTextXY(x, 1, gridLabel(view, column, map.labelOffsetX));
    }
    if (left) {
        graph::SetTextJustify(graph::LeftText, graph::CenterText);
        graph::OutTextXY(1, layout.shape(column, row).centre.y, gridLabel(view, row, map.labelOffsetY));
    }
}

void drawNote(int16_t column, int16_t row) { drawNote(map(), view(), GridLayout(map(), view()), column, row); }

DrawingReach drawingReach(const MapData& map, const ViewState& view, const GridLayout& layout) {
    std::vector<std::string> texts = {"*BIG*", "#*BIG*", "88888", "WW", "-8888"};
    const int notes = std::min<int>(map.noteCount, map.maxNoteEntries);
    for (int i = 1; map.notes != nullptr && i <= notes; ++i) {
        const std::string note = map.notes[i].str();
        if (note.empty()) continue;
        texts.push_back(note);
        texts.push_back(note.substr(1));
    }
    graph::TextSettingsType saved;
    graph::GetTextSettings(saved);
    int textX = 0, textY = 0;
    const int largest = std::max<int>(9, view.noteTextSize);
    for (int size = 1; size <= largest; ++size) {
        selectSize(static_cast<uint16_t>(size));
        for (const std::string& t : texts) {
            textX = std::max<int>(textX, graph::TextWidth(t) / 2 + 4);
            textY = std::max<int>(textY, graph::TextHeight(t) + 4);
        }
    }
    graph::SetTextStyle(saved.font, saved.direction, saved.charSize);
    graph::SetTextJustify(saved.horiz, saved.vert);
    return {textX + 4 * layout.columnPitch(), textY + 3 * view.magnificationY + 4 * layout.rowPitch()};
}

void drawGridLabels(int16_t column, int16_t row) { drawGridLabels(map(), view(), GridLayout(map(), view()), column, row); }

}  // namespace kv
