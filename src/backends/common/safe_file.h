// Writing a file so that a reader never sees half of it and a failure
// leaves the old one as it was: the contents go to a new file created
// exclusively beside the target, which takes the target's name only when
// complete. A target that is a link, a folder, a device or a FIFO is refused.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace kv {

// Runs `body` on the new file; 0 when the file is in place, else the errno
// of the failure (EIO when `body` said false without one).
int writeFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& body);

}  // namespace kv
