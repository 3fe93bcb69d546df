// The headless backend's input scripts: one command a line, parsed in full
// before the run so that a mistake anywhere stops it before the program starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace kv::headless {

// The steps a script is compiled to. Every command but `keynow` and `wait`
// starts with a WaitIdle step; `key A B` becomes WaitIdle, Key, WaitIdle, Key
// and `click` its three parts.
enum class Op : uint8_t {
    WaitIdle,     // run the program until it is idle
    Key,          // put `key` in the keyboard buffer
    Mouse,        // move the mouse to x, y (the driver's range applies)
    Button,       // press (down) or release the buttons in `bits`
    Shift,        // hold (down) or release the shift flag bits in `bits`
    Wheel,        // turn the mouse wheel by `x` notches
    Wait,         // let `ms` of virtual time pass
    Shot,         // PNG of the screen to file `arg`
    Text,         // text dump to file `arg`
    Attrs,        // attribute dump to file `arg`
    Expect,       // the text screen shows `cp437`
    ExpectPixel,  // graphics pixel x, y has colour `bits`
    ExpectCursor, // the text cursor is shown (down) or hidden
    End,          // end the run with status 0
};

struct Step {
    Op op = Op::WaitIdle;
    int line = 0;  // script line, 1-based; 0 for the end of the script
    BiosKey key = 0;
    int x = 0, y = 0;
    uint16_t bits = 0;
    bool down = false;
    uint64_t ms = 0;
    std::string arg;    // file name, or the expected text as written (UTF-8)
    std::string cp437;  // the expected text in code page 437
};

struct Script {
    std::vector<Step> steps;  // always ends with WaitIdle, End
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    Script script;
    std::optional<ScriptError> error;
};

ParsedScript parseScript(std::string_view text);

}  // namespace kv::headless
