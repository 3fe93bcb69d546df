// The program's entry point, called once the host has set the machine up.
#pragma once

#include <string>

namespace kv::shell {

// Runs the program; its exit status.
int programMain();

// A map file to load and view as soon as the main menu is up, as "Load
// File" would once the directory list had chosen it: a full DOS path
// ("C:\MAPS\WORLD.KOM"). Empty: none. Set before programMain, like the
// command line; it is taken once. A map to open skips the splash: the
// person asked for the map, not for the picture.
void setMapToOpen(const std::string& dosPath);

// Where the main menu asks for further maps to open while it runs (a map
// dropped on the window): returns a DOS path as above, or empty for none.
// The menu asks whenever it waits for a key.
void setMapSource(std::string (*source)());

// No splash picture: before programMain it is left out; while it shows, it
// ends at its next step (dark at once, straight back to text mode).
void skipSplash();

}  // namespace kv::shell
