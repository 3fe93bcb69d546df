// The main program: start-up, then the text-mode main menu for ever.
#include "shell/program.h"

#include "crt/crt.h"
#include "crt/menu.h"
#include "dos/dos.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/key_file.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "shell/main_menu.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "switches/switches.h"
#include "viewer/open_map.h"

namespace kv {

void loadDefaultLibraries(const ReadProgress& progress) {
    loadForegroundLibrary(map(), "KORMAP.KOF", progress);
    if (libraryLoadFailed()) installBuiltInSymbols();
    loadFillLibrary(map(), "KORMAP.KOB", progress);
    if (libraryLoadFailed()) installBuiltInFillPatterns();
}

void loadDefaultLibraries() { loadDefaultLibraries(boxProgress()); }

void runMainProgram() {
    pointer().keyStep = 10;
    crt::hideCursor();
    showSplash();
    if (!resetMapAndView()) {
        // Start-up kept room for the blocks; only something holding on to
        // memory since then can take it.
        dos::writeLine("Insufficient free memory to run programme");
        dos::halt(0);
    }
    loadDefaultLibraries();
    if (hasSwitch("/nm")) dos::writeStr("\a\a");
    // There is no pending I/O error status to discard: every DOS call here
    // reports its error when it returns.
    resetPointer();
    pointer().programDrawn = true;
    map().mapName.clear();

    defineMenus();
    showInfoScreen();
    // The menu reads through readKey, so the one key hook steers the pointer
    // in the menu, the dialogs and the viewer alike.
    setKeyHook(mainKeyHook);
    // A map the host asked for is opened as if Alt-L had been pressed the
    // moment the menu came up; the despatch takes it instead of asking.
    // A map dropped on the window while the menu waits for a key comes the same way.
    crt::setMenuKeySource([] {
        {
            const PollScope waiting(PollKind::Wait);
            while (!keyWaiting())
                if (mapWaitingToOpen()) return kLoadFileHotKey;
        }
        return readKey();
    });
    crt::setMenuDespatch(mainDespatch);
    for (;;) {
        machine().stateTitle = map().mapName.empty() ? "main menu" : titleName(map().mapName) + " - main menu";
        // A return from the graphics screens sets the text mode afresh,
        // and a mode set shows the cursor again.
        crt::hideCursor();
        showInfoScreen();
        // Each run ends after one despatched action. A menu that finds no
        // room to save the screen under it would return at once, for ever.
        if (crt::runMenu(mainMenu()) == crt::MenuExit::NoRoom) {
            dos::writeLine("Insufficient free memory to run programme");
            dos::halt(0);
        }
    }
}

}  // namespace kv

namespace kv::shell {

int programMain() {
    startUp();
    runMainProgram();
}

}  // namespace kv::shell
