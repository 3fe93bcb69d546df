// The program started in the benchmark's own process as korview's tools
// start it, for the benchmarks that draw or write whole maps.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/hosted.h"
#include "app/tool_support.h"
#include "bench_program.h"
#include "mapdata/map_data.h"

namespace kv::bench {

// The host options of `korview ARGS` set up and the tools' start-up run on
// a program object of the benchmark's own, which stays current. Throws with
// the reason when the program would not start.
inline void startToolProgram(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"korview"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    if (host::setUp(static_cast<int>(argv.size()), argv.data(), out, err)) throw std::runtime_error(err.str());
    std::string error;
    benchProgram().reset();
    benchProgram() = tools::startProgram(&error);
    if (!benchProgram()) throw std::runtime_error(error);
}

// A host map file read into the program's map as the tools read it.
inline void loadToolMap(const std::string& file) {
    std::string error, dosPath;
    if (!tools::dosPathOfMap(file, &dosPath, &error) || !tools::loadMapQuietly(dosPath, &error))
        throw std::runtime_error(error);
}

}  // namespace kv::bench
