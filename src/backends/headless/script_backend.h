// The headless backend: no window, a virtual clock, input from a script and
// screen dumps on request. The script runs inside pump(), that is, whenever
// the program polls the keyboard, the mouse or the shift flags.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "headless/script.h"
#include "machine/machine.h"

namespace kv::headless {

struct RunOptions {
    std::string name = "script";          // names the script in messages
    std::filesystem::path folder = ".";   // where relative file names point
    std::filesystem::path failPicture;    // picture written when an expect fails; empty: none
    std::ostream* messages = nullptr;     // one line per failure; nullptr: standard error
    uint64_t idlePollLimit = 20'000'000;  // polls without becoming idle before giving up
};

// Exit statuses of a scripted run, besides the program's own.
enum ScriptStatus : int { kScriptDone = 0, kExpectFailed = 1, kScriptError = 2, kNeverIdle = 3 };

class ScriptBackend : public Backend {
public:
    // The program is idle only at a poll made while it waits for the person
    // (PollKind::Wait), and then when it has polled this many times in a row
    // without drawing (and has taken every key), or when this much virtual
    // time has passed since the last input. Polls made while it works (a map
    // redraw's key test before each location) never count, nor do they count
    // towards the quiet polls.
    static constexpr uint32_t kQuietPolls = 256;
    static constexpr uint32_t kQuietPollsWithKeysWaiting = 1000;
    static constexpr uint64_t kIdleAfterMs = 1000;

    ScriptBackend(Script script, RunOptions options);

    // nullptr on a script error; `error` then holds "NAME:LINE: message".
    static std::unique_ptr<ScriptBackend> fromText(std::string_view text, RunOptions options,
                                                   std::string* error);
    // Reads FILE; relative names in it point next to it and a failed expect
    // writes FILE.fail.png.
    static std::unique_ptr<ScriptBackend> fromFile(const std::filesystem::path& file, std::string* error);

    void pump(bool mayWait) override;
    void present() override {}
    uint64_t now() override { return clock_; }
    void sleep(uint32_t ms) override { clock_ += ms; }
    void speaker(uint32_t) override {}

    // The machine the script acts on; the current machine unless set.
    void attach(Machine* m) { machine_ = m; }

    uint64_t polls() const { return polls_; }
    bool finished() const { return ended_; }

private:
    bool idle(const Machine& m) const;
    void input();
    bool runStep(const Step& s, Machine& m);  // false: the step waits for more polls
    [[noreturn]] void end(int status);
    [[noreturn]] void fail(const Step& s, int status, const std::string& message);
    std::filesystem::path resolve(const std::string& file) const;
    void writeFile(const Step& s, const std::string& contents);

    Script script_;
    RunOptions options_;
    Machine* machine_ = nullptr;
    size_t next_ = 0;
    uint64_t clock_ = 0;
    uint64_t polls_ = 0;
    uint64_t lastInputAt_ = 0;
    uint32_t quietPolls_ = 0;
    bool waiting_ = true;  // the kind of the poll being made
    uint64_t pollsWaitingForIdle_ = 0;
    bool waitStarted_ = false;
    uint64_t waitUntil_ = 0;
    bool ended_ = false;
    int endStatus_ = 0;
};

// Makes a fresh machine driven by `backend` the current machine.
ScriptBackend& installScript(std::unique_ptr<ScriptBackend> backend);

// Runs `program` on the current machine until it returns or the run ends;
// the exit status.
int runProgram(const std::function<int()>& program);

}  // namespace kv::headless
