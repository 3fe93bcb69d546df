// The viewer loop: entry, one pass at a time until the user leaves, the key
// table and the button commands, and the location information shown while
// the pointer hovers over the map.
#include "viewer/viewer.h"

#include <vector>

#include "crt/crt.h"
#include "dos/files.h"
#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/buttons.h"
#include "gui/graphics_startup.h"
#include "gui/message_box.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/big_notes.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/line_features.h"
#include "render/message_line.h"
#include "render/notes.h"
#include "render/map_mode.h"
#include "render/paint.h"
#include "render/redraw.h"
#include "render/view_state.h"
#include "viewer/button_bars.h"
#include "viewer/display_panel.h"
#include "viewer/held_repeat.h"
#include "viewer/links.h"
#include "viewer/navigation.h"
#include "viewer/readout.h"

namespace kv {


namespace {

namespace g = graph;

constexpr size_t kInfoLength = 60;
// The dialog buttons other screens put up for a moment; none may outlive a command.
constexpr int16_t kFirstTransientButton = 21, kLastTransientButton = 24;

// A held mouse button repeats a button command or a location click at the
// pace of keyboard auto-repeat, not once per pass.
HeldRepeat& buttonRepeat() { return viewerState().buttonRepeat; }
HeldRepeat& clickRepeat() { return viewerState().clickRepeat; }

// The information text of the location it was built for, so that a resting
// pointer does not read the big-notes file on every pass.
ViewerState::InfoCache& infoCache() { return viewerState().infoCache; }

char modeLetter(uint8_t mode) {
    switch (mode) {
    case 1: return 'B';
    case 2: return 'F';
    case 3: return 'L';
    case 4: return 'N';
    case 5: return 'R';
    case 6: return 'M';
    case 7: return 'D';
    case 8: return 'S';
    case 99: return 'V';
    default: return ' ';
    }
}

void drawModeBox() {
    const int16_t left = static_cast<int16_t>(g::GetMaxX() - view().panelWidth - 20);
    const int16_t top = static_cast<int16_t>(g::GetMaxY() - 19);
    hidePointer();
    g::SetViewPort(left, top, static_cast<int16_t>(g::GetMaxX() - view().panelWidth - 5), g::GetMaxY(), g::ClipOn);
    g::ClearViewPort();
    g::SetColor(g::GetMaxColor());  // whatever colour the last drawing left
    g::SetTextStyle(g::TriplexFont, g::HorizDir, 1);
    g::SetTextJustify(g::LeftText, g::TopText);
    g::OutTextXY(2, 0, std::string(1, modeLetter(static_cast<uint8_t>(mapMode()))));
    g::Rectangle(0, 0, 15, 19);
    g::SetTextStyle(g::DefaultFont, g::HorizDir, 1);
    g::SetViewPort(0, 0, g::GetMaxX(), g::GetMaxY(), g::ClipOn);
    showPointer();
    modeLetterShown() = static_cast<uint8_t>(mapMode());
    panelSampleRefreshRequested() = true;
}

bool onMap(MapLocation at) { return at.column != 0 && at.row != 0; }

// Repaints one location as the redraw would, kept to the map area.
void repaintLocation(MapLocation at, bool withFeatures) {
    hidePointer();
    g::SetViewPort(0, 0, mapAreaRight(), mapAreaBottom(), g::ClipOn);
    paintLocation(at.column, at.row);
    if (withFeatures) {
        drawNote(at.column, at.row);
        const LocationShape shape = locationShape(at.column, at.row);
        drawRoads(at.column, at.row, shape);
        drawRivers(at.column, at.row, shape);
    }
    g::SetViewPort(0, 0, g::GetMaxX(), g::GetMaxY(), g::ClipOn);
    showPointer();
}

void setOrigin(uint16_t column, uint16_t row) {
    view().originColumn = column;
    view().originRow = row;
    redrawMap();
}

std::string noteText(uint16_t ref) {
    if (ref == 0) return {};
    if (ref < kBigNoteBase) {
        const PString<60>* note = map().note(ref);
        return note != nullptr ? note->str() : std::string();
    }
    readBigNote(static_cast<uint16_t>(ref - kBigNoteBase));
    return "*B* " + BigNoteBuffer()[1].str();
}

std::string tileName(uint8_t tile) {
    if (tile == 0 || tile >= map().tileKey.size()) return {};
    return map().tileKey[tile].name.str();
}

std::string linkName(uint16_t ref) {
    const PString<8>* link = map().linkName(ref);
    return link != nullptr ? link->str() : std::string();
}

void showLocationInfo(MapLocation at) {
    const int32_t index = locationIndex(at.column, at.row);
    if (infoCache().index != index) {
        infoCache().text = locationInfoText(at.column, at.row);
        infoCache().index = index;
    }
    if (infoCache().text == lastInfoText()) return;
    showMessage(infoCache().text);
    lastInfoText() = infoCache().text;
}

// Something other than hovering happened: the screen and even the map may
// have changed under the pointer.
void forgetWhatIsShown() {
    infoCache().index = 0;
    forgetCornerText();
}

void locationClick(MapLocation at) {
    if (pointer().buttons == 2) {
        mapMode() = MapMode::Link;
        jumpByLocation(locationIndex(at.column, at.row));
        mapMode() = MapMode::View;
    }
    repaintLocation(at, false);
    forgetWhatIsShown();  // the map may be another one now
}

void idlePass() {
    if (hintRefresh()) {
        lastInfoText() = kForgottenInfo;
        refreshPanelSample();
        hintRefresh() = false;
    }
    const MapLocation at = pickLocation(PointerPolled::Yes);
    if (!onMap(at)) {
        clickRepeat().fire(0, 0);
        showButtonHelp(kViewerBarPanel);
        return;
    }
    showLocationInfo(at);
    // Paced by the buttons alone: a held right button that has just jumped
    // must not jump again at once from whatever location of the new map
    // lies under the pointer.
    if (clickRepeat().fire(pointer().buttons, machine().now())) locationClick(at);
}

// The graphics screen as the viewer keeps it: mode, pointer, bar and map.
void openViewerScreen() {
    g::SetGraphMode(GraphMode());
    resetPointer();
    pointer().programDrawn = true;
    setPointerLimits(0, 0, g::GetMaxX(), g::GetMaxY());
    showPointer();
    pointer().imagesStale = true;

    buildViewerBar();
    redrawMap();
    pollPointer();
}

// The whole big note of the location under the pointer, all six lines, in
// a box on the text screen; the viewer comes back as it was, pointer and all.
void showWholeBigNote() {
    const MapLocation at = pickLocation(PointerPolled::Yes);
    const int32_t i = locationIndex(at.column, at.row);
    const bool onMapData = onMap(at) && map().noteRef != nullptr && i >= 1 && i <= int32_t{map().width} * map().height;
    const uint16_t ref = onMapData ? map().noteRef[i] : 0;
    if (ref < kBigNoteBase) {
        showMessage("No big note at this location");
        return;
    }
    readBigNote(static_cast<uint16_t>(ref - kBigNoteBase));
    std::vector<std::string> lines;
    for (size_t n = 1; n < BigNoteBuffer().size(); ++n) lines.push_back(BigNoteBuffer()[n].str());
    // Lines left empty at the end say nothing.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) {
        showMessage("No big note at this location");
        return;
    }
    const int16_t x = pointer().x, y = pointer().y;
    leaveViewer();
    crt::hideCursor();
    ShowLinesNotice(lines);
    openViewerScreen();
    movePointer(x, y);
    modeLetterShown() = 0;
    hintRefresh() = true;
    forgetWhatIsShown();
}

void removeTransientButtons() {
    for (int16_t i = kFirstTransientButton; i <= kLastTransientButton; ++i) {
        const GraphicButton* b = ButtonRecord(i);
        if (b != nullptr && b->defined) RemoveButton(i);
    }
}

}  // namespace

