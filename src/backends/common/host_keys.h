// Host keys as the PC's BIOS would have put them in its keyboard buffer: a
// US keyboard, the enhanced (101-key) codes for the keys the first PCs lacked.
// Every backend with a real keyboard names its host's keys in these terms
// (the SDL window by its key codes, the web page by the browser's key names),
// so the table is the same for all of them.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/machine.h"

namespace kv {

// The keys outside the typing block. A key of the typing block is named by
// the character it types unshifted on a US keyboard instead.
enum class HostKey : uint8_t {
    None,
    Escape, Backspace, Tab, Enter,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete,
    KeypadEnter, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9, KeypadPeriod
};

struct KeyModifiers {
    bool shift = false, ctrl = false, alt = false;
    bool capsLock = false, numLock = false;
};

// The BIOS key for a press of a typing-block key (`unshifted` is 'a'..'z',
// '0'..'9', one of -=[];'`\,./ or the space), or nothing when the BIOS gives
// no code for it (Ctrl-1). Alt wins over Ctrl, Ctrl over Shift, as in the
// BIOS; Caps Lock turns the letters.
std::optional<BiosKey> typingKeyToBios(char unshifted, const KeyModifiers& m);

// The same for the other keys. Num Lock (inverted by Shift) turns the
// keypad into digits; Alt on the keypad enters character codes, so it gives
// nothing.
std::optional<BiosKey> hostKeyToBios(HostKey key, const KeyModifiers& m);

// The scan code of a typing-block key, named as for typingKeyToBios; 0 for
// any other character. Characters typed on a layout the US table does not
// know take the scan code of the key at their place.
uint8_t typingKeyScan(char unshifted);

}  // namespace kv
