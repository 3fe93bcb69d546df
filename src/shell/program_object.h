// The program object: the whole of the program's state, one record a room
// (input/program_parts.h tells how it is built). The program makes one when
// it starts; each host tool makes one of its own, and each test starts with
// a fresh one. Making one makes it current.
#pragma once

#include <cstdint>
#include <string>

#include "crt/menu.h"
#include "viewer/viewer_state.h"

namespace kv {

inline constexpr int32_t kMemoryReserve = 25000;

// The shell's record: what the start-up worked out and kept, the settings'
// capacities, the main menu, and the maps the host asks to open.
struct ShellState {
    // Capacities from NOTES (or N) and LINKS (or L): 1 to 32767, 0 = not given.
    int32_t notesSetting = 0, linksSetting = 0;
    std::string programVersion;
    std::string graphicsDriverName;
    int32_t memoryReserve = kMemoryReserve;  // heap kept free when the location capacity is worked out
    crt::Menu mainMenu;
    // The map the host asked for, until the first "Load File" despatch
    // takes it, and where the menu asks for further ones (nullptr: nowhere).
    std::string mapToOpen;
    std::string (*mapSource)() = nullptr;
    bool splashSkipped = false;
};

namespace shell {

class Program : public ViewerParts {
public:
    ShellState shell;
};

}  // namespace shell

inline ShellState& shellState() { return currentProgramAs<shell::Program>().shell; }

}  // namespace kv
