// The program started in the test's own process as korview's tools start
// it, with a map loaded, for tests that look at what the tools draw and
// write directly rather than through a run of korview.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/hosted.h"
#include "app/tool_support.h"
#include "shell/program_object.h"

namespace kv::testing {

// The program object of the last load; it stays current until the next.
inline std::unique_ptr<kv::shell::Program>& inProcessProgram() {
    static std::unique_ptr<kv::shell::Program> program;
    return program;
}

// `map` loaded from `folder` (drive C:) as `korview TOOL MAP --out OUT`
// loads it, with host `options` before the tool's own and the program's
// `parameters` after them.
inline void loadInProcess(const std::string& tool, const std::string& out, const std::filesystem::path& folder,
                          const std::string& map, const std::vector<std::string>& options = {},
                          const std::vector<std::string>& parameters = {}) {
    std::vector<std::string> args = {"korview", "--drive", "C=" + folder.string()};
    args.insert(args.end(), options.begin(), options.end());
    for (const std::string& a : {tool, (folder / map).string(), std::string("--out"), out}) args.push_back(a);
    args.insert(args.end(), parameters.begin(), parameters.end());
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream said, err;
    ASSERT_FALSE(kv::host::setUp(static_cast<int>(argv.size()), argv.data(), said, err).has_value()) << err.str();
    std::string error, dosPath;
    inProcessProgram().reset();
    inProcessProgram() = kv::tools::startProgram(&error);
    ASSERT_TRUE(inProcessProgram()) << error;
    ASSERT_TRUE(kv::tools::dosPathOfMap((folder / map).string(), &dosPath, &error)) << error;
    ASSERT_TRUE(kv::tools::loadMapQuietly(dosPath, &error)) << error;
}

}  // namespace kv::testing
