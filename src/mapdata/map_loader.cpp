#include "mapdata/map_loader.h"

#include <bit>
#include <cstring>

#include "dos/files.h"
#include "dos/types.h"
#include "gui/message_box.h"
#include "mapdata/big_notes.h"
#include "mapdata/key_file.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "picker/pick_file.h"
#include "render/geometry.h"
#include "render/view_state.h"
#include "shell/settings.h"
#include "switches/switches.h"

namespace kv {

bool loadFailed = false;
bool reportOversize = true;

namespace {

constexpr uint16_t kFirstBigNoteRef = 32000;
constexpr uint8_t kLastTile = 100;

// What a look at the file's size and counts found, before anything is read
// into the map.
enum class Survey : uint8_t { Readable, TooLarge, TooManyLinks, TooManyNotes, NoLocations, EndsEarly, NegativeNotes };

struct Counts {
    uint16_t width = 0, height = 0;
};

uint16_t word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool readExactly(dos::ByteFile& file, void* to, uint32_t n) {
    uint32_t got = 0;
    return file.read(to, n, &got) == dos::kOk && got == n;
}

bool readAt(dos::ByteFile& file, uint32_t pos, void* to, uint32_t n) {
    return file.seek(pos) == dos::kOk && readExactly(file, to, n);
}

// Checks, in the order the loader meets them, that the file's counts fit the
// capacities and that the file is long enough for the fixed part they give.
// Only reads; the map is left alone.
Survey survey(dos::ByteFile& file, Counts& counts) {
    const uint64_t size = file.size();
    uint8_t head[4];
    if (!readAt(file, 0, head, 4)) return Survey::EndsEarly;
    counts.width = word(head);
    counts.height = word(head + 2);
    const uint64_t n = static_cast<uint64_t>(counts.width) * counts.height;
    const bool tables = map.tile && map.foreground && map.modifier && map.roads && map.rivers && map.borders &&
                        map.linkRef && map.noteRef && map.notes && map.linkNames;
    if (n > map.maxLocations || !tables) return Survey::TooLarge;
    if (n == 0) return Survey::NoLocations;

    const uint64_t linkCountAt = kMapHeaderBytes + 4 * n;
    uint8_t links = 0;
    if (size < linkCountAt + 1 || !readAt(file, static_cast<uint32_t>(linkCountAt), &links, 1)) return Survey::EndsEarly;
    if (links > map.maxLinkEntries) return Survey::TooManyLinks;

    const uint64_t noteCountAt = linkCountAt + 1 + 8 * uint64_t{links} + 2 * n;
    uint8_t count[2];
    if (size < noteCountAt + 2 || !readAt(file, static_cast<uint32_t>(noteCountAt), count, 2)) return Survey::EndsEarly;
    const auto notes = static_cast<int16_t>(word(count));
    if (notes < 0) return Survey::NegativeNotes;
    if (notes > map.maxNoteEntries) return Survey::TooManyNotes;

    const uint64_t fixedEnd = noteCountAt + 2 + 60 * static_cast<uint64_t>(notes) + 4 * n;
    return size < fixedEnd ? Survey::EndsEarly : Survey::Readable;
}

template <size_t N>
void clampLength(PString<N>& s) {
    if (s.length > N) s.length = N;
}

template <size_t N>
bool readString(dos::ByteFile& file, PString<N>& s) {
    static_assert(sizeof(PString<N>) == N + 1);
    if (!readExactly(file, &s, N + 1)) return false;
    clampLength(s);
    return true;
}

bool readLongString(dos::ByteFile& file, std::string& s) {
    uint8_t field[256];
    if (!readExactly(file, field, sizeof field)) return false;
    s.assign(reinterpret_cast<const char*>(field + 1), field[0]);
    return true;
}

bool readWords(dos::ByteFile& file, uint16_t* to, uint32_t count) {
    if (!readExactly(file, to, 2 * count)) return false;
    if constexpr (std::endian::native == std::endian::big)
        for (uint32_t i = 0; i < count; ++i) to[i] = static_cast<uint16_t>(to[i] >> 8 | to[i] << 8);
    return true;
}

// A block of `count` entries stored without their last `count` bytes: the
// first (size - 1) x count bytes of the entries laid out one after another.
template <size_t N>
bool readBlock(dos::ByteFile& file, PString<N>* first, uint32_t count) {
    auto* bytes = reinterpret_cast<uint8_t*>(first);
    if (!readExactly(file, bytes, N * count)) return false;
    std::memset(bytes + N * count, 0, count);
    for (uint32_t i = 0; i < count; ++i) clampLength(first[i]);
    return true;
}

std::string cutAtDot(const std::string& name) { return name.substr(0, name.find('.')); }

// The bare name of a file: no drive, no directories, no extension.
std::string baseName(std::string name) {
    if (name.size() >= 2 && name[1] == ':') name.erase(0, 2);
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    return cutAtDot(name);
}

// A refusal that leaves every field as it was read so far and no map loaded.
void reject(const std::string& message) {
    if (!message.empty()) ShowError(message);
    loadFailed = true;
    map.mapName.clear();
}

std::string damaged(const std::string& fileName, const std::string& what) {
    return "The map file " + fileName + " " + what + kBreakLine + "It is damaged and has not been loaded";
}

// The fixed part, from the start, into the map and the view. The survey has
// made sure the file is long enough and the counts fit; false when a read
// comes up short all the same (the file changed under us) or a count check
// refuses the map.
bool readFixedPart(dos::ByteFile& file, uint32_t& n) {
    uint8_t head[4];
    if (!readAt(file, 0, head, 4)) return false;
    map.width = word(head);
    map.height = word(head + 2);
    n = static_cast<uint32_t>(map.width) * map.height;

    uint8_t b[3];
    if (!readExactly(file, &map.gridKind, 1)) return false;
    for (int d = North; d <= West; ++d)
        if (!readString(file, map.edgeLinks[d])) return false;
    if (!readExactly(file, b, 3)) return false;
    map.editorFlag = b[0];
    map.leftTile = b[1];
    map.rightTile = b[2];
    static_assert(sizeof(TileKey) == kKeyBytes);
    if (!readExactly(file, map.tileKey.data(), kKeyBytes)) return false;
    for (TileDefinition& t : map.tileKey) clampLength(t.name);

    if (!readExactly(file, map.tile + 1, n) || !readExactly(file, map.foreground + 1, n) ||
        !readWords(file, map.linkRef + 1, n))
        return false;

    // The counts are checked before they are kept, so that the map's counts
    // always fit its tables.
    uint8_t links = 0;
    if (!readExactly(file, &links, 1)) return false;
    if (links > map.maxLinkEntries) {
        reject("This map has too many links. Rerun the programme with the /L option set to at least " +
               std::to_string(links));
        return false;
    }
    map.linkCount = links;
    if (!readBlock(file, map.linkNames + 1, links)) return false;

    uint8_t count[2];
    if (!readWords(file, map.noteRef + 1, n) || !readExactly(file, count, 2)) return false;
    const auto notes = static_cast<int16_t>(word(count));
    if (notes > map.maxNoteEntries) {
        reject("This map has too many notes. Rerun the programme with the /N option set to at least " +
               std::to_string(notes));
        return false;
    }
    if (notes < 0) return false;
    map.noteCount = notes;
    if (!readBlock(file, map.notes + 1, static_cast<uint32_t>(notes))) return false;

    return readExactly(file, map.roads + 1, n) && readExactly(file, map.rivers + 1, n) &&
           readExactly(file, map.borders + 1, n) && readExactly(file, map.modifier + 1, n);
}

// The optional tail: each field the file holds in full, the rest defaults.
void readTail(dos::ByteFile& file, const std::string& fileName) {
    bool present = true;
    auto field = [&](void* to, uint32_t size) { return present = present && readExactly(file, to, size); };
    uint8_t buf[256];

    if (field(&map.edgeLinks[Out], 9))
        clampLength(map.edgeLinks[Out]);
    else
        map.edgeLinks[Out] = PString<8>{};
    map.labelOffsetX = field(buf, 2) ? static_cast<int16_t>(word(buf)) : 0;
    map.labelOffsetY = field(buf, 2) ? static_cast<int16_t>(word(buf)) : 0;
    map.northDirection = field(buf, 1) ? buf[0] : 1;
    std::string* names[3] = {&map.keyFileName, &map.fillLibraryName, &map.foregroundLibraryName};
    for (std::string* name : names) {
        std::string value;
        present = present && readLongString(file, value);
        *name = present ? value : "DEFAULT";
    }
    PString<30> text;
    if (field(&text, 31)) {
        clampLength(text);
        map.title = text.str();
    } else {
        map.title = baseName(fileName).substr(0, 30);
    }
    if (field(&text, 31)) {
        clampLength(text);
        map.caption = text.str();
    } else {
        map.caption = "Undefined";
    }
    map.roadWidth = field(buf, 1) ? buf[0] : 1;
    map.riverWidth = field(buf, 1) ? buf[0] : 1;
    map.bigNoteCount = field(buf, 2) ? static_cast<int16_t>(word(buf)) : 0;
    map.defaultTile = field(buf, 1) ? buf[0] : 0;
}

void applyPreferences() {
    if (bigNotesPreference) view.bigNotesOn = bigNotesPreference == 1;
    if (roadWidthPreference) map.roadWidth = roadWidthPreference == 1 ? 3 : 1;
    if (riverWidthPreference) map.riverWidth = riverWidthPreference == 1 ? 3 : 1;
    if (monoPreference) view.monoMode = monoPreference == 1;
}

// References to notes and links the map does not have are dropped, and so
// are tile numbers the key has no entry for, so that every reader of the
// map can index its tables with what it finds in the layers.
void checkReferences(uint32_t n) {
    for (uint32_t i = 1; i <= n; ++i) {
        uint16_t& note = map.noteRef[i];
        if (note != 0 && note < kFirstBigNoteRef &&
            (note > map.noteCount || map.notes[note].length == 0))
            note = 0;
        if (map.linkRef[i] > map.linkCount) map.linkRef[i] = 0;
        if (map.tile[i] > kLastTile) map.tile[i] = 0;
    }
    if (map.defaultTile > kLastTile) map.defaultTile = 0;
}

void loadKeyAndLibraries() {
    if (map.keyFileName != "DEFAULT") loadKeyFileSearching(map.keyFileName);
    if (!keyLoadedForeground) {
        if (map.foregroundLibraryName != "DEFAULT")
            loadForegroundSearching(map.foregroundLibraryName);
        else
            installBuiltInSymbols();
    }
    if (!keyLoadedFill) {
        if (map.fillLibraryName != "DEFAULT")
            loadFillSearching(map.fillLibraryName);
        else
            installBuiltInFillPatterns();
    }
}

}  // namespace

void loadMap(const std::string& name) {
    const std::string fileName = name.substr(0, 255);
    keyLoadedForeground = false;
    keyLoadedFill = false;
    loadFailed = false;
    map.changed = false;

    dos::ByteFile file;
    const int opened = file.open(fileName);
    if (opened == dos::kFileNotFound || opened == dos::kPathNotFound) {
        ShowError("Unable to load file " + fileName + " File does not exist");
        return;
    }
    if (opened != dos::kOk) return;

    Counts counts;
    switch (survey(file, counts)) {
    case Survey::TooLarge:
        map.width = counts.width;
        map.height = counts.height;
        file.close();
        reject(reportOversize ? "This file is too large to fit the system" : "");
        return;
    // A file that cannot be a map is refused before anything of it is
    // read into the map, so that the map shown before stays whole.
    case Survey::NoLocations:
        file.close();
        ShowError(damaged(fileName, "has no locations"));
        loadFailed = true;
        return;
    case Survey::EndsEarly:
        file.close();
        ShowError(damaged(fileName, "ends too soon"));
        loadFailed = true;
        return;
    case Survey::NegativeNotes:
        file.close();
        ShowError(damaged(fileName, "has a negative note count"));
        loadFailed = true;
        return;
    case Survey::Readable:
    case Survey::TooManyLinks:
    case Survey::TooManyNotes:
        break;
    }

    uint32_t n = 0;
    if (!readFixedPart(file, n)) {
        if (!loadFailed) {
            // The file changed since the survey: what was read is not a map.
            map.width = map.height = 0;
            map.linkCount = 0;
            map.noteCount = 0;
            reject(damaged(fileName, "could not be read"));
        }
        return;
    }
    readTail(file, fileName);

    if (map.bigNoteCount != 0) {
        bigNotesAvailable = fileExists(cutAtDot(fileName) + ".kon");
        if (!bigNotesAvailable) ShowError("The .KON file cannot be found. Big notes are disabled");
    }
    applyPreferences();
    const bool notesOn = notesPreference != 2;
    checkReferences(n);
    map.mapName = cutAtDot(fileName);

    file.close();
    fitMagnification();
    reportOversize = true;
    view.notesOn = notesOn;
    map.changed = false;

    loadKeyAndLibraries();
    map.changed = false;
}

void loadFileAction() {
    std::string name;
    int16_t status = 0;
    PickFileSort = PickSortKey::Name;
    PickFile(name, "*.kom", status);
    if (status != 0) return;
    loadChosenMap(name);
}

void loadChosenMap(const std::string& chosen) {
    ShowPleaseWait("Loading_data");
    loadMap(cutAtDot(chosen) + ".kom");
    RemoveBox();
}

void resetMapLoader() {
    loadFailed = false;
    reportOversize = true;
}

}  // namespace kv
