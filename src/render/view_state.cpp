#include "render/view_state.h"

#include "graph/graph.h"
#include "gui/graphics_startup.h"

namespace kv {

ViewState view;

uint8_t notesPreference = 1;
uint8_t bigNotesPreference = 1;
uint8_t roadWidthPreference = 1;
uint8_t riverWidthPreference = 1;
uint8_t monoPreference = 0;

int16_t columnScale() { return GraphDriver == graph::CGA ? 2 : 1; }

void resetViewState() {
    view = ViewState{};
}

}  // namespace kv
