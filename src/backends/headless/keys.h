// Script key names and the BIOS codes (scan << 8 | character) the PC
// keyboard produces for them, as INT 16h reports them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace kv::headless {

// A key name: a single character (UTF-8, any code-page-437 character; those
// above 0x7F arrive as typed on the numeric pad, with scan code 0), or one of
// Enter Esc Tab Backspace Space Up Down Left Right Home End PgUp PgDn Ins Del
// F1..F12 (names in any case), optionally after one of "Alt-", "Ctrl-",
// "Shift-". nullopt when the name is unknown or the keyboard has no such key
// (Ctrl-1, say); `why` then says which.
std::optional<BiosKey> keyByName(std::string_view name, std::string* why = nullptr);

// The key that types code-page-437 character `c` (no modifier held).
std::optional<BiosKey> keyForChar(uint8_t c);

}  // namespace kv::headless
