// The key file (".kok"): a map's tile definitions kept apart, so that many
// maps can share one key, together with the libraries that go with it.
//
// Layout, little-endian, no header:
//   0     2020  the TileKey, entries 0..100 of 20 bytes
//   2020  256   foreground library name (length byte and 255 places)
//   2276  256   fill pattern library name
// A file of exactly 2020 bytes is a key without library names.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "mapdata/map_data.h"
#include "mapdata/read_progress.h"

namespace kv {

// Set by a key file or library loader that could not load its file; each
// load clears it first. Every loader also gives back whether it loaded.
inline bool& libraryLoadFailed() { return documentState().libraryLoadFailed; }
// Set by loadKeyFile when the key file named a foreground (fill) library
// that loaded; the map loader clears both at the start of every load.
inline bool& keyLoadedForeground() { return documentState().keyLoadedForeground; }
inline bool& keyLoadedFill() { return documentState().keyLoadedFill; }

inline constexpr uint32_t kKeyBytes = 2020;
inline constexpr uint32_t kKeyFileBytes = kKeyBytes + 2 * 256;

// Loads the key file `name` (".kok" appended unless the name holds ".KOK"
// in any case) into doc.tileKey, then the libraries it names with the
// searching loaders; a named library found nowhere leaves the built-in
// contents in place and still counts as loaded. A file too short for the
// whole key leaves doc.tileKey untouched. On success doc.keyFileName is the
// name opened. No message of its own; `progress` hears of the read.
bool loadKeyFile(MapData& doc, const std::string& name, const ReadProgress& progress = {});

// The names loadKeyFileSearching tries, in order: the first seven of the
// library search (libraries.h) with the extension ".kok": `name`, the map's
// directory, the current directory and the program's directory with the
// bare name, the map's own name with ".kok", the bare map name, and the
// program's directory with the bare map name.
std::array<std::string, 7> keySearchNames(const MapData& doc, const std::string& name);
// Tries keySearchNames in turn until one loads (libraryLoadFailed clear).
bool loadKeyFileSearching(MapData& doc, const std::string& name, const ReadProgress& progress = {});

// The name parts the searches build their candidates from:
//   searchDir("C:\MAPS\NORTH.KOM")  = "C:\MAPS\"  (up to the last "\" or ":")
//   searchBase("C:\MAPS\NORTH.KOM") = "NORTH"     (no drive, directory or extension)
//   searchStem("C:\MAPS\NORTH.KOM") = "C:\MAPS\NORTH"  (cut before the first ".")
std::string searchDir(const std::string& path);
std::string searchBase(const std::string& path);
std::string searchStem(const std::string& path);

}  // namespace kv
