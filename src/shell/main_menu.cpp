/*
 * Builds the tree of text-mode menus and paints the information screen behind it. The tree is kept
 * in the program object, so defineMenus has to run before mainMenu is handed to runMenu. Every
 * choice carries a hot key and a numeric code, and mainDespatch switches on the same codes, so a
 * code changed here must change there too. The information screen keeps nothing of its own: it
 * reads the map and graphics state whenever it is drawn, so drawing it again picks up a newly
 * loaded map.
 */
#include "shell/main_menu.h"

#include <memory>
#include <string>

#include "crt/crt.h"
#include "graph/graph.h"
#include "mapdata/map_data.h"
#include "shell/program_object.h"
#include "shell/startup.h"

namespace kv {

namespace {

using crt::attr;
using crt::menuItem;
using crt::menuLabel;

// Hot keys: scan code + 128.
constexpr uint8_t kAltL = kLoadFileHotKey, kAltF = 161, kAltD = 160, kAltX = 173, kAltK = 165, kAltP = 153;
// mainDespatch has no case for this code, so it would fall to the default there and do nothing.
constexpr uint16_t kSeparator = 999;

crt::Menu& theMainMenu() { return shellState().mainMenu; }

}  // namespace

void defineMenus() {
    crt::MenuSettings s;
    s.col = 20;
    s.row = 5;
    s.frameAttr = attr(crt::Black, crt::LightGray);
    s.itemAttr = attr(crt::Black, crt::LightGray);
    s.unselectableAttr = attr(crt::Blue, crt::LightGray);
    s.highlightAttr = attr(crt::White, crt::Black);
    s.style = crt::BoxStyle::Single;
    s.submenuOffset = 5;
    // Only "Exit System" leaves the program.
    s.escapeIgnoredAtTop = true;
    crt::setMenuSettings(s);

    // As wide as the item texts below, each 27 characters with its key name.
    const std::string filingBlank(27, ' ');
    auto filing = std::make_shared<const crt::Menu>(crt::Menu{
        "Filing Menu",
        {
            menuLabel(filingBlank, kSeparator),
            menuItem("Load Keyfile          Alt K", kAltK, 101),
            menuItem("Load Fillpatterns     Alt P", kAltP, 103),
            menuItem("Load Foregrounds      Alt F", kAltF, 105),
            menuLabel(filingBlank, kSeparator),
        }});

    // 24 is the length of the Exit text with its final space; the other items have 23.
    const std::string mainBlank(24, ' ');
    theMainMenu() = crt::Menu{
        "Main Menu",
        {
            menuLabel(mainBlank, kSeparator),
            menuItem("Load File         Alt L", kAltL, 1),
            menuItem("Filing            Alt F", kAltF, 10, std::move(filing)),
            menuItem("Draw Map          Alt D", kAltD, 5),
            menuLabel(mainBlank, kSeparator),
            menuItem("Exit System       Alt X ", kAltX, 99),
            menuLabel(mainBlank, kSeparator),
        }};
}

const crt::Menu& mainMenu() { return theMainMenu(); }

// GetMaxX and GetMaxY give the last coordinate counted from 0, hence the + 1: 639 is shown as 640.
void showInfoScreen() {
    const uint8_t title = attr(crt::Yellow, crt::Blue);
    const uint8_t body = attr(crt::Cyan, crt::Black);
    const auto centred = [](int row, uint8_t a, const std::string& text) {
        crt::writeCentred(row, 1, crt::kScreenCols, a, text);
    };

    crt::clearRect(1, 1, crt::kScreenCols, 1, title);
    centred(1, title, "KORView - The KORMap Viewer - Version " + programVersion());
    crt::clearRect(1, 2, crt::kScreenCols, crt::kScreenRows, body);
    // The library stays open in text mode, so these are the graphics screen's size.
    centred(25, body,
            "Graphics mode is " + graphicsDriverName() + " |  Resolution " + std::to_string(graph::GetMaxX() + 1) +
                " by " + std::to_string(graph::GetMaxY() + 1));
    centred(24, body,
            "Maximum Locations " + std::to_string(map().maxLocations) + " | Note entries " +
                std::to_string(map().maxNoteEntries) + " | Link entries " + std::to_string(map().maxLinkEntries));
    // The cast keeps 16 bits, so the count holds up to 65535 locations: 200 by 300 gives 60000.
    const auto locations = static_cast<uint16_t>(map().width * map().height);
    centred(23, body,
            "Current Locations " + std::to_string(locations) + " | Note entries " + std::to_string(map().noteCount) +
                " | Link entries " + std::to_string(map().linkCount));
}

}  // namespace kv
