/*
 * Turns a browser key press into the code and scan code a BIOS would buffer. translateDomKey first
 * looks the key's place up in a table of named keys; failing that, it finds the character the
 * place has on a US keyboard. Without Ctrl or Alt the typed text supplies the character and the
 * place only the scan code; with either held, the place decides both. The lookups keep no state,
 * and a press that matches nothing yields an empty result.
 */
#include "web/dom_keys.h"

#include "machine/cp437.h"

namespace kv::web {

namespace {

struct NamedKey {
    std::string_view code;
    HostKey key;
};

constexpr NamedKey kNamed[] = {
    {"Escape", HostKey::Escape},         {"Backspace", HostKey::Backspace},
    {"Tab", HostKey::Tab},               {"Enter", HostKey::Enter},
    {"F1", HostKey::F1},                 {"F2", HostKey::F2},
    {"F3", HostKey::F3},                 {"F4", HostKey::F4},
    {"F5", HostKey::F5},                 {"F6", HostKey::F6},
    {"F7", HostKey::F7},                 {"F8", HostKey::F8},
    {"F9", HostKey::F9},                 {"F10", HostKey::F10},
    {"Home", HostKey::Home},             {"ArrowUp", HostKey::Up},
    {"PageUp", HostKey::PageUp},         {"ArrowLeft", HostKey::Left},
    {"ArrowRight", HostKey::Right},      {"End", HostKey::End},
    {"ArrowDown", HostKey::Down},        {"PageDown", HostKey::PageDown},
    {"Insert", HostKey::Insert},         {"Delete", HostKey::Delete},
    {"NumpadEnter", HostKey::KeypadEnter}, {"NumpadDivide", HostKey::KeypadDivide},
    {"NumpadMultiply", HostKey::KeypadMultiply}, {"NumpadSubtract", HostKey::KeypadMinus},
    {"NumpadAdd", HostKey::KeypadPlus},  {"Numpad0", HostKey::Keypad0},
    {"Numpad1", HostKey::Keypad1},       {"Numpad2", HostKey::Keypad2},
    {"Numpad3", HostKey::Keypad3},       {"Numpad4", HostKey::Keypad4},
    {"Numpad5", HostKey::Keypad5},       {"Numpad6", HostKey::Keypad6},
    {"Numpad7", HostKey::Keypad7},       {"Numpad8", HostKey::Keypad8},
    {"Numpad9", HostKey::Keypad9},       {"NumpadDecimal", HostKey::KeypadPeriod},
};

struct TypingPlace {
    std::string_view code;
    char unshifted;
};

// Keys whose code names no character; letters and digits are worked out from the code itself in
// typingPlace.
constexpr TypingPlace kPunctuation[] = {
    {"Minus", '-'},     {"Equal", '='},     {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Semicolon", ';'}, {"Quote", '\''},    {"Backquote", '`'},   {"Backslash", '\\'},
    {"IntlHash", '\\'}, {"Comma", ','},     {"Period", '.'},      {"Slash", '/'},
    {"Space", ' '},
};

// The US character of the typing-block key at `code`, or 0.
char typingPlace(std::string_view code) {
    // The letter is the code's last character in lower case: "KeyQ" gives 'q'. Shift plays no part
    // here.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<char>(code[3] - 'A' + 'a');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
    for (const TypingPlace& p : kPunctuation)
        if (code == p.code) return p.unshifted;
    return 0;
}

// The one character `key` holds, or nothing when it names a key ("Shift",
// "Dead") or holds more than one.
std::optional<char32_t> singleCharacter(std::string_view key) {
    if (key.empty()) return std::nullopt;
    const auto* s = reinterpret_cast<const unsigned char*>(key.data());
    const size_t n = key.size();
    // The first UTF-8 byte tells the length, which must be the whole string: "Shift" starts with a
    // one-byte character but has five bytes, so it is refused. A continuation byte in front gives
    // 0.
    const size_t len = s[0] < 0x80 ? 1 : s[0] >= 0xF0 ? 4 : s[0] >= 0xE0 ? 3 : s[0] >= 0xC0 ? 2 : 0;
    if (len == 0 || len != n) return std::nullopt;
    // The mask drops the length bits of the first byte, and each later byte adds six bits: "é" is
    // C3 A9, so 3 << 6 | 0x29 = 0xE9.
    char32_t cp = len == 1 ? s[0] : s[0] & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (s[i] & 0x3F);
    }
    return cp;
}

}  // namespace

HostKey namedDomKey(std::string_view code) {
    for (const NamedKey& n : kNamed)
        if (code == n.code) return n.key;
    return HostKey::None;
}

std::optional<BiosKey> translateDomKey(std::string_view code, std::string_view key, const KeyModifiers& m) {
    // Named keys go first, since their `key` text is either a name or, on the keypad, a character
    // that would hide which key was pressed.
    if (const HostKey named = namedDomKey(code); named != HostKey::None) return hostKeyToBios(named, m);
    const char place = typingPlace(code);
    const bool extraKey = code == "IntlBackslash";  // the key left of Z on European keyboards
    if (place == 0 && !extraKey) return std::nullopt;
    if (!m.ctrl && !m.alt) {
        // A dead key types nothing yet; typed text never stands for the
        // control-code glyphs below the space.
        const auto cp = singleCharacter(key);
        const auto ch = cp && *cp >= 0x20 ? unicodeToCp437(*cp) : std::nullopt;
        if (!ch) return std::nullopt;
        // On a French layout the place "KeyQ" types "a": the program gets 'a' with the scan code
        // of Q. The extra key has no US character to look a scan code up by, so its 0x56 is given
        // here.
        return biosKey(extraKey ? 0x56 : typingKeyScan(place), *ch);
    }
    // Only the extra key gets here without a US place, and with Ctrl or Alt there is nothing to
    // translate it from.
    if (place == 0) return std::nullopt;
    return typingKeyToBios(place, m);
}

}  // namespace kv::web
