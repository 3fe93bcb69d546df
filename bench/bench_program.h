// A benchmark's program object, as the program makes one when it starts: a
// benchmark's set-up makes it afresh (the old one goes first), and the tool
// benchmarks keep the one the tools' start-up made.
#pragma once

#include <memory>

#include "shell/program_object.h"

namespace kv::bench {

inline std::unique_ptr<shell::Program>& benchProgram() {
    static std::unique_ptr<shell::Program> program;
    return program;
}

inline void startFreshProgram() {
    benchProgram().reset();
    benchProgram() = std::make_unique<shell::Program>();
}

}  // namespace kv::bench
