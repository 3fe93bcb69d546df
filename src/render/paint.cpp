#include "render/paint.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "crt/console.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "gui/message_box.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/line_features.h"
#include "render/message_line.h"
#include "render/notes.h"
#include "render/view_state.h"

namespace kv {

const std::array<const char*, 16> colourNames = {
    "Black",    "Blue",        "Green",        "Cyan",        "Red",        "Magenta", "Brown",  "White",
    "Dark_Grey", "Bright_Blue", "Bright_Green", "Bright_Cyan", "Bright_Red", "Purple",  "Yellow", "Bright_White"};

namespace {

namespace g = graph;

constexpr int16_t add16(int32_t a, int32_t b) { return static_cast<int16_t>(a + b); }
constexpr int16_t mul16(int32_t a, int32_t b) { return static_cast<int16_t>(a * b); }

// The text cell the console error line starts at (column 10, row 10) and the
// pause that lets it be read.
constexpr int16_t kConsoleColumn = 10, kConsoleRow = 10, kCellSize = 8;
constexpr uint32_t kConsolePauseMs = 500;

// Reports on the message line and goes back to the viewport that was in
// force: the message line leaves the full screen, and the rest of a redraw
// pass must stay clipped to the map area.
void reportKeepingViewport(const std::string& text) {
    g::ViewPortType vp;
    g::GetViewSettings(vp);
    showMessage(text);
    g::SetViewPort(vp.x1, vp.y1, vp.x2, vp.y2, vp.clip);
}

// A line where the text console's cursor would be at column 10, row 10,
// readable on the graphics screen, then a pause.
void consoleErrorLine(const std::string& text) {
    g::ViewPortType vp;
    g::GetViewSettings(vp);
    g::TextSettingsType ts;
    g::GetTextSettings(ts);
    const uint16_t colour = g::GetColor();

    const int16_t x = (kConsoleColumn - 1) * kCellSize, y = (kConsoleRow - 1) * kCellSize;
    const int16_t right = std::min<int32_t>(x + static_cast<int32_t>(text.size()) * kCellSize - 1, g::GetMaxX());
    g::SetViewPort(x, y, static_cast<int16_t>(right), static_cast<int16_t>(y + kCellSize - 1), g::ClipOn);
    g::ClearViewPort();
    g::SetColor(g::GetMaxColor());
    g::SetTextStyle(g::DefaultFont, g::HorizDir, 1);
    g::SetTextJustify(g::LeftText, g::TopText);
    g::OutTextXY(0, 0, text);

    g::SetViewPort(vp.x1, vp.y1, vp.x2, vp.y2, vp.clip);
    g::SetTextStyle(ts.font, ts.direction, ts.charSize);
    g::SetTextJustify(ts.horiz, ts.vert);
    g::SetColor(colour);
    crt::delay(kConsolePauseMs);
}

// In monoMode a symbol first blanks the square of 10 * scale around its
// anchor, kept to the screen, so that it shows on a one-colour fill.
void clearUnderSymbol(int16_t x, int16_t y, int16_t d) {
    const int16_t maxX = g::GetMaxX(), maxY = g::GetMaxY();
    int16_t left = add16(x, -5 * d), top = add16(y, -5 * d);
    int16_t right = add16(x, 5 * d), bottom = add16(y, 5 * d);
    if (left < 0) left = 1;
    if (top < 0) top = 1;
    if (right > maxX) right = static_cast<int16_t>(maxX - 1);
    if (bottom > maxY) bottom = static_cast<int16_t>(maxY - 1);

    g::GraphResult();  // an error left by an earlier operation is not this clear's
    g::ViewPortType vp;
    g::GetViewSettings(vp);
    // A square wholly off the screen is refused by the library, and clearing
    // the viewport in force instead would blank the whole map area.
    int16_t error = g::grError;
    if (left <= right && top <= bottom) {
        g::SetViewPort(left, top, right, bottom, g::ClipOn);
        error = g::GraphResult();
        if (error == g::grOk) {
            g::ClearViewPort();
            g::SetViewPort(vp.x1, vp.y1, vp.x2, vp.y2, vp.clip);
            error = g::GraphResult();
        }
    }
    if (error != g::grOk)
        consoleErrorLine("Graphic error. " + std::to_string(left) + "," + std::to_string(top) + "," +
                         std::to_string(right) + "," + std::to_string(bottom));
}

// The tile a location shows: its own, or the map's default tile when it has
// none. 0 = blank. Values beyond the key's entries 0..100 show as blank.
uint8_t effectiveTile(const MapData& map, uint8_t own) {
    const uint8_t t = own != 0 ? own : map.defaultTile;
    return t < map.tileKey.size() ? t : 0;
}

// Design point p lands at p * d / 6 - 9 * d / 2 from the anchor. Screen
// coordinates are 16-bit, so the anchor plus this offset (both wrapped to
// 16 bits) wraps to the same point as adding the two terms one by one.
int16_t offsetOf(uint8_t p, int16_t d) { return static_cast<int16_t>(-((9 * d) / 2) + (p * d) / 6); }

SymbolLayout& layOutSymbol(const ForegroundTable& symbols, int16_t number, int16_t d) {
    SymbolLayout& layout = renderState().symbolLayouts[static_cast<size_t>(number)];
    const auto& slots = symbols.symbol(number).slots;
    // Slots are five plain bytes each (no padding), so bytes compare them.
    if (layout.made && layout.scale == d && std::memcmp(layout.slots.data(), slots.data(), sizeof slots) == 0)
        return layout;
    layout.made = true;
    layout.coloured = false;
    layout.scale = d;
    layout.slots = slots;
    layout.count = 0;
    for (const SymbolSlot& slot : slots) {
        if (slot.kindAndColour == 0) continue;
        g::Primitive& p = layout.batch[layout.count++];
        p = {g::Primitive::ColourOnly, 0, offsetOf(slot.x1, d), offsetOf(slot.y1, d), 0, 0, 0};
        switch (slot.kind()) {
        case LineSlot:
        case RectangleSlot:
            p.kind = slot.kind() == LineSlot ? g::Primitive::DrawLine : g::Primitive::DrawRectangle;
            p.x2 = offsetOf(slot.x2, d);
            p.y2 = offsetOf(slot.y2, d);
            break;
        case CircleSlot:
            p.kind = g::Primitive::DrawCircle;
            p.value = static_cast<uint16_t>(mul16(d, slot.x2) / 6);
            break;
        case FloodFillSlot: p.kind = g::Primitive::DrawFloodFill; break;  // its border is a colour
        default: break;  // draws nothing, but takes its colour
        }
    }
    return layout;
}

// Each primitive takes its slot's colour with `ownColours`, otherwise the
// entry colour, and the override over either; a flood fill's border is its
// slot's with `ownColours`, otherwise the entry colour.
void colourSymbol(SymbolLayout& layout, bool ownColours, uint16_t entryColour, std::optional<uint16_t> override) {
    if (layout.coloured && layout.ownColours == ownColours && layout.entryColour == entryColour &&
        layout.override == override)
        return;
    layout.coloured = true;
    layout.ownColours = ownColours;
    layout.entryColour = entryColour;
    layout.override = override;
    size_t k = 0;
    for (const SymbolSlot& slot : layout.slots) {
        if (slot.kindAndColour == 0) continue;
        g::Primitive& p = layout.batch[k++];
        p.colour = override ? *override : ownColours ? slot.colour() : entryColour;
        if (p.kind == g::Primitive::DrawFloodFill) p.value = ownColours ? slot.x2 : entryColour;
    }
}

void fillLocation(const LocationShape& shape) {
    g::PointType points[6];
    for (int k = 0; k < shape.cornerCount; ++k) points[k] = {shape.corners[k].x, shape.corners[k].y};
    g::FillPoly(shape.cornerCount, points);
}

}  // namespace

void paintLocation(const MapData& map, const ViewState& view, const GridLayout& layout, int16_t column, int16_t row) {
    const int32_t index = locationIndex(map, column, row);
    const LocationShape shape = layout.shape(column, row);
    const ScreenPoint centre = shape.centre;
    const uint16_t entryColour = g::GetColor();
    const uint16_t entryBackground = g::GetBkColor();

    // Entry 0 stands for "no tile"; its fields are read all the same, and a
    // blank location without a default tile takes the empty fill.
    const uint8_t t = effectiveTile(map, map.tile[index]);
    const TileDefinition& entry = map.tileKey[t];
    uint16_t fillColour = entry.fillColour;
    int16_t pattern = t == 0 ? 0 : entry.fillPattern;
    if (fillColour == 0) fillColour = entryColour;

    if (pattern >= kFirstUserFill) {
        const int16_t refused = SetProgramFill(map.fills, pattern, fillColour);
        if (refused != 0) reportKeepingViewport("Error " + std::to_string(refused) + " in user fill pattern");
        pattern = g::UserFill;
    }

    if (t != 0 || view.gridOn) {
        if (pattern < g::UserFill) g::SetFillStyle(static_cast<uint16_t>(pattern), fillColour);
        g::SetColor(view.gridColour);
        fillLocation(shape);
        g::SetBkColor(entryBackground);
    }

    if (t != 0) {
        const uint8_t symbol = entry.foregroundSymbol;
        if (symbol >= 1 && symbol <= kLastDrawnSymbol) {
            // A tile that gives a foreground colour below 16 draws its whole
            // symbol in that colour.
            std::optional<uint16_t> colour;
            if (entry.foregroundColour < 16) colour = entry.foregroundColour;
            drawSymbol(view, *map.symbols, symbol, centre.x, centre.y, static_cast<int16_t>(view.magnificationX / 2), true,
                       colour);
        }
    }

    g::SetColor(entryColour);
    drawRivers(map, view, column, row, shape);
    drawRoads(map, view, column, row, shape);

    // The layer symbols use the magnification without the CGA column scale.
    const int16_t mx = view.magnificationX, my = view.magnificationY;
    if (const uint8_t f = map.foreground[index]; f != 0) {
        const int16_t d = layout.squares() ? static_cast<int16_t>((3 * mx) / 8) : static_cast<int16_t>(mx / 2);
        drawSymbol(view, *map.symbols, f, centre.x, centre.y, d, true);
    }
    if (const uint8_t m = map.modifier[index]; m != 0) {
        const int16_t d = static_cast<int16_t>(mx / 4);
        if (layout.hexagonColumns())
            drawSymbol(view, *map.symbols, m, add16(centre.x, 5 * mx), centre.y, d, true);
        else
            drawSymbol(view, *map.symbols, m, centre.x, add16(centre.y, -3 * my), d, true);
    }

    drawGridLabels(map, view, layout, column, row);
}

void paintLocation(int16_t column, int16_t row) { paintLocation(map(), view(), GridLayout(map(), view()), column, row); }

void drawSymbol(const ViewState& view, const ForegroundTable& symbols, int16_t number, int16_t x, int16_t y,
                int16_t scale, bool ownColours, std::optional<uint16_t> colour) {
    if (number < 1 || number > kLastDrawnSymbol) {
        Beep(2);
        reportKeepingViewport("Invalid foreground object passed for drawing");
        return;
    }
    const uint16_t entryColour = g::GetColor();
    const int16_t d = scale;
    if (view.monoMode) clearUnderSymbol(x, y, d);

    // The slots become one batch of drawing calls, in slot order: each slot
    // sets its colour and makes its call, as if made one by one.
    SymbolLayout& layout = layOutSymbol(symbols, number, d);
    colourSymbol(layout, ownColours, entryColour, colour);
    g::DrawPrimitives(layout.batch.data(), layout.count, x, y);
}

void drawSymbol(int16_t number, int16_t x, int16_t y, int16_t scale, bool ownColours) {
    drawSymbol(view(), ForegroundSet(), number, x, y, scale, ownColours, std::nullopt);
}

}  // namespace kv
