/*
 * Puts the shared map mode back to its starting value, Safe.
 */
#include "render/map_mode.h"

#include "render/view_state.h"

namespace kv {

void resetMapMode() { mapMode = MapMode::Safe; }

}  // namespace kv
