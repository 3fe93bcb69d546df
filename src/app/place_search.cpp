#include "app/place_search.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "mapdata/big_notes.h"
#include "mapdata/map_data.h"
#include "render/notes.h"
#include "render/view_state.h"
#include "viewer/readout.h"
#include "viewer/viewer.h"

namespace kv::tools {

namespace {

// Small letters for the capitals of code page 437: A..Z and the accented and
// Greek capitals that have a small letter in the code page.
constexpr std::array<uint8_t, 256> makeFolding() {
    std::array<uint8_t, 256> fold{};
    for (int c = 0; c < 256; ++c) fold[c] = static_cast<uint8_t>(c);
    for (int c = 'A'; c <= 'Z'; ++c) fold[c] = static_cast<uint8_t>(c - 'A' + 'a');
    constexpr uint8_t pairs[][2] = {{0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84}, {0x8F, 0x86},
                                    {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4}, {0xE4, 0xE5}, {0xE8, 0xED}};
    for (const auto& p : pairs) fold[p[0]] = p[1];
    return fold;
}
constexpr std::array<uint8_t, 256> kFolding = makeFolding();

bool sameLetter(char a, char b) {
    return kFolding[static_cast<uint8_t>(a)] == kFolding[static_cast<uint8_t>(b)];
}

// The texts of location i that a search looks at, read as the viewer reads
// them for the location information; every line of a big note counts, and
// the first that holds the needle is `bigNoteLine` (its number, its text).
bool locationHolds(int32_t i, std::string_view needle, std::pair<size_t, std::string>* bigNoteLine) {
    const uint16_t noteRef = map().noteRef[i];
    if (noteRef >= kBigNoteBase) {
        const BigNote note = readBigNote(map(), static_cast<uint16_t>(noteRef - kBigNoteBase));
        for (size_t line = 1; line < note.size(); ++line)
            if (holdsText(note[line].str(), needle)) {
                *bigNoteLine = {line, note[line].str()};
                return true;
            }
    } else if (const PString<60>* note = map().note(noteRef)) {
        if (holdsText(note->str(), needle)) return true;
    }
    const uint8_t tile = map().tile[i];
    if (tile != 0 && tile < map().tileKey.size() && holdsText(map().tileKey[tile].name.str(), needle)) return true;
    const uint16_t linkRef = map().linkRef[i];
    const PString<8>* link = map().linkName(linkRef);
    return link != nullptr && holdsText(link->str(), needle);
}

Place describe(int16_t column, int16_t row) {
    Place p;
    p.column = column;
    p.row = row;
    // The corner field marks a link with " L"; the information text names it.
    p.coordinates = cornerTextFor(MapLocation{column, row}, 0);
    p.coordinates.resize(std::min(p.coordinates.size(), p.coordinates.find(' ')));
    p.labels = gridLabel(column, map().labelOffsetX) + "," + gridLabel(row, map().labelOffsetY);
    p.info = locationInfoText(column, row);
    return p;
}

}  // namespace

bool holdsText(std::string_view text, std::string_view needle) {
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(), sameLetter) != text.end();
}

std::vector<Place> placesHolding(std::string_view needle) {
    std::vector<Place> found;
    if (map().mapName.empty() || map().tile == nullptr || map().noteRef == nullptr || map().linkRef == nullptr) return found;
    for (int32_t row = 1; row <= map().height; ++row)
        for (int32_t column = 1; column <= map().width; ++column)
            if (std::pair<size_t, std::string> line; locationHolds(locationIndex(column, row), needle, &line)) {
                Place p = describe(static_cast<int16_t>(column), static_cast<int16_t>(row));
                // The heading is in the information already, unless cut short there.
                if (line.first > 1 || (line.first == 1 && p.info.find(line.second) == std::string::npos))
                    p.bigNoteLine = "big note line " + std::to_string(line.first) + ": " + line.second;
                found.push_back(std::move(p));
            }
    return found;
}

}  // namespace kv::tools
