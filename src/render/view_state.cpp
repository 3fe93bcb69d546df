#include "render/view_state.h"

#include "graph/graph.h"
#include "gui/graphics_startup.h"

namespace kv {

RenderState& renderState() {
    static RenderState state;
    return state;
}

int16_t columnScale() { return GraphDriver == graph::CGA ? 2 : 1; }

void resetViewState() {
    view = ViewState{};
}

}  // namespace kv
