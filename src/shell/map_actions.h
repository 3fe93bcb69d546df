// The main menu's file actions: "Load File" and the "Files" menu's key file
// and libraries, each picking a file from a list and reading it.
#pragma once

#include <string>

namespace kv {

// "Load File": pick a map file and load it. A map is loaded afterwards when
// map.mapName is not empty.
void loadFileAction();
// The end of "Load File" once a name is chosen: the name is cut at its first
// "." and the ".kom" file of that name loaded under "Loading_data".
void loadChosenMap(const std::string& chosen);

// "Load Keyfile": pick a ".kok" file, listed by name, and load it (no search).
void loadKeyfileAction();
// "Load Fillpatterns" and "Load Foregrounds": pick a ".kob" / ".kof" file,
// listed by name, and load it directly (no search, no built-in fallback).
void loadFillpatternsAction();
void loadForegroundsAction();

}  // namespace kv
