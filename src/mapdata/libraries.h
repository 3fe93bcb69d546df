// The fill pattern and foreground symbol libraries: the symbol table, the
// foreground names, the loaders, the library search and the built-in
// contents.
//
// Both library files are plain images of the tables, with no header:
//   ".kob"  296 bytes: fill patterns 12..48, 8 rows each, top row first
//   ".kof"  12150 bytes: symbols 1..81, 30 slots each, 5 bytes a slot
// The fill patterns live in FillPatternSet (gui/graphics_startup.h), where
// SetProgramFill reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gui/graphics_startup.h"
#include "mapdata/map_data.h"
#include "mapdata/symbol_table.h"
#include "mapdata/read_progress.h"

namespace kv {

// --- the symbol table ----------------------------------------------------
// Its types are in symbol_table.h; the program's table is ForegroundSet()
// and its names foregroundNames() (document_parts.h).

// --- file layouts -------------------------------------------------------------

inline constexpr uint32_t kFillLibraryBytes = (kLastUserFill - kFirstUserFill + 1) * 8;
inline constexpr uint32_t kForegroundLibraryBytes = sizeof(ForegroundTable);
static_assert(kFillLibraryBytes == 296);

// --- loaders --------------------------------------------------------------------
// Every loader clears libraryLoadFailed (key_file.h) at its start and sets
// it when it fails. A missing or short file is never reported as a message.

// Direct loaders: `name` is cut before its first "." (even one inside a
// directory name) and ".kob" / ".kof" appended. A short file leaves the
// bytes it had in the table and the rest as they were. On success the
// name opened goes to doc.fillLibraryName / doc.foregroundLibraryName.
bool loadFillLibrary(MapData& doc, const std::string& name, const ReadProgress& progress = {});
bool loadForegroundLibrary(MapData& doc, const std::string& name, const ReadProgress& progress = {});

// The names the searching loaders try, in order: `name`, the map's
// directory, the current directory and the program's directory with the
// bare name, the map's own name with the library extension `ext`, the bare
// map name, the program's directory with the bare map name, and "default"
// in the program's directory.
std::array<std::string, 8> librarySearchNames(const MapData& doc, const std::string& name, const std::string& ext);

// Try librarySearchNames in turn until one loads; when none does, install
// the built-in contents and leave libraryLoadFailed set.
bool loadFillSearching(MapData& doc, const std::string& name, const ReadProgress& progress = {});
bool loadForegroundSearching(MapData& doc, const std::string& name, const ReadProgress& progress = {});

// --- built-in contents --------------------------------------------------------

// All 37 patterns zero, then patterns 12..24 given their built-in rows.
void installBuiltInFillPatterns(MapData& doc);
inline void installBuiltInFillPatterns() { installBuiltInFillPatterns(map()); }
// The whole table zero, then symbols 1..40 drawn; 41..81 stay empty.
void installBuiltInSymbols(MapData& doc);
inline void installBuiltInSymbols() { installBuiltInSymbols(map()); }
// Clears the 80 foreground names and sets the 40 built-in ones.
void setBuiltInForegroundNames();

// The built-in contents themselves (builtin_symbols.cpp).
const std::array<ForegroundSymbol, kBuiltInSymbols>& builtInSymbols();
const std::array<const char*, kBuiltInSymbols>& builtInSymbolNames();
const std::array<graph::FillPatternType, 13>& builtInFillPatterns();  // patterns 12..24

// The built-in fill patterns, the symbol table all zero, no foreground
// names: the libraries as they are before any is loaded.
void clearLibraries();

}  // namespace kv
