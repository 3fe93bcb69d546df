// The window's keys as the PC's BIOS would have put them in its keyboard
// buffer, through the table every backend shares (common/host_keys.h).
#pragma once

#include <SDL_keyboard.h>

#include <optional>

#include "machine/machine.h"

namespace kv::sdl {

// The BIOS key for a key press with modifiers `mod` (SDL_Keymod bits), or
// nothing when the BIOS gives no code for it (Ctrl-1, a lone Shift, ...).
// Alt wins over Ctrl, Ctrl over Shift, as in the BIOS. Caps Lock turns
// letters, Num Lock (inverted by Shift) the keypad into digits.
std::optional<BiosKey> translateKey(SDL_Keycode key, uint16_t mod);

// The scan code of the key at this physical place of the main typing block,
// or 0. Used for characters typed on a layout the US table does not know.
uint8_t physicalScan(SDL_Scancode sc);

// True for a key press whose character is best taken from the host's text
// input, which knows the user's keyboard layout and dead keys.
bool typesText(SDL_Keycode key, uint16_t mod);

// The code page 437 character for a Unicode code point, if it has one.
std::optional<uint8_t> cp437FromUnicode(char32_t cp);

}  // namespace kv::sdl
