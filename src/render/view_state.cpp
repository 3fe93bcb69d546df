/*
 * Works out the horizontal cell factor afresh from the current graphics driver.
 */
#include "render/view_state.h"

#include "graph/graph.h"
#include "gui/graphics_startup.h"

namespace kv {

int16_t columnScale() { return GraphDriver() == graph::CGA ? 2 : 1; }

}  // namespace kv
