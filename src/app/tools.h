// The host's own tools: korview run on map files without a screen, on the
// machine and DOS drives the host options set up. Each returns the exit
// status: 0 done, 2 with one line on standard error.
#pragma once

#include <string>

namespace kv::tools {

// --export MAP --out FILE.png [--mag N]
int exportMap();
// --export-world MAP --out FILE.png [--mag N]
int exportWorld();
// --export-tmx MAP --out DIR [--mag N] [--force]
int exportTmxMap();
// --export-world-tmx MAP --out DIR [--mag N] [--force]
int exportWorldTmx();
// --find TEXT [MAP ...]
int findPlaces();

// The program or the tool the host options ask for. The program opens
// `mapToOpen` (a DOS path; empty: none) once its main menu is up.
int korviewEntry(const std::string& mapToOpen);
// The same with the map the host options name (--open or a map given).
int korviewEntry();

}  // namespace kv::tools
