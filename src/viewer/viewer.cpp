// Placeholder until the viewer arrives: nothing to show yet.
#include "viewer/viewer.h"

namespace kv {

void runViewer() {}

}  // namespace kv
