// The two small services the loaders and the graphics start-up share: the
// command line's switches and whether DOS finds a file. They stand alone so
// that every room of the program may use them.
#pragma once

#include <string>

namespace kv {

// True when a command-line parameter equals `text`, letters compared in upper case.
bool hasSwitch(const std::string& text);
// True when DOS finds an entry matching `name` with every attribute allowed.
bool fileExists(const std::string& name);

}  // namespace kv
