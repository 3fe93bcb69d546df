#include "input/pointer.h"

namespace kv {

PointerState pointer;

}  // namespace kv
