// Looking through the loaded map for a text: the places whose note, big
// note, tile name or link name hold it, described as the viewer describes
// them when the pointer rests on them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::tools {

// Whether `text` holds `needle`, both in code page 437, letters compared
// without regard to case (the code page's accented capitals count as their
// small letters). An empty needle is held by every text.
bool holdsText(std::string_view text, std::string_view needle);

struct Place {
    int16_t column = 0, row = 0;
    std::string coordinates;  // as the corner field shows them, offsets added: "103,2"
    std::string labels;       // the column and row labels of the map's margins: "C,L"
    std::string info;         // the location information the message line shows
    // The big note's line that holds the text ("big note line 2: ..."); empty
    // when none does, or when it is the heading and the information shows it whole.
    std::string bigNoteLine;
};

// The places of the loaded map whose note (marker included), big-note
// line (any of the six), tile name or link name holds `needle` (code page 437), each once,
// row by row from the top left as the viewer numbers them. Texts stay in
// code page 437.
std::vector<Place> placesHolding(std::string_view needle);

}  // namespace kv::tools
