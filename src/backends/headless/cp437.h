// Code page 437, the PC's character set, to and from UTF-8. Codes 0x01..0x1F
// and 0x7F are the graphic symbols the character generator shows, not
// control characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv::headless {

// The Unicode character code `c` shows as (0x00 gives U+0000).
char32_t cp437ToUnicode(uint8_t c);

// The UTF-8 bytes of cp437ToUnicode(c); cell code 0 shows blank and gives " ".
std::string_view cp437ToUtf8(uint8_t c);

// The code showing Unicode character `u`, if there is one.
std::optional<uint8_t> unicodeToCp437(char32_t u);

// Converts UTF-8 text to code page 437. Fails (nullopt) on bad UTF-8 or on a
// character the code page lacks; `bad` then receives the offending bytes.
std::optional<std::string> utf8ToCp437(std::string_view utf8, std::string* bad = nullptr);

}  // namespace kv::headless
