/*
 * Takes a map from the reader to the screen's settings and back to none. In loadMap messages are
 * shown whatever the outcome, but only a loaded map goes on to settleLoadedMap. Resetting or
 * clearing the map also quiets the shared view.
 */
#include "viewer/open_map.h"

#include "gui/message_box.h"
#include "mapdata/map_data.h"
#include "mapdata/map_loader.h"
#include "render/geometry.h"
#include "render/view_state.h"

namespace kv {

namespace {

static_assert(kMessageBreak == kBreakLine, "the reader splits its messages where the box does");

void applyPreferences(MapData& map, ViewState& view) {
    // A preference of 0 keeps the value already there; 1 gives on or width 3, anything else off or
    // width 1.
    if (bigNotesPreference()) view.bigNotesOn = bigNotesPreference() == 1;
    if (roadWidthPreference()) map.roadWidth = roadWidthPreference() == 1 ? 3 : 1;
    if (riverWidthPreference()) map.riverWidth = riverWidthPreference() == 1 ? 3 : 1;
    if (monoPreference()) view.monoMode = monoPreference() == 1;
}

}  // namespace

ReadProgress boxProgress() { return {ShowPleaseWait, RemoveBox}; }

void loadMap(const std::string& fileName) {
    loadFailed() = false;
    const MapReadResult read = readMap(map(), fileName, reportOversize(), boxProgress());
    for (const std::string& message : read.messages) ShowError(message);
    if (read.outcome == MapReadOutcome::Refused) loadFailed() = true;
    if (!read.loaded()) return;
    settleLoadedMap();
    // Reached only after a completed load; an early return keeps the caller's setting.
    reportOversize() = true;
}

void settleLoadedMap(MapData& doc, ViewState& view) {
    applyPreferences(doc, view);
    fitMagnification(doc, view);
    view.notesOn = notesPreference() != 2;
}

void settleLoadedMap() { settleLoadedMap(map(), view()); }

namespace {

void noMapInView() {
    view().notesOn = false;
    view().redrawRequested = false;
}

}  // namespace

bool resetMapAndView() {
    const bool ok = resetMap();
    // Done even when resetMap fails, so the result is kept first.
    noMapInView();
    return ok;
}

void clearMapAndView() {
    clearMap();
    noMapInView();
}

}  // namespace kv
