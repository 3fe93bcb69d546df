#include "render/view_state.h"

#include "graph/graph.h"
#include "gui/graphics_startup.h"

namespace kv {

ViewState view;
LocationShape shape;

int16_t columnScale() { return GraphDriver == graph::CGA ? 2 : 1; }

void resetViewState() {
    view = ViewState{};
    shape = LocationShape{};
}

}  // namespace kv
