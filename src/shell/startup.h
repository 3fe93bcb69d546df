// The program's entry and outermost control: start-up in its fixed order,
// the main despatcher.
#pragma once

#include <cstdint>
#include <string>

#include "mapdata/read_progress.h"
#include "shell/program_object.h"
#include "viewer/viewer.h"  // debugEnabled, which the start-up sets

namespace kv {

inline std::string& programVersion() { return shellState().programVersion; }
inline std::string& graphicsDriverName() { return shellState().graphicsDriverName; }
// Heap kept free when the location capacity is worked out.
inline int32_t& memoryReserve() { return shellState().memoryReserve; }

// The capacities never exceed these, whatever memory and the settings allow:
// a link count is a byte, a note table beyond 1074 entries no longer fits a
// 64 KB block, and the 16-bit layers hold 32767 locations.
inline constexpr int32_t kMaxNoteCapacity = 1074;
inline constexpr int32_t kMaxLinkCapacity = 255;
inline constexpr int32_t kMaxLocationCapacity = 32767;

// Opens graphics once to learn the screen, checks memory, reads the settings
// and works out the capacities. A failure writes plain lines to standard
// output and stops the program.
void startUp();
// The same for a run with nobody at the keyboard: the boxes of a graphics
// error and of bad settings are left out.
void startUpQuietly();
// The main program after start-up: splash, the map's layers, the default
// libraries, then the main menu for ever. Leaves only through "Exit System".
[[noreturn]] void runMainProgram();
// The default symbol and pattern libraries, or the built-in ones where they
// cannot be read; `progress` hears of the reads (by default, boxes).
void loadDefaultLibraries(const ReadProgress& progress);
void loadDefaultLibraries();
// The despatch installed in the menu toolkit; always sets `action` to finish
// the menu run.
void mainDespatch(uint16_t code, uint8_t& action);

// True while the map the host asked to open waits for the main menu; the
// next "Load File" despatch takes it instead of asking for a file.
bool mapWaitingToOpen();

// A map's name as the window's title shows it: without drive and folders.
std::string titleName(const std::string& mapName);

}  // namespace kv
