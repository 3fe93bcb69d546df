#include "viewer/links.h"

#include <array>
#include <vector>

#include "graph/graph.h"
#include "gui/buttons.h"
#include "gui/message_box.h"
#include "gui/text_entry.h"
#include "input/pointer.h"
#include "mapdata/map_data.h"
#include "render/message_line.h"
#include "render/view_state.h"
#include "switches/switches.h"
#include "viewer/open_map.h"

namespace kv {

namespace {

namespace g = kv::graph;

constexpr size_t kMaxPrompt = 60;

const std::array<const char*, 4> kPromptTexts = {"Link_up_to_map_", "Link_down_to_map_", "Link_right_to_map_",
                                                 "Link_left_to_map_"};

bool validDirection(int16_t direction, int16_t last) { return direction >= 1 && direction <= last; }

// Link names are stored padded with spaces at times; the file name is what
// is left between them.
std::string trimmed(const std::string& name) { return StripChar('B', ' ', name); }

std::string storedEdgeLink(int16_t direction) { return map().edgeLinks[static_cast<size_t>(direction - 1)].str(); }

// A wildcard would match some other map, and the loader could not open it.
bool mapFileFound(const std::string& name) {
    return name.find_first_of("*?") == std::string::npos && fileExists(name + ".kom");
}

// Everything of the current map's name up to and including its last "\" or ":".
std::string currentMapDirectory() {
    const size_t at = map().mapName.find_last_of("\\:");
    return at == std::string::npos ? std::string() : map().mapName.substr(0, at + 1);
}

void reportMissing(const std::string& name) {
    Beep(1);
    showMessage("Map file " + name + " .KOM cannot be found. Jump cancelled");
}

// Loads `fileName` in place of the current map; when that does not leave the
// target loaded, the previous map is loaded again from its file.
std::vector<ViewerState::JumpOrigin>& history() { return viewerState().jumpHistory; }

// Jumps recorded for another map than the one shown lead nowhere now.
void forgetStaleHistory() {
    if (!history().empty() && history().back().arrivedAt != map().mapName) history().clear();
}

void loadTarget(const std::string& fileName) {
    const std::string previous = map().mapName;
    forgetStaleHistory();
    const ViewerState::JumpOrigin origin{previous + ".kom", view().originColumn, view().originRow,
                                         view().magnificationX, view().magnificationY, {}};
    reportOversize() = false;  // a too-large target is reported here, not in a box
    loadMap(fileName);
    // A file that could not be opened leaves the loader's flag clear and
    // the old map in place: that is no jump either.
    const bool arrived = !loadFailed() && map().mapName == fileName.substr(0, fileName.find('.'));
    if (!arrived) {
        Beep(1);
        showMessage("Error loading jump file. Reloading original");
        if (!previous.empty()) loadMap(previous + ".kom");
    } else if (!previous.empty()) {
        if (history().size() >= kJumpHistoryLength) history().erase(history().begin());
        history().push_back(origin);
        history().back().arrivedAt = map().mapName;
    }
    // Left clear when even the reload was refused, the menu's next load
    // would hide a too-large map.
    reportOversize() = true;
    view().redrawRequested = true;
}

void defineDialogButton(int16_t i, int16_t x1, int16_t x2, const std::string& label) {
    const int16_t maxY = g::GetMaxY();
    // Raised buttons need room; the low-resolution screens get outlined
    // boxes with their labels in the highest colour.
    const bool raised = maxY > 350;
    if (raised)
        DefineRaisedButton(i, x1, static_cast<int16_t>(maxY - 25), x2, static_cast<int16_t>(maxY - 1), " 99");
    else
        DefineButton(i, x1, static_cast<int16_t>(maxY - 25), x2, static_cast<int16_t>(maxY - 1), "B 99");
    AddLabel(i, 10, static_cast<int16_t>(BevelWidth() + 1), view().noteTextSize, raised ? 0 : 99, label);
}

}  // namespace

void jumpBack() {
    forgetStaleHistory();
    if (history().empty() || map().mapName.empty()) return;
    const ViewerState::JumpOrigin back = history().back();
    history().pop_back();
    const std::string current = map().mapName;
    showMessage("Back to map " + back.file.substr(0, back.file.find('.')));
    reportOversize() = false;
    loadMap(back.file);
    const bool arrived = !loadFailed() && map().mapName == back.file.substr(0, back.file.find('.'));
    if (arrived) {
        view().originColumn = back.originColumn;
        view().originRow = back.originRow;
        view().magnificationX = back.magnificationX;
        view().magnificationY = back.magnificationY;
    } else {
        Beep(1);
        showMessage("Error loading previous map. Reloading current");
        loadMap(current + ".kom");
        // Still here: the step back may be tried again.
        if (map().mapName == current) history().push_back(back);
    }
    reportOversize() = true;
    view().redrawRequested = true;
}

std::string edgeLinkPrompt(int16_t direction, const std::string& name) {
    if (!validDirection(direction, 4)) return {};
    // The label is a single word: a space would end it and leave the rest
    // to be read as drawing commands.
    std::string shown = trimmed(name);
    for (char& c : shown)
        if (c == ' ') c = '_';
    return (kPromptTexts[static_cast<size_t>(direction - 1)] + shown).substr(0, kMaxPrompt);
}

void offerEdgeLink(int16_t direction) {
    if (!validDirection(direction, 4)) return;
    const std::string stored = storedEdgeLink(direction);
    if (trimmed(stored).empty()) {
        showMessage("No link available. Use Link button to set linking");
        return;
    }
    if (confirmLink(edgeLinkPrompt(direction, stored))) jumpByDirection(direction);
}

bool confirmLink(const std::string& prompt) {
    showMessage(" ");
    defineDialogButton(kLinkPromptButton, 50, 250, prompt);
    defineDialogButton(kLinkCancelButton, 300, 450, "Cancel");
    EraseAllButtons();
    DrawButton(kLinkCancelButton);
    DrawButton(kLinkPromptButton);

    bool accepted = false;
    for (;;) {
        const int16_t pressed = PollButtons();
        if (pressed == kLinkPromptButton || pressed == kLinkCancelButton) {
            accepted = pressed == kLinkPromptButton;
            break;
        }
        // Keys answer too, so that the dialog works without a mouse; reading
        // them also lets the arrow keys steer the pointer onto the buttons.
        const uint8_t k = readKeyIfWaiting();
        if (k == key::Enter || k == 'Y' || k == 'y') {
            accepted = true;
            break;
        }
        if (k == key::Esc || k == 'N' || k == 'n') break;
    }

    RemoveButton(kLinkPromptButton);
    RemoveButton(kLinkCancelButton);
    DrawAllButtons();
    return accepted;
}

void jumpByDirection(int16_t direction) {
    if (!validDirection(direction, 5)) return;
    const std::string name = trimmed(storedEdgeLink(direction));
    if (name.empty()) {
        Beep(1);
        showMessage("No link information for that direction");
        return;
    }
    showMessage("Linking to map " + name);
    // Edge links name maps of the current directory only.
    if (!mapFileFound(name)) {
        reportMissing(name);
        return;
    }
    loadTarget(name + ".kom");
}

void jumpByLocation(int32_t index) {
    // After a refused load no map is loaded, and what the layers still hold
    // belongs to no map (width and height may even be the refused file's).
    const int32_t locations = int32_t{map().width} * map().height;
    const bool onMap = !map().mapName.empty() && map().linkRef != nullptr && index >= 1 && index <= locations;
    const uint16_t ref = onMap ? map().linkRef[index] : 0;
    const PString<8>* link = map().linkName(ref);
    const std::string linked = link != nullptr ? trimmed(link->str()) : std::string();
    if (linked.empty()) {
        Beep(1);
        showMessage("No link information for that location");
        return;
    }
    showMessage("Linking to map " + linked);
    std::string name = linked;
    if (!mapFileFound(name)) {
        name = currentMapDirectory() + linked;
        if (!mapFileFound(name)) {
            reportMissing(name);
            return;
        }
    }
    loadTarget(name + ".kom");
}

}  // namespace kv
