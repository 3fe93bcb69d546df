/*
 * Fills a map's fill pattern and symbol tables, either from library files read as raw images or
 * from the built-in contents. The searching loaders hand the candidates of librarySearchNames one
 * by one to the matching direct loader and fall back on the built-in contents when none loads. The
 * direct loaders read through loadLibrary straight into the tables that doc.fills and doc.symbols
 * point to. The outcome shows both in the return value and in the shared flag libraryLoadFailed,
 * which each attempt resets.
 */
#include "mapdata/libraries.h"

#include <cstring>

#include "dos/dos.h"
#include "dos/files.h"
#include "mapdata/key_file.h"

namespace kv {

namespace {

// Patterns 12..48 lie one after the other in the fill table: the file's image.
uint8_t* userFillBytes(MapData& doc) { return doc.fills[kFirstUserFill].data(); }

// Cuts `name` before its first "." and gives it the library's extension.
std::string libraryFileName(const std::string& name, const char* ext) {
    return name.substr(0, name.find('.')) + ext;
}

// Reads up to `size` bytes of the file straight into the table, so a short
// file leaves what it had in and the rest as it was. True when all came.
bool readImage(const std::string& fileName, void* table, uint32_t size) {
    dos::ByteFile file;
    uint32_t got = 0;
    // The chain stops at a failed open, so nothing is read then. A file longer than the table
    // passes, its extra bytes unread.
    const bool ok = file.open(fileName) == dos::kOk && file.read(table, size, &got) == dos::kOk && got == size;
    file.close();
    return ok;
}

bool loadLibrary(const std::string& name, const char* ext, const char* message, void* table, uint32_t size,
                 std::string& libraryName, const ReadProgress& progress) {
    const std::string fileName = libraryFileName(name, ext);
    libraryLoadFailed() = false;
    progress.started(message);
    // The library name changes only after a full read; a failed candidate leaves the earlier one.
    if (readImage(fileName, table, size))
        libraryName = fileName;
    else
        libraryLoadFailed() = true;
    progress.finished();
    return !libraryLoadFailed();
}

bool loadSearching(MapData& doc, const std::string& name, const std::string& ext,
                   bool (*load)(MapData&, const std::string&, const ReadProgress&), void (*builtIn)(MapData&),
                   const ReadProgress& progress) {
    for (const std::string& candidate : librarySearchNames(doc, name, ext))
        if (load(doc, candidate, progress)) return true;
    // A short candidate may have left part of itself in the table; the built-in contents replace
    // the whole table, so none of it remains.
    builtIn(doc);
    // loadNamedLibrary in key_file.cpp ignores the return value and learns from this flag that the
    // library was not found.
    libraryLoadFailed() = true;
    return false;
}

}  // namespace

bool loadFillLibrary(MapData& doc, const std::string& name, const ReadProgress& progress) {
    return loadLibrary(name, ".kob", "Loading fill data", userFillBytes(doc), kFillLibraryBytes, doc.fillLibraryName,
                progress);
}

bool loadForegroundLibrary(MapData& doc, const std::string& name, const ReadProgress& progress) {
    return loadLibrary(name, ".kof", "Loading fg data", doc.symbols, kForegroundLibraryBytes, doc.foregroundLibraryName,
                progress);
}

std::array<std::string, 8> librarySearchNames(const MapData& doc, const std::string& name, const std::string& ext) {
    const std::string& m = doc.mapName;
    const std::string e = dos::paramStr(0);
    const std::string base = searchBase(name);
    // The order counts: keySearchNames takes the first seven, so "default" has to stay last. For
    // name "A.KOB" and map "C:\M\N" the list starts "A.KOB", "C:\M\A", "A".
    return {name,
            searchDir(m) + base,
            base,
            searchDir(e) + base,
            searchStem(m) + ext,
            searchBase(m) + ext,
            searchDir(e) + searchBase(m),
            searchDir(e) + "default"};
}

bool loadFillSearching(MapData& doc, const std::string& name, const ReadProgress& progress) {
    return loadSearching(doc, name, ".kob", loadFillLibrary, installBuiltInFillPatterns, progress);
}

bool loadForegroundSearching(MapData& doc, const std::string& name, const ReadProgress& progress) {
    return loadSearching(doc, name, ".kof", loadForegroundLibrary, installBuiltInSymbols, progress);
}

void installBuiltInFillPatterns(MapData& doc) {
    std::memset(userFillBytes(doc), 0, kFillLibraryBytes);
    const auto& patterns = builtInFillPatterns();
    for (size_t i = 0; i < patterns.size(); ++i) doc.fills[kFirstUserFill + i] = patterns[i];
}

void installBuiltInSymbols(MapData& doc) {
    *doc.symbols = ForegroundTable{};
    const auto& symbols = builtInSymbols();
    // Symbols count from 1 and the built-in array from 0, so symbol 1 comes from element 0.
    for (int n = 1; n <= kBuiltInSymbols; ++n) doc.symbols->symbol(n) = symbols[static_cast<size_t>(n - 1)];
}

void setBuiltInForegroundNames() {
    foregroundNames() = {};
    const auto& names = builtInSymbolNames();
    for (int n = 1; n <= kBuiltInSymbols; ++n) foregroundNames()[static_cast<size_t>(n)].set(names[static_cast<size_t>(n - 1)]);
}

void clearLibraries() {
    installBuiltInFillPatterns();
    ForegroundSet() = ForegroundTable{};
    foregroundNames() = {};
}

}  // namespace kv
