#include "render/view_state.h"

namespace kv {

ViewState view;
LocationShape shape;

void resetViewState() {
    view = ViewState{};
    shape = LocationShape{};
}

}  // namespace kv
