#include "viewer/readout.h"

#include "gui/buttons.h"
#include "mapdata/map_data.h"
#include "render/message_line.h"
#include "render/view_state.h"

namespace kv {


namespace {

// No readout looks like this, so the next update always writes.
constexpr char kForgottenCorner = '?';

bool hasLink(MapLocation at) {
    if (map().linkRef == nullptr) return false;
    const int32_t i = locationIndex(at.column, at.row);
    if (i < 1 || i > int32_t{map().width} * map().height) return false;
    return map().linkRef[i] != 0;
}

}  // namespace

std::string cornerTextFor(MapLocation at, int16_t button) {
    if (at.column != 0 && at.row != 0) {
        // The grid labels count in 16 bits; so does the readout that must match them.
        const auto shownColumn = static_cast<int16_t>(at.column + map().labelOffsetX);
        const auto shownRow = static_cast<int16_t>(at.row + map().labelOffsetY);
        std::string text = std::to_string(shownColumn) + "," + std::to_string(shownRow);
        if (hasLink(at)) text += " L";
        return text;
    }
    if (button == 0) return {};
    std::string text(1, 'B');
    text += std::to_string(button);
    return text;
}

void updateCoordinateReadout() {
    const MapLocation at = pickLocation();
    const int16_t button = (at.column != 0 && at.row != 0) ? 0 : ButtonAtPointer();
    const std::string text = cornerTextFor(at, button);
    if (text == lastCornerText()) return;
    showCornerMessage(text);
    // The whole text is remembered, however long, so that a resting pointer
    // never rewrites the field.
    lastCornerText() = text;
}

void forgetCornerText() { lastCornerText().assign(1, kForgottenCorner); }

}  // namespace kv
