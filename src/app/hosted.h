// Setting up a run from the host command line: the machine with the chosen
// backend, and the DOS side (drives, current directory, program name and
// parameters, environment, free memory). korview and the test programs share it.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace kv::host {

// Parses argv and sets the run up. Returns nullopt when the program should
// now run; otherwise the exit status to stop with: 0 after --help or
// --version (written to `out`), 2 after a bad option or script, with one
// line on `err`.
std::optional<int> setUp(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The DOS path of the map --open names, as the last setUp resolved it
// ("C:\WORLD.KOM"); empty without --open.
const std::string& mapToOpen();

// A file dropped on the window: a map (an existing file named *.kom, any
// case) is resolved as --open's is, its folder mounted on the first free
// drive from D: when no mounted folder holds it, and kept for the main menu
// (takeDroppedMap; a later drop replaces it). The note for the title bar:
// "WORLD.KOM opens at the main menu", or why the file cannot be opened
// ("NOTES.TXT: not a map file (.KOM)").
struct DroppedFile {
    bool queued = false;
    std::string note;
};
DroppedFile dropMap(const std::string& hostPath);

// The DOS path of the map dropped last, once; empty when none is waiting.
std::string takeDroppedMap();
// Called whenever a dropped map is queued (the program skips its splash).
void setDropListener(void (*listener)());

// setUp, then `programEntry`; the exit status (the program's own, or the one
// a backend ended the run with).
int runHosted(int argc, const char* const* argv, int (*programEntry)());

}  // namespace kv::host