int16_t viewerKey(uint8_t code) {
    switch (code) {
    case key::Esc:
        redrawMap();
        buildViewerBar();
        return command::None;
    case '+': magnifyUp(); return command::None;
    case '-': magnifyDown(); return command::None;
    case '0': setMagnification(10); return command::None;
    case key::Home: setOrigin(1, 1); return command::None;
    case key::End: setOrigin(1, map().height); return command::None;
    case key::PgUp: setOrigin(map().width, 1); return command::None;
    case key::PgDn: setOrigin(map().width, map().height); return command::None;
    case key::Tab: {
        const MapLocation at = pickLocation(PointerPolled::Yes);
        if (onMap(at)) repaintLocation(at, true);
        return command::None;
    }
    case 'B': showWholeBigNote(); return command::None;
    case 'O':
        view().notesOn = !view().notesOn;
        redrawMap();
        return command::None;
    case key::CtrlO: jumpByDirection(link_direction::Out); return command::None;
    case key::Backspace: jumpBack(); return command::None;
    case 'Z': return command::RegionZoom;
    case key::AltZ: return command::OverviewZoom;
    case key::AltX: return command::Leave;
    case key::CtrlZ:
        if (debugEnabled()) writeDebugDump();
        return command::None;
    case key::Up: return pointer().mousePresent ? command::ScrollUp : command::None;
    case key::Down: return pointer().mousePresent ? command::ScrollDown : command::None;
    case key::Left: return pointer().mousePresent ? command::ScrollLeft : command::None;
    case key::Right: return pointer().mousePresent ? command::ScrollRight : command::None;
    default:
        if (code >= '1' && code <= '9') setMagnification(static_cast<int16_t>(code - '0'));
        return command::None;
    }
}

