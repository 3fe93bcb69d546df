// Who hears of a reader's slower steps (a key file, a library), so that the
// program can tell the user; the readers themselves show nothing.
#pragma once

#include <string>

namespace kv {

struct ReadProgress {
    void (*begin)(const std::string& what) = nullptr;  // "Loading key data"
    void (*end)() = nullptr;

    void started(const std::string& what) const {
        if (begin) begin(what);
    }
    void finished() const {
        if (end) end();
    }
};

}  // namespace kv
