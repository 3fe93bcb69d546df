/*
 * Plays a script against a program that polls for input. Every poll enters pump(), which runs
 * steps from next_ on until one has to wait for a later poll. Input steps change the machine and
 * restart the idle measures, so the WaitIdle that follows holds until the program has settled
 * again. Time is the counter clock_, moved by sleep() and by Wait steps. The run ends through a
 * RunEnded exception, thrown from inside the program's poll and caught by runProgram.
 */
#include "headless/script_backend.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/safe_file.h"
#include "common/screen_image.h"
#include "headless/screen_dump.h"

namespace kv::headless {

ScriptBackend::ScriptBackend(Script script, RunOptions options)
    : script_(std::move(script)), options_(std::move(options)) {
    // pump() has no bounds check of its own: it relies on the last step being End, which throws
    // before next_ can pass it.
    if (script_.steps.empty() || script_.steps.back().op != Op::End) {
        script_.steps.emplace_back().op = Op::WaitIdle;
        script_.steps.emplace_back().op = Op::End;
    }
}

std::unique_ptr<ScriptBackend> ScriptBackend::fromText(std::string_view text, RunOptions options,
                                                       std::string* error) {
    ParsedScript parsed = parseScript(text);
    if (parsed.error) {
        if (error)
            *error = options.name + ":" + std::to_string(parsed.error->line) + ": " + parsed.error->message;
        return nullptr;
    }
    return std::make_unique<ScriptBackend>(std::move(parsed.script), std::move(options));
}

std::unique_ptr<ScriptBackend> ScriptBackend::fromFile(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    std::ifstream in;
    // On some platforms a directory opens like a file, so it is ruled out first. The error code
    // overload keeps a missing path from throwing.
    if (!std::filesystem::is_directory(file, ec)) in.open(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // Tests the input stream and not `text`: copying an empty file sets the fail bit of the output
    // side, yet an empty script is valid.
    if (!in.is_open() || in.bad()) {
        if (error) *error = "cannot read script " + file.string();
        return nullptr;
    }
    RunOptions options;
    options.name = file.string();
    options.folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    options.failPicture = file.string() + ".fail.png";
    return fromText(text.str(), std::move(options), error);
}

void ScriptBackend::pump(bool mayWait) {
    // A program that polls again after the end, in its clean-up code for instance, is stopped
    // again with the same status.
    if (ended_) throw RunEnded{endStatus_};
    ++polls_;
    Machine& m = machine_ ? *machine_ : kv::machine();
    waiting_ = m.pollKind() == PollKind::Wait;
    // The count stops at the larger of the two thresholds, as a higher value would change nothing
    // and the counter cannot overflow.
    if (!mayWait || !waiting_) quietPolls_ = 0;
    else if (quietPolls_ < kQuietPollsWithKeysWaiting) ++quietPolls_;
    while (runStep(script_.steps[next_], m)) ++next_;
}

bool ScriptBackend::idle(const Machine& m) const {
    // Work that peeks at the input is never idle, however quiet or long.
    if (!waiting_) return false;
    if (quietPolls_ >= kQuietPolls && m.keysBuffered() == 0) return true;
    // A loop that reads no keys (the region selection, say) leaves them waiting.
    if (quietPolls_ >= kQuietPollsWithKeysWaiting) return true;
    // Serves programs that sleep between polls: at 50 ms a poll, 20 polls after an input are
    // enough. lastInputAt_ is a past value of clock_, so the difference does not wrap.
    return clock_ - lastInputAt_ >= kIdleAfterMs;
}

void ScriptBackend::input() {
    quietPolls_ = 0;
    lastInputAt_ = clock_;
}

bool ScriptBackend::runStep(const Step& s, Machine& m) {
    switch (s.op) {
    case Op::WaitIdle:
        if (idle(m)) {
            pollsWaitingForIdle_ = 0;
            return true;
        }
        // Counts all polls spent on this step, working ones too, and starts from 0 for the next
        // WaitIdle.
        if (++pollsWaitingForIdle_ >= options_.idlePollLimit)
            fail(s, kNeverIdle,
                 "the program did not become idle within " + std::to_string(options_.idlePollLimit) + " polls");
        return false;
    case Op::Key:
        m.pushKey(s.key);
        input();
        return true;
    case Op::Mouse:
        m.mouse.x = static_cast<int16_t>(s.x);
        m.mouse.y = static_cast<int16_t>(s.y);
        // The script may ask for a point beyond the driver's range; the position is then brought
        // back into it.
        m.mouse.clamp();
        input();
        return true;
    case Op::Button:
        // Changes only the bits of this step: with left (1) held, pressing right (2) gives 3, and
        // releasing left leaves 2.
        m.mouse.buttons = static_cast<uint16_t>(s.down ? m.mouse.buttons | s.bits : m.mouse.buttons & ~s.bits);
        input();
        return true;
    case Op::Wheel:
        // The driver's counter holds 16 bits; more notches than that stop at its ends.
        m.mouse.wheel = static_cast<int16_t>(std::clamp(m.mouse.wheel + s.x, -32768, 32767));
        input();
        return true;
    case Op::Shift:
        m.setShiftFlags(static_cast<uint8_t>(s.down ? m.shiftFlags | s.bits : m.shiftFlags & ~s.bits));
        input();
        return true;
    case Op::Wait:
        // The clock moves by 1 ms at each poll after the one that starts the
        // wait, and by the length of any delay in between.
        if (!waitStarted_) {
            // With the clock at 10, "wait 3" sets the end to 13; this poll returns false, and the
            // third poll after it brings the clock to 13 and passes. "wait 0" passes at once.
            waitStarted_ = true;
            waitUntil_ = clock_ + s.ms;
        } else if (clock_ < waitUntil_) {
            ++clock_;
        }
        if (clock_ < waitUntil_) return false;
        // Cleared so that the next Wait step sets its own end time.
        waitStarted_ = false;
        return true;
    case Op::Shot: {
        const auto path = resolve(s.arg);
        std::string why;
        if (!writePng(screenColours(m.video, true), path.string(), &why))
            fail(s, kScriptError, "cannot write " + path.string() + " (" + why + ")");
        return true;
    }
    case Op::Text:
        writeFile(s, textDump(m.video));
        return true;
    case Op::Attrs:
        writeFile(s, attrDump(m.video));
        return true;
    case Op::Expect:
        if (!textScreenContains(m.video, s.cp437))
            fail(s, kExpectFailed, "expect failed: \"" + s.arg + "\" is not on the screen");
        return true;
    case Op::ExpectPixel: {
        const VideoState& v = m.video;
        const std::string at = std::to_string(s.x) + "," + std::to_string(s.y);
        // Must come before the tests below, which use the graphics size and frame. fail() does not
        // return, so each test can rely on the one before.
        if (!v.graphics()) fail(s, kExpectFailed, "expect-pixel failed: the screen is in text mode");
        if (s.x >= v.width || s.y >= v.height)
            fail(s, kExpectFailed,
                 "expect-pixel failed: " + at + " is outside the " + std::to_string(v.width) + " x " +
                     std::to_string(v.height) + " screen");
        // The frame is stored row by row, one byte a pixel: at width 640, pixel 10,2 is at 2 * 640
        // + 10 = 1290.
        const uint8_t c = v.frame[static_cast<size_t>(s.y) * static_cast<size_t>(v.width) + static_cast<size_t>(s.x)];
        if (c != s.bits)
            fail(s, kExpectFailed,
                 "expect-pixel failed: pixel " + at + " is " + std::to_string(c) + ", not " + std::to_string(s.bits));
        return true;
    }
    case Op::ExpectCursor: {
        // What a person sees: a cursor on a text screen, not hidden.
        const bool shown = !m.video.graphics() && !m.video.cursorHidden;
        if (shown != s.down)
            fail(s, kExpectFailed,
                 std::string("expect-cursor failed: the cursor is ") + (shown ? "shown" : "hidden"));
        return true;
    }
    case Op::End:
        end(kScriptDone);
    }
    return true;
}

// The state is stored before the throw, so finished() is true and pump() can repeat the status
// even if the program swallows the exception.
void ScriptBackend::end(int status) {
    ended_ = true;
    endStatus_ = status;
    throw RunEnded{status};
}

// Builds the message line, adds a picture for a failed expectation only, prints it and ends the
// run. A picture that cannot be written is mentioned in the line but does not change the status.
void ScriptBackend::fail(const Step& s, int status, const std::string& message) {
    std::string line = options_.name + ":" + (s.line > 0 ? std::to_string(s.line) : std::string("end")) + ": " + message;
    if (status == kExpectFailed && !options_.failPicture.empty()) {
        const Machine& m = machine_ ? *machine_ : kv::machine();
        if (writePng(screenColours(m.video, true), options_.failPicture.string()))
            line += " (screen in " + options_.failPicture.string() + ")";
        else
            line += " (cannot write " + options_.failPicture.string() + ")";
    }
    std::ostream& out = options_.messages ? *options_.messages : std::cerr;
    out << line << std::endl;
    end(status);
}

// Relative names are taken from the script's folder, not from the current directory of the
// process.
std::filesystem::path ScriptBackend::resolve(const std::string& file) const {
    const std::filesystem::path p(file);
    return p.is_absolute() ? p : options_.folder / p;
}

void ScriptBackend::writeFile(const Step& s, const std::string& contents) {
    const auto path = resolve(s.arg);
    std::string why;
    if (!writeFileSafely(path, contents, &why))
        fail(s, kScriptError, "cannot write " + path.string() + " (" + why + ")");
}

ScriptBackend& installScript(std::unique_ptr<ScriptBackend> backend) {
    // The reference is taken before the pointer is moved away. It stays usable only while the
    // machine that receives the backend exists.
    ScriptBackend& script = *backend;
    auto m = std::make_unique<Machine>(std::move(backend));
    // Moving the unique_ptr below does not move the Machine itself, so the attached address stays
    // right.
    script.attach(m.get());
    installMachine(std::move(m));
    return script;
}

// A program that returns by itself ends the run with its own status, even with script steps left
// over. Exceptions other than RunEnded pass through to the caller.
int runProgram(const std::function<int()>& program) {
    try {
        return program();
    } catch (const RunEnded& e) {
        return e.status;
    }
}

}  // namespace kv::headless
