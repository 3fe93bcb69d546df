#include "viewer/pointer.h"

namespace kv {

PointerState pointer;

}  // namespace kv
