// The viewer's flags and caches as one record of the program object: what
// the loop, the panels, the readout and the opening of maps remember from
// one pass to the next. The names the rest of the program reads
// (hintRefresh(), panelLabels(), loadFailed(), ...) are faces onto its fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mapdata/map_data.h"
#include "render/render_parts.h"
#include "viewer/held_repeat.h"

namespace kv {

// A text no location produces: the information is shown again.
inline constexpr const char* kForgottenInfo = "ZZZZZ";
// The text panel's label slots 1..11 (slot 0 unused).
inline constexpr int16_t kPanelLabelSlots = 11;

struct ViewerState {
    // The loop (viewer.h).
    bool debugEnabled = false;
    bool hintRefresh = false;
    uint8_t modeLetterShown = 0;
    std::string lastInfoText = kForgottenInfo;
    bool panelSampleRefreshRequested = false;
    HeldRepeat buttonRepeat, clickRepeat;
    // The location information last worked out, by location index (0: none).
    struct InfoCache {
        int32_t index = 0;
        std::string text;
    } infoCache;

    // The panels (button_bars.h).
    std::array<PString<15>, kPanelLabelSlots + 1> panelLabels{};
    std::string lastHelpText;
    int16_t firstFreePanelY = 0;

    // The coordinate readout (readout.h).
    std::string lastCornerText;

    // The jumps taken (links.h), the latest last.
    struct JumpOrigin {
        std::string file;    // the map left, as it is loaded again
        uint16_t originColumn = 0, originRow = 0;
        int16_t magnificationX = 0, magnificationY = 0;
        std::string arrivedAt;  // the mapName the jump arrived at
    };
    std::vector<JumpOrigin> jumpHistory;

    // Opening maps (open_map.h).
    bool loadFailed = false;
    bool reportOversize = true;
};

// The program object as the viewer knows it.
struct ViewerParts : RenderParts {
    ViewerState viewer;
};

inline ViewerState& viewerState() { return currentProgramAs<ViewerParts>().viewer; }

}  // namespace kv
