// The coordinate readout: the corner field above the right end of the
// message line tells where the pointer is, as the map coordinates of the
// location under it (in the numbering of the grid labels, offsets added,
// with " L" when the location carries a link) or as "B" and the number of
// the button under it.
#pragma once

#include <cstdint>
#include <string>

#include "render/geometry.h"
#include "viewer/viewer_state.h"

namespace kv {

// The text the corner field shows now; rewritten only when it changes.
inline std::string& lastCornerText() { return viewerState().lastCornerText; }

// The readout for a pointer over `at` (0 on an axis: no location) or, off
// the map, over `button` (0: none): "103,2", "103,2 L", "B12" or "".
std::string cornerTextFor(MapLocation at, int16_t button);

// Brings the corner field up to date with the pointer. Called on every pass
// of the viewer loop and of the waits that watch the pointer; draws nothing
// while the pointer rests.
void updateCoordinateReadout();

// The field has been drawn over (a redraw clears it): the next update
// writes it again even if the text is unchanged.
void forgetCornerText();

}  // namespace kv
