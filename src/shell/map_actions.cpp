/*
 * Lets the user pick a file for each menu action and hands the name to the matching loader, which
 * is not called when the list is left without a choice; loadChosenMap also serves mainDespatch
 * directly.
 */
#include "shell/map_actions.h"

#include <cstdint>

#include "gui/message_box.h"
#include "mapdata/key_file.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "picker/pick_file.h"
#include "viewer/open_map.h"

namespace kv {

namespace {

// Without a dot, find returns npos and substr keeps the whole name, so "WORLD.KOM" and "WORLD"
// both give "WORLD".
std::string cutAtDot(const std::string& name) { return name.substr(0, name.find('.')); }

// The name picked from the list of `mask`, sorted by name; empty when the
// list was left without one.
bool pick(const char* mask, std::string& name) {
    int16_t status = 0;
    // PickFile takes no sort argument, so the order is set before the call.
    PickFileSort() = PickSortKey::Name;
    PickFile(name, mask, status);
    return status == 0;
}

}  // namespace

void loadFileAction() {
    std::string name;
    if (pick("*.kom", name)) loadChosenMap(name);
}

void loadChosenMap(const std::string& chosen) {
    ShowPleaseWait("Loading_data");
    loadMap(cutAtDot(chosen) + ".kom");
    RemoveBox();
}

void loadKeyfileAction() {
    std::string name;
    if (pick("*.kok", name)) loadKeyFile(map(), name, boxProgress());
}

void loadFillpatternsAction() {
    std::string name;
    if (pick("*.kob", name)) loadFillLibrary(map(), name, boxProgress());
}

void loadForegroundsAction() {
    std::string name;
    if (pick("*.kof", name)) loadForegroundLibrary(map(), name, boxProgress());
}

}  // namespace kv
