// The directory list's record in the program object: the sort key the next
// list opens with and the colours of the text screen it is shown on.
#pragma once

#include <cstdint>

#include "crt/crt.h"
#include "gui/gui_parts.h"

namespace kv {

enum class PickSortKey : uint8_t { Dos, Name, Ext, Size, Time };

struct PickerColours {
    uint8_t frame;      // frame, header and help texts
    uint8_t key;        // key names, titles on frames
    uint8_t list;       // the list area and file entries
    uint8_t directory;  // directory entries
    uint8_t highlight;  // the highlight bar
};
inline constexpr PickerColours kPickerColourScreen{
    crt::attr(crt::LightGray, crt::Blue), crt::attr(crt::Yellow, crt::Blue), crt::attr(crt::White, crt::Black),
    crt::attr(crt::Yellow, crt::Black), crt::attr(crt::Black, crt::Cyan)};
inline constexpr PickerColours kPickerMonoScreen{
    crt::attr(crt::White, crt::Black), crt::attr(crt::White, crt::Black), crt::attr(crt::White, crt::Black),
    crt::attr(crt::LightGray, crt::Black), crt::attr(crt::Black, crt::LightGray)};

struct PickerState {
    PickSortKey sort = PickSortKey::Name;
    PickerColours colours = kPickerColourScreen;
};

// The program object as the directory list knows it.
struct PickerParts : GuiParts {
    PickerState picker;
};

inline PickerState& pickerState() { return currentProgramAs<PickerParts>().picker; }

}  // namespace kv
