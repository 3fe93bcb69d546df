// The interactive graphics screen on which the loaded map is shown.
#pragma once

namespace kv {

// Switches to graphics, shows the map until the user leaves, and returns in
// text mode. Refuses an empty map.
void runViewer();

}  // namespace kv
