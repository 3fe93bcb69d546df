// Between dos.cpp (paths and drives) and files.cpp (the handle table); not
// for use outside this folder.
#pragma once

#include <memory>
#include <string_view>

#include "dos/drive.h"

namespace kv::dos::detail {

// Opens (or with `create`, creates or empties) the file a DOS path names,
// applying the writable-name and read-only rules. A DOS error code.
int openPath(std::string_view path, bool create, bool write, std::unique_ptr<DriveFile>& out);
void closeAllHandles();

}  // namespace kv::dos::detail
