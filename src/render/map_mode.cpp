#include "render/map_mode.h"

namespace kv {

MapMode mapMode = MapMode::Safe;

void resetMapMode() { mapMode = MapMode::Safe; }

}  // namespace kv
