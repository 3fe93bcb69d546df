/*
 * Hands out one shared input record, built on the first call.
 */
#include "input/pointer.h"

namespace kv {

InputState& inputState() {
    static InputState state;
    return state;
}

}  // namespace kv
