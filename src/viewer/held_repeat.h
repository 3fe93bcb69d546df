// Paces an action that repeats while a pointer button is held, the way a
// keyboard's auto-repeat does: once when the button goes down, again after
// it has been held for kFirstDelayMs, then every kRepeatMs. Times come from
// the machine's clock, so headless runs repeat exactly.
#pragma once

#include <cstdint>

namespace kv {

class HeldRepeat {
public:
    static constexpr uint64_t kFirstDelayMs = 500;
    static constexpr uint64_t kRepeatMs = 100;

    // `pressed` identifies what is held (a button press code, a location
    // index; 0 = nothing held). True when the action should happen now.
    bool fire(int32_t pressed, uint64_t nowMs) {
        if (pressed == 0) {
            held_ = 0;
            return false;
        }
        if (pressed != held_) {
            held_ = pressed;
            nextAt_ = nowMs + kFirstDelayMs;
            return true;
        }
        if (nowMs < nextAt_) return false;
        nextAt_ = nowMs + kRepeatMs;
        return true;
    }
    void reset() { held_ = 0; }

private:
    int32_t held_ = 0;
    uint64_t nextAt_ = 0;
};

}  // namespace kv
