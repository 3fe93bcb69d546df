// The key reader: every BIOS key becomes one byte code, and each code passes
// the key hook before readKey returns it.
#include "input/pointer.h"

#include "machine/machine.h"

namespace kv {

uint8_t translateKey(uint8_t ch, uint8_t scan) {
    if (ch != 0) return ch;
    const int s = scan;
    const bool kept = s == 15 || (s >= 16 && s <= 25) || (s >= 30 && s <= 38) || (s >= 44 && s <= 50) ||
                      (s >= 59 && s <= 68) || (s >= 71 && s <= 73) || s == 75 || s == 77 ||
                      (s >= 79 && s <= 127);
    if (kept) return static_cast<uint8_t>(s + 128);
    if (s >= 128 && s <= 140) return static_cast<uint8_t>(s + 6);
    return 0;
}

bool keyWaiting() { return machine().keyWaiting(); }

uint8_t readKey() {
    // Waits for the person, even when work that only peeks calls it.
    const PollScope waiting(PollKind::Wait);
    while (!machine().keyWaiting())
        if (const IdleHook idle = inputState().idleHook) idle();
    uint8_t code;
    do {
        const BiosKey k = machine().readKey();
        code = translateKey(static_cast<uint8_t>(k & 0xFF), static_cast<uint8_t>(k >> 8));
    } while (code == 0);
    // A Shift pressed for this key was typing, not a click.
    forgetShiftPresses();
    if (const KeyHook hook = inputState().keyHook) hook(code);
    return code;
}

uint8_t readKeyIfWaiting() { return keyWaiting() ? readKey() : 0; }

bool ctrlDown() { return machine().readShiftFlags() & kCtrl; }
bool leftShiftDown() { return machine().readShiftFlags() & kLeftShift; }
bool rightShiftDown() { return machine().readShiftFlags() & kRightShift; }

void setKeyHook(KeyHook hook) { inputState().keyHook = hook; }
void setIdleHook(IdleHook hook) { inputState().idleHook = hook; }

void mainKeyHook(uint8_t& code) {
    switch (code) {
    case key::Left: pointer().x = static_cast<int16_t>(pointer().x - pointer().keyStep); break;
    case key::Right: pointer().x = static_cast<int16_t>(pointer().x + pointer().keyStep); break;
    case key::Up: pointer().y = static_cast<int16_t>(pointer().y - pointer().keyStep); break;
    case key::Down: pointer().y = static_cast<int16_t>(pointer().y + pointer().keyStep); break;
    case key::CtrlRight:
        if (pointer().keyStep < 50) pointer().keyStep = static_cast<int16_t>(pointer().keyStep + 10);
        break;
    case key::CtrlLeft:
        if (pointer().keyStep > 10) pointer().keyStep = static_cast<int16_t>(pointer().keyStep - 10);
        break;
    default: break;
    }
}

}  // namespace kv
