// The map mode shared by the viewer and the renderer. The mode box shows its
// letter; this program only ever runs in View, and in Link for the length of
// a right-click jump. The other modes belong to the editor and are named
// here so that the mode box's letter table is complete.
#pragma once

#include <cstdint>

namespace kv {

enum class MapMode : uint8_t {
    Background = 1,  // "B"
    Foreground = 2,  // "F"
    Link = 3,        // "L"
    Note = 4,        // "N"
    Range = 5,       // "R"
    Modifier = 6,    // "M"
    Delete = 7,      // "D"
    Safe = 8,        // "S": the value before the viewer is first entered
    View = 99,       // "V"
};

// The mode itself is `mapMode()`, kept with the view (render_parts.h).

}  // namespace kv
