// Following links between maps: across the four edges (offered when a scroll
// reaches the edge), one level out (Ctrl-O) and from a location (right
// click). A jump loads the target in place of the current map; when the
// target cannot be loaded, the map shown before is loaded again.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// Direction codes, in the order the map file stores its edge links.
namespace link_direction {
inline constexpr int16_t Up = 1;     // north
inline constexpr int16_t Down = 2;   // south
inline constexpr int16_t Right = 3;  // east
inline constexpr int16_t Left = 4;   // west
inline constexpr int16_t Out = 5;    // one level out; never offered, jumped to at once
}  // namespace link_direction

// The transient buttons of the confirmation dialog.
inline constexpr int16_t kLinkPromptButton = 22;
inline constexpr int16_t kLinkCancelButton = 23;

// A scroll at the edge in `direction` (1..4): offers the neighbour on that
// side and jumps when the user accepts. An edge link that is empty or only
// spaces counts as none.
void offerEdgeLink(int16_t direction);

// Shows the prompt and "Cancel" as two buttons along the bottom of the
// screen and waits for an answer: a left click on the prompt, Enter or Y
// accepts; a left click on "Cancel", Esc or N refuses. Other clicks and keys
// are ignored (the keys still steer the pointer). The panel's buttons are
// hidden meanwhile and drawn again afterwards.
bool confirmLink(const std::string& prompt);

// Jumps through the edge link of `direction` (1..5) without asking.
void jumpByDirection(int16_t direction);

// Jumps through the link of the location at `index` ((row - 1) x width +
// column). A target not found in the current directory is looked for
// beside the current map.
void jumpByLocation(int32_t index);

// How many jumps jumpBack can undo; older ones are forgotten.
inline constexpr size_t kJumpHistoryLength = 32;

// Back to the map the latest jump left, at the origin and magnification it
// had then. Nothing without such a jump, or when the map shown is no longer
// the one that jump arrived at (another was loaded since). A map that cannot
// be loaded again is reported, and the map shown stays.
void jumpBack();

// The prompt offered for an edge link named `name`, as the label text the
// button toolkit takes (one word, underscores shown as spaces).
std::string edgeLinkPrompt(int16_t direction, const std::string& name);

}  // namespace kv
