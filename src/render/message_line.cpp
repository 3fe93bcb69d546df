#include "render/message_line.h"

#include <string_view>

#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "input/pointer.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/view_state.h"

namespace kv {

namespace {

namespace g = graph;

int16_t sub16(int32_t a, int32_t b) { return static_cast<int16_t>(a - b); }

void fullScreenViewport() { g::SetViewPort(0, 0, g::GetMaxX(), g::GetMaxY(), g::ClipOn); }

void clearRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    g::SetViewPort(x1, y1, x2, y2, g::ClipOn);
    g::ClearViewPort();
}

// Takes the program's pointer off the screen for as long as it lives, when
// it is on the screen: drawing under a shown pointer would leave the pixels
// it saved out of date, and they would come back when it moves.
class PointerAside {
public:
    PointerAside() : wasDrawn_(pointer().drawn) {
        if (wasDrawn_) hidePointer();
    }
    ~PointerAside() {
        if (wasDrawn_) showPointer();
    }
    PointerAside(const PointerAside&) = delete;
    PointerAside& operator=(const PointerAside&) = delete;

private:
    bool wasDrawn_;
};

// The last space-separated word, when there is more than one.
std::string lastWordOfSeveral(const std::string& s) {
    size_t words = 0, lastStart = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != ' ' && (i == 0 || s[i - 1] == ' ')) {
            ++words;
            lastStart = i;
        }
    }
    if (words <= 1) return s;
    const size_t end = s.find(' ', lastStart);
    return s.substr(lastStart, end == std::string::npos ? std::string::npos : end - lastStart);
}

// A map name as the status shows it: a path is reduced to its file name.
std::string shownMapName(std::string name) {
    for (char& c : name)
        if (c == '\\') c = ' ';
    return lastWordOfSeveral(name);
}

// A key file name without drive, directories and extension.
std::string shownKeyName(std::string_view name) {
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        name.remove_prefix(2);
    if (const size_t slash = name.rfind('\\'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (const size_t dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace

std::string statusText() {
    return "Map : " + shownMapName(map().mapName) + " Key : " + shownKeyName(map().keyFileName) +
           "  Mag : " + std::to_string(view().magnificationX);
}

void showMessage(const std::string& text) {
    PointerAside aside;
    const int16_t maxY = g::GetMaxY();
    const int16_t right = sub16(mapAreaRight(), 25);
    g::SetColor(g::GetMaxColor());
    g::SetTextStyle(g::DefaultFont, g::HorizDir, 1);
    g::SetTextJustify(g::LeftText, g::TopText);
    clearRect(0, sub16(maxY, 10), right, sub16(maxY, 1));
    g::SetViewPort(10, sub16(maxY, 10), right, sub16(maxY, 1), g::ClipOn);

    std::string shown = text.empty() ? statusText() : text;
    if (shown == kBlankMessage) shown.clear();
    if (shown.size() > kMessageLength) shown.resize(kMessageLength);
    if (!shown.empty()) g::OutTextXY(0, 0, shown);
    fullScreenViewport();
}

void showCornerMessage(const std::string& text) {
    PointerAside aside;
    const int16_t w = mapAreaRight(), maxY = g::GetMaxY();
    g::SetViewPort(sub16(w, 70), sub16(maxY, 29), sub16(w, 5), sub16(maxY, 20), g::ClipOn);
    g::SetTextJustify(g::LeftText, g::TopText);
    g::ClearViewPort();
    if (text != kBlankMessage) g::OutTextXY(0, 0, text);
    fullScreenViewport();
    g::SetTextJustify(g::LeftText, g::TopText);
}

void refreshPanelSample() {
    PointerAside aside;
    const int16_t maxX = g::GetMaxX(), maxY = g::GetMaxY();
    const int16_t left = sub16(maxX, view().panelWidth);
    const int16_t middle = sub16(maxX, view().panelWidth / 2);
    const int16_t bh = view().buttonHeight;
    int16_t top = sub16(maxY, 2 * bh), bottom = sub16(maxY, bh);
    if (GraphDriver() == g::VGA) {
        top = sub16(maxY, (3 * bh) / 2);
        bottom = sub16(maxY, bh / 2);
    }
    clearRect(left, top, middle, bottom);
    clearRect(middle, top, maxX, bottom);

    // The captions would name the two tiles or symbols a placing mode has
    // selected; no mode of this program selects any, so they are empty.
    const int16_t captionSize = view().noteTextSize;
    g::SetTextStyle(g::SmallFont, g::HorizDir, captionSize);
    clearRect(left, sub16(top, 10), maxX, sub16(top, 1));
    g::SetTextJustify(g::LeftText, g::BottomText);
    g::OutTextXY(0, 9, "");
    clearRect(left, static_cast<int16_t>(bottom + 1), maxX, maxY);
    g::SetTextJustify(g::RightText, g::TopText);
    g::OutTextXY(view().panelWidth, 0, "");

    fullScreenViewport();
    // Whoever writes next expects the usual text settings, as every other
    // field leaves them.
    g::SetTextStyle(g::DefaultFont, g::HorizDir, 1);
    g::SetTextJustify(g::LeftText, g::TopText);
}

}  // namespace kv
