// Any text as a headless input script: the parser must neither crash nor
// hand back a script the runner cannot trust.
#include <string_view>

#include "headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kv::headless::Op;
    const kv::headless::ParsedScript p =
        kv::headless::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (p.error) {
        if (p.error->line < 1 || p.error->message.empty()) __builtin_trap();
        return 0;
    }
    const auto& s = p.script.steps;
    if (s.size() < 2 || s[s.size() - 2].op != Op::WaitIdle || s.back().op != Op::End) __builtin_trap();
    return 0;
}
