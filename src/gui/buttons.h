// The graphic button toolkit.
#pragma once

#include <cstdint>

namespace kv {

extern uint8_t TopColour;   // the highest colour number; start-up sets GetMaxColor
extern uint8_t BevelWidth;  // width of a raised frame's bevel in pixels

}  // namespace kv
