// Start-up in its fixed order, and the despatcher every main-menu choice
// reaches. hasSwitch and fileExists are in switches.cpp.
#include "shell/startup.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "crt/crt.h"
#include "crt/menu.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/buttons.h"
#include "gui/graphics_startup.h"
#include "gui/message_box.h"
#include "gui/text_entry.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/big_notes.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "mapdata/map_loader.h"
#include "mapdata/key_file.h"
#include "picker/pick_file.h"
#include "render/map_mode.h"
#include "render/paint.h"
#include "render/view_state.h"
#include "shell/map_actions.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/splash.h"
#include "switches/switches.h"
#include "viewer/open_map.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

namespace kv {

namespace {

std::string& mapToOpen() { return shellState().mapToOpen; }

}  // namespace

std::string titleName(const std::string& mapName) { return mapName.substr(mapName.find_last_of("\\:") + 1); }

bool mapWaitingToOpen() {
    if (mapToOpen().empty() && shellState().mapSource) mapToOpen() = shellState().mapSource();
    return !mapToOpen().empty();
}

namespace {

namespace g = graph;

constexpr int32_t kBytesPerNote = 1068;  // what the default note capacity reckons per note
constexpr int32_t kLinksPerNoteDefault = 4;
constexpr int32_t kBytesPerLocation = 13;
constexpr uint32_t kPrinterHeapNeeded = 50000;
constexpr uint32_t kPrinterHeapKept = 20000;
constexpr uint32_t kMinLargestBlock = 10000;

void stopWith(std::initializer_list<const char*> lines) {
    for (const char* line : lines) dos::writeLine(line);
    dos::halt(0);
}

// The machine's side made ready for the program object: colour text mode
// first, the drivers registered before anything else touches graphics, the
// button table reserved and the built-in fill patterns in place before any
// library is read.
void prepareMachine() {
    machine().setTextMode();
    crt::resetCrt();
    crt::resetMenus();
    choosePickerColours();  // they follow the text screen just set
    RegisterBuiltInGraphics();
    InitialiseButtons();
    installBuiltInFillPatterns();
    RegisterBuiltInFonts();
    readMessageBoxSwitches();
}

void openGraphicsOnce(bool quiet) {
    const int16_t code = InitGraphics(quiet);
    if (code == 0) return;
    dos::writeLine("");
    dos::writeLine("Graphics initialisation error. Unable to run.");
    dos::writeLine("Error code " + std::to_string(code));
    dos::writeLine("");
    dos::halt(0);
}

// What the rest of the program reads from the screen graphics opened on.
void takeScreenLayout() {
    graphicsDriverName() = g::GetDriverName();
    const uint16_t maxColour = g::GetMaxColor();
    TopColour() = static_cast<uint8_t>(maxColour);
    view().gridColour = static_cast<uint8_t>(maxColour);

    view().panelWidth = GraphDriver() == g::IBM8514 ? 105 : 95;
    switch (GraphDriver()) {
    case g::EGA: view().buttonHeight = 20; break;
    case g::VGA: view().buttonHeight = 30; break;
    case g::IBM8514: view().buttonHeight = 40; break;
    default: view().buttonHeight = 12; break;
    }
    BevelWidth() = view().buttonHeight > 20 ? 6 : 3;
    if (g::GetMaxX() > 700) view().panelWidth = static_cast<int16_t>(view().panelWidth * 3 / 2);

    view().monoMode = maxColour == 1 || hasSwitch("/m");
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Only for the print program built from the same start-up: a buffer of up
// to 64 KB handed to the resident print driver.
void setUpPrinterBuffer() {
    dos::Heap& heap = dos::heap();
    if (heap.memAvail() < kPrinterHeapNeeded)
        stopWith({"Insufficient memory to assign printer buffer", "System Halting"});
    uint32_t size = std::min<uint32_t>(heap.memAvail() - kPrinterHeapKept, 65535);
    void* buffer = nullptr;
    while (!buffer && size >= kPrinterHeapKept) {
        buffer = heap.getMem(size);
        if (!buffer) size -= 1000;
    }
    if (!buffer) stopWith({"Insufficient memory to assign printer buffer", "System Halting"});
    if (!CreatePrinterBufferFile() || !RegisterPrinterBuffer(buffer, static_cast<uint16_t>(size)))
        stopWith({"Unable to initialise printer buffer", "System Halting"});
}

void checkFreeMemory() {
    if (dos::heap().maxAvail() >= kMinLargestBlock) return;
    stopWith({"Insufficient free memory to run programme", "",
              "If you have shelled to DOS exit your shell, exit the running programme",
              "and restart this programme.", "",
              "If you have run this programme from the main command shell you should",
              "Remove large TSRs from your system and restart"});
}

// Default note and link capacities from free memory, the settings over
// them, and the locations from what is left. Notes and links are capped
// where their tables stop making sense (a link count is a byte; a note
// table beyond 1074 entries outgrows a 64 KB block), so that nothing can
// overflow whatever the settings say.
void workOutCapacities(bool quiet) {
    const int32_t freeAtStart = static_cast<int32_t>(std::min<uint32_t>(dos::heap().memAvail(), INT32_MAX));
    int32_t notes = freeAtStart / kBytesPerNote;
    int32_t links = freeAtStart / kBytesPerNote / kLinksPerNoteDefault;

    readSettings(quiet);
    if (notesSetting() > 0) notes = notesSetting();
    if (linksSetting() > 0) links = linksSetting();
    notes = std::min<int32_t>(notes, kMaxNoteCapacity);
    links = std::min<int32_t>(links, kMaxLinkCapacity);

    const int32_t freeNow = static_cast<int32_t>(std::min<uint32_t>(dos::heap().memAvail(), INT32_MAX));
    const int64_t spare = int64_t{freeNow} - 60 * int64_t{notes} - 8 * int64_t{links} - memoryReserve();
    // Settings that leave no room for a single location would make every
    // map too large: better to say so now than after every load.
    if (spare < 0) stopWith({"Not enough memory for the NOTES and LINKS settings"});
    map().maxNoteEntries = static_cast<uint16_t>(notes);
    map().maxLinkEntries = static_cast<uint16_t>(links);
    map().maxLocations = static_cast<uint16_t>(std::min<int64_t>(spare / kBytesPerLocation, kMaxLocationCapacity));
}

}  // namespace

namespace {

void startUp(bool quiet) {
    prepareMachine();
    openGraphicsOnce(quiet);
    takeScreenLayout();
    g::RestoreCrtMode();
    if (upper(dos::paramStr(0)).find("KORPRINT.EXE") != std::string::npos) setUpPrinterBuffer();
    checkFreeMemory();

    view().fullSizeNotes = false;
    view().bigNotesOn = true;
    map().bigNotesAvailable = true;
    workOutCapacities(quiet);

    clearMapAndView();
    map().labelOffsetX = map().labelOffsetY = 0;
    view().visibleColumns = view().visibleRows = 0;
    view().firstVisibleColumn = view().lastVisibleColumn = 0;
    view().firstVisibleRow = view().lastVisibleRow = 0;
    clearLibraries();  // the symbol table empty until the libraries load

    view().noteTextSize = hasSwitch("/SVGA") ? 6 : 4;
    map().northDirection = 1;
    map().fillLibraryName = map().foregroundLibraryName = "KORMAP";
    map().roadWidth = map().riverWidth = 1;
    programVersion() = "3.0";
    debugEnabled() = hasSwitch("/debug");
}

}  // namespace

void startUp() { startUp(false); }

void startUpQuietly() { startUp(true); }

void mainDespatch(uint16_t code, uint8_t& action) {
    crt::saveScreen(1);
    crt::clearRect(1, 2, crt::kScreenCols, crt::kScreenRows, crt::attr(crt::Cyan, crt::Black));
    action = crt::MenuFinish;
    const auto viewMap = [] {
        // Everything the viewer obtains is scratch: it all goes back when it returns.
        const dos::Heap::Mark mark = dos::heap().mark();
        machine().stateTitle = titleName(map().mapName) + " - viewer";
        runViewer();
        dos::heap().release(mark);
    };
    switch (code) {
    case 1:
        if (mapWaitingToOpen())
            loadChosenMap(std::exchange(mapToOpen(), std::string()));
        else
            loadFileAction();
        if (!map().mapName.empty()) viewMap();
        break;
    case 5: viewMap(); break;
    case 99:
        if (AskYesNo("Exit to DOS, are you sure") == 'Y') {
            crt::showCursor();
            crt::clearRect(1, 1, crt::kScreenCols, crt::kScreenRows, crt::attr(crt::White, crt::Black));
            g::CloseGraph();
            dos::halt(0);
        }
        break;
    case 101: loadKeyfileAction(); break;
    case 103: loadFillpatternsAction(); break;
    case 105: loadForegroundsAction(); break;
    default: break;
    }
    crt::restoreScreen(1);
}

}  // namespace kv

namespace kv::shell {

void setMapToOpen(const std::string& dosPath) {
    mapToOpen() = dosPath;
    if (!dosPath.empty()) skipSplash();
}

void skipSplash() { setSplashSkipped(true); }
void setMapSource(std::string (*source)()) { shellState().mapSource = source; }

}  // namespace kv::shell
