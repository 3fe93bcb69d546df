// Text forms of the text screen, for `text`, `attrs` and `expect`.
#pragma once

#include <string>
#include <string_view>

#include "machine/machine.h"

namespace kv::headless {

// 25 lines of 80 characters in UTF-8, each ending in a newline.
std::string textDump(const VideoState& video);

// 25 lines of 80 attribute bytes as two-digit upper-case hex, separated by blanks.
std::string attrDump(const VideoState& video);

// True when one row of the text screen holds `cp437` (code 0 counts as a blank).
bool textScreenContains(const VideoState& video, std::string_view cp437);

}  // namespace kv::headless