void carryOutCommand(int16_t command) {
    switch (command) {
    case command::RegionZoom: regionZoom(); break;
    case command::OverviewZoom: overviewZoom(); break;
    case command::MagnifyUp: magnifyUp(); break;
    case command::MagnifyDown: magnifyDown(); break;
    case command::ScrollUp: scrollUp(); break;
    case command::ScrollDown: scrollDown(); break;
    case command::ScrollLeft: scrollLeft(); break;
    case command::ScrollRight: scrollRight(); break;
    case command::DisplayOptions: displayOptionsPanel(); break;
    default: break;  // Leave ends the loop; other codes do nothing
    }
}

int16_t viewerPass() {
    const dos::Heap::Mark mark = dos::heap().mark();
    if (view().redrawRequested) {
        redrawMap();
        forgetWhatIsShown();
    }
    if (modeLetterShown() != static_cast<uint8_t>(mapMode())) drawModeBox();
    if (panelSampleRefreshRequested()) {
        refreshPanelSample();
        panelSampleRefreshRequested() = false;
    }
    updateCoordinateReadout();

    int16_t pressed = PollButtons();
    // Whatever a key or a command draws may cover the readout and the
    // message line under a resting pointer.
    const uint64_t drawnBefore = machine().drawCount();
    int16_t command = command::None;
    if (pressed == 0 && keyWaiting()) {
        uint8_t code = readKey();
        if (code >= 'a' && code <= 'z') code = static_cast<uint8_t>(code - 'a' + 'A');
        command = viewerKey(code);
    }
    if (command == command::None) pressed = PollButtons();
    if (command == command::None && buttonRepeat().fire(pressed, machine().now())) command = pressed;

    if (command != command::None) {
        pointer().buttons = 0;
        removeTransientButtons();
        carryOutCommand(command);
    }
    if (command == command::None) {
        const int16_t notches = readWheel();
        if (notches != 0) magnifyAtPointer(notches);
    }
    if (machine().drawCount() != drawnBefore) forgetWhatIsShown();
    if (command == command::None) idlePass();
    dos::heap().release(mark);
    return command;
}

bool enterViewer() {
    mapMode() = MapMode::View;
    modeLetterShown() = 0;
    if (map().mapName.empty()) {
        ShowNotice("You must load or create a map before you can view it");
        return false;
    }
    hintRefresh() = true;
    lastInfoText() = kForgottenInfo;
    buttonRepeat().reset();
    clickRepeat().reset();
    forgetWhatIsShown();

    openViewerScreen();
    return true;
}

void leaveViewer() {
    hidePointer();
    g::RestoreCrtMode();
}

void runViewer() {
    if (!enterViewer()) return;
    while (viewerPass() != command::Leave) {
    }
    leaveViewer();
}

std::string locationInfoText(int16_t column, int16_t row) {
    const int32_t i = locationIndex(column, row);
    if (i < 1 || i > int32_t{map().width} * map().height || map().tile == nullptr) return {};
    const std::string note = noteText(map().noteRef[i]);
    std::string text = tileName(map().tile[i]);
    if (!note.empty()) text = note + " - " + text;
    const std::string link = linkName(map().linkRef[i]);
    if (!link.empty()) text += " (Link to " + link + ")";
    if (text.size() > kInfoLength) text.resize(kInfoLength);
    return text;
}

bool writeDebugDump() {
    dos::TextFile dump;
    if (map().tile == nullptr) return false;
    int error = dump.create("dump");
    const int32_t locations = int32_t{map().width} * map().height;
    for (int32_t i = 1; error == 0 && i <= locations; ++i)
        error = dump.writeLine("Location " + std::to_string(i) + "=" + std::to_string(map().tile[i]));
    const int closeError = dump.close();
    if (error == 0) error = closeError;
    if (error == 0) return true;
    showMessage("Cannot write the dump file (DOS error " + std::to_string(error) + ")");
    return false;
}

}  // namespace kv
