// The browser's keys as the PC's BIOS would have put them in its keyboard
// buffer, through the table every backend shares (common/host_keys.h).
#pragma once

#include <optional>
#include <string_view>

#include "common/host_keys.h"
#include "machine/machine.h"

namespace kv::web {

// The BIOS key for a key press: `code` names the key's place
// (KeyboardEvent.code: "KeyA", "Digit1", "ArrowUp", "Numpad7"), `key` what
// it types in the person's layout (KeyboardEvent.key: "a", "Q", "é",
// "ArrowUp"). A printable character typed without Ctrl or Alt comes from
// `key`, with the scan code of the key's place; every other press from its
// place, as on a US keyboard. Nothing for keys the BIOS gives no code for,
// and for F11 and F12, which stay the browser's (full screen, its tools).
std::optional<BiosKey> translateDomKey(std::string_view code, std::string_view key, const KeyModifiers& m);

// The key `code` names outside the typing block, or HostKey::None.
HostKey namedDomKey(std::string_view code);

}  // namespace kv::web
