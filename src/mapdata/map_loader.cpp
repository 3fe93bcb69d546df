#include "mapdata/map_loader.h"

#include <bit>
#include <cstring>

#include "dos/files.h"
#include "dos/types.h"
#include "mapdata/big_notes.h"
#include "mapdata/key_file.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "switches/switches.h"

namespace kv {

namespace {

constexpr uint16_t kFirstBigNoteRef = 32000;
constexpr uint8_t kLastTile = 100;

// What a look at the file's size and counts found, before anything is read
// into the m.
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
Survey survey(const MapData& m, dos::ByteFile& file, Counts& counts) {
    const uint64_t size = file.size();
    uint8_t head[4];
    if (!readAt(file, 0, head, 4)) return Survey::EndsEarly;
    counts.width = word(head);
    counts.height = word(head + 2);
    const uint64_t n = static_cast<uint64_t>(counts.width) * counts.height;
    const bool tables = m.tile && m.foreground && m.modifier && m.roads && m.rivers && m.borders &&
                        m.linkRef && m.noteRef && m.notes && m.linkNames;
    if (n > m.maxLocations || !tables) return Survey::TooLarge;
    if (n == 0) return Survey::NoLocations;

    const uint64_t linkCountAt = kMapHeaderBytes + 4 * n;
    uint8_t links = 0;
    if (size < linkCountAt + 1 || !readAt(file, static_cast<uint32_t>(linkCountAt), &links, 1)) return Survey::EndsEarly;
    if (links > m.maxLinkEntries) return Survey::TooManyLinks;

    const uint64_t noteCountAt = linkCountAt + 1 + 8 * uint64_t{links} + 2 * n;
    uint8_t count[2];
    if (size < noteCountAt + 2 || !readAt(file, static_cast<uint32_t>(noteCountAt), count, 2)) return Survey::EndsEarly;
    const auto notes = static_cast<int16_t>(word(count));
    if (notes < 0) return Survey::NegativeNotes;
    if (notes > m.maxNoteEntries) return Survey::TooManyNotes;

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

// What a read says and how it ends.
struct Reading {
    MapData& m;
    MapReadResult result;

    void say(const std::string& message) { result.messages.push_back(message); }
    // A refusal that leaves every field as it was read so far and no map loaded.
    void reject(const std::string& message) {
        if (!message.empty()) say(message);
        result.outcome = MapReadOutcome::Refused;
        m.mapName.clear();
    }
    bool refused() const { return result.outcome == MapReadOutcome::Refused; }
};

std::string damaged(const std::string& fileName, const std::string& what) {
    return "The map file " + fileName + " " + what + kMessageBreak + "It is damaged and has not been loaded";
}

// The fixed part, from the start, into the m. The survey has
// made sure the file is long enough and the counts fit; false when a read
// comes up short all the same (the file changed under us) or a count check
// refuses the m.
bool readFixedPart(Reading& r, dos::ByteFile& file, uint32_t& n) {
    MapData& m = r.m;
    uint8_t head[4];
    if (!readAt(file, 0, head, 4)) return false;
    m.width = word(head);
    m.height = word(head + 2);
    n = static_cast<uint32_t>(m.width) * m.height;

    uint8_t b[3];
    if (!readExactly(file, &m.gridKind, 1)) return false;
    for (int d = North; d <= West; ++d)
        if (!readString(file, m.edgeLinks[d])) return false;
    if (!readExactly(file, b, 3)) return false;
    m.editorFlag = b[0];
    m.leftTile = b[1];
    m.rightTile = b[2];
    static_assert(sizeof(TileKey) == kKeyBytes);
    if (!readExactly(file, m.tileKey.data(), kKeyBytes)) return false;
    for (TileDefinition& t : m.tileKey) clampLength(t.name);

    if (!readExactly(file, m.tile + 1, n) || !readExactly(file, m.foreground + 1, n) ||
        !readWords(file, m.linkRef + 1, n))
        return false;

    // The counts are checked before they are kept, so that the map's counts
    // always fit its tables.
    uint8_t links = 0;
    if (!readExactly(file, &links, 1)) return false;
    if (links > m.maxLinkEntries) {
        r.reject("This map has too many links. Rerun the programme with the /L option set to at least " +
               std::to_string(links));
        return false;
    }
    m.linkCount = links;
    if (!readBlock(file, m.linkNames + 1, links)) return false;

    uint8_t count[2];
    if (!readWords(file, m.noteRef + 1, n) || !readExactly(file, count, 2)) return false;
    const auto notes = static_cast<int16_t>(word(count));
    if (notes > m.maxNoteEntries) {
        r.reject("This map has too many notes. Rerun the programme with the /N option set to at least " +
               std::to_string(notes));
        return false;
    }
    if (notes < 0) return false;
    m.noteCount = notes;
    if (!readBlock(file, m.notes + 1, static_cast<uint32_t>(notes))) return false;

    return readExactly(file, m.roads + 1, n) && readExactly(file, m.rivers + 1, n) &&
           readExactly(file, m.borders + 1, n) && readExactly(file, m.modifier + 1, n);
}

// The optional tail: each field the file holds in full, the rest defaults.
void readTail(MapData& m, dos::ByteFile& file, const std::string& fileName) {
    bool present = true;
    auto field = [&](void* to, uint32_t size) { return present = present && readExactly(file, to, size); };
    uint8_t buf[256];

    if (field(&m.edgeLinks[Out], 9))
        clampLength(m.edgeLinks[Out]);
    else
        m.edgeLinks[Out] = PString<8>{};
    m.labelOffsetX = field(buf, 2) ? static_cast<int16_t>(word(buf)) : 0;
    m.labelOffsetY = field(buf, 2) ? static_cast<int16_t>(word(buf)) : 0;
    m.northDirection = field(buf, 1) ? buf[0] : 1;
    std::string* names[3] = {&m.keyFileName, &m.fillLibraryName, &m.foregroundLibraryName};
    for (std::string* name : names) {
        std::string value;
        present = present && readLongString(file, value);
        *name = present ? value : "DEFAULT";
    }
    PString<30> text;
    if (field(&text, 31)) {
        clampLength(text);
        m.title = text.str();
    } else {
        m.title = baseName(fileName).substr(0, 30);
    }
    if (field(&text, 31)) {
        clampLength(text);
        m.caption = text.str();
    } else {
        m.caption = "Undefined";
    }
    m.roadWidth = field(buf, 1) ? buf[0] : 1;
    m.riverWidth = field(buf, 1) ? buf[0] : 1;
    m.bigNoteCount = field(buf, 2) ? static_cast<int16_t>(word(buf)) : 0;
    m.defaultTile = field(buf, 1) ? buf[0] : 0;
}


// References to notes and links the map does not have are dropped, and so
// are tile numbers the key has no entry for, so that every reader of the
// map can index its tables with what it finds in the layers.
void checkReferences(MapData& m, uint32_t n) {
    for (uint32_t i = 1; i <= n; ++i) {
        uint16_t& note = m.noteRef[i];
        if (note != 0 && note < kFirstBigNoteRef &&
            (note > m.noteCount || m.notes[note].length == 0))
            note = 0;
        if (m.linkRef[i] > m.linkCount) m.linkRef[i] = 0;
        if (m.tile[i] > kLastTile) m.tile[i] = 0;
    }
    if (m.defaultTile > kLastTile) m.defaultTile = 0;
}

// False when the map names a key file and none loads.
bool loadKeyAndLibraries(MapData& m, const ReadProgress& progress) {
    const bool keyLoaded = m.keyFileName == "DEFAULT" || loadKeyFileSearching(m, m.keyFileName, progress);
    if (!keyLoadedForeground()) {
        if (m.foregroundLibraryName != "DEFAULT")
            loadForegroundSearching(m, m.foregroundLibraryName, progress);
        else
            installBuiltInSymbols(m);
    }
    if (!keyLoadedFill()) {
        if (m.fillLibraryName != "DEFAULT")
            loadFillSearching(m, m.fillLibraryName, progress);
        else
            installBuiltInFillPatterns(m);
    }
    return keyLoaded;
}

}  // namespace

MapReadResult readMap(MapData& m, const std::string& name, bool reportOversize, const ReadProgress& progress) {
    const std::string fileName = name.substr(0, 255);
    keyLoadedForeground() = false;
    keyLoadedFill() = false;
    m.changed = false;
    Reading r{m, {}};

    dos::ByteFile file;
    const int opened = file.open(fileName);
    if (opened == dos::kFileNotFound || opened == dos::kPathNotFound) {
        r.say("Unable to load file " + fileName + " File does not exist");
        r.result.outcome = MapReadOutcome::Missing;
        return r.result;
    }
    if (opened != dos::kOk) {
        r.result.outcome = MapReadOutcome::NotOpened;
        return r.result;
    }

    Counts counts;
    switch (survey(m, file, counts)) {
    case Survey::TooLarge:
        m.width = counts.width;
        m.height = counts.height;
        file.close();
        r.reject(reportOversize ? "This file is too large to fit the system" : "");
        return r.result;
    // A file that cannot be a map is refused before anything of it is
    // read into the map, so that the map shown before stays whole.
    case Survey::NoLocations:
        file.close();
        r.say(damaged(fileName, "has no locations"));
        r.result.outcome = MapReadOutcome::Refused;
        return r.result;
    case Survey::EndsEarly:
        file.close();
        r.say(damaged(fileName, "ends too soon"));
        r.result.outcome = MapReadOutcome::Refused;
        return r.result;
    case Survey::NegativeNotes:
        file.close();
        r.say(damaged(fileName, "has a negative note count"));
        r.result.outcome = MapReadOutcome::Refused;
        return r.result;
    case Survey::Readable:
    case Survey::TooManyLinks:
    case Survey::TooManyNotes:
        break;
    }

    uint32_t n = 0;
    if (!readFixedPart(r, file, n)) {
        if (!r.refused()) {
            // The file changed since the survey: what was read is not a map.
            m.width = m.height = 0;
            m.linkCount = 0;
            m.noteCount = 0;
            r.reject(damaged(fileName, "could not be read"));
        }
        return r.result;
    }
    readTail(m, file, fileName);

    if (m.bigNoteCount != 0) {
        m.bigNotesAvailable = fileExists(cutAtDot(fileName) + ".kon");
        if (!m.bigNotesAvailable) r.say("The .KON file cannot be found. Big notes are disabled");
    }
    checkReferences(m, n);
    m.mapName = cutAtDot(fileName);
    file.close();
    m.changed = false;

    r.result.keyFileMissing = !loadKeyAndLibraries(m, progress);
    m.changed = false;
    return r.result;
}

}  // namespace kv
