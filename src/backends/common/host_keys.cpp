/*
 * Turns a key press and the modifiers held into the word a PC BIOS would deliver: scan code in the
 * high byte, character in the low byte. Letters and F1 to F10 are computed, because their codes
 * follow a pattern; the other keys are searched for in constant tables. A zero in a table means no
 * code and reaches the caller as an empty optional.
 */
#include "common/host_keys.h"

namespace kv {

namespace {

// One key of the typing block, found by its unshifted US character.
// ctrl and alt hold a whole BiosKey; 0 means the BIOS ignores the combination.
struct TypingKey {
    char normal, shifted;
    uint8_t scan;
    BiosKey ctrl, alt;
};

constexpr TypingKey kTyping[] = {
    {'1', '!', 0x02, 0, 0x7800},      {'2', '@', 0x03, 0x0300, 0x7900}, {'3', '#', 0x04, 0, 0x7A00},
    {'4', '$', 0x05, 0, 0x7B00},      {'5', '%', 0x06, 0, 0x7C00},      {'6', '^', 0x07, 0x071E, 0x7D00},
    {'7', '&', 0x08, 0, 0x7E00},      {'8', '*', 0x09, 0, 0x7F00},      {'9', '(', 0x0A, 0, 0x8000},
    {'0', ')', 0x0B, 0, 0x8100},      {'-', '_', 0x0C, 0x0C1F, 0x8200}, {'=', '+', 0x0D, 0, 0x8300},
    {'[', '{', 0x1A, 0x1A1B, 0x1A00}, {']', '}', 0x1B, 0x1B1D, 0x1B00}, {';', ':', 0x27, 0, 0x2700},
    {'\'', '"', 0x28, 0, 0x2800},     {'`', '~', 0x29, 0, 0x2900},      {'\\', '|', 0x2B, 0x2B1C, 0x2B00},
    {',', '<', 0x33, 0, 0x3300},      {'.', '>', 0x34, 0, 0x3400},      {'/', '?', 0x35, 0, 0x3500},
    {' ', ' ', 0x39, 0x3920, 0x3920},
};

// Scan codes of the letters a to z.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// A key whose code depends only on Shift, Ctrl and Alt.
struct FixedKey {
    HostKey key;
    BiosKey normal, shift, ctrl, alt;
};

constexpr FixedKey kFixed[] = {
    {HostKey::Escape, 0x011B, 0x011B, 0x011B, 0x0100},
    {HostKey::Backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {HostKey::Tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {HostKey::Enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {HostKey::KeypadEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    {HostKey::KeypadDivide, 0x352F, 0x352F, 0x9500, 0xA400},
    {HostKey::KeypadMultiply, 0x372A, 0x372A, 0x9600, 0x3700},
    {HostKey::KeypadMinus, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {HostKey::KeypadPlus, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {HostKey::F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {HostKey::F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
};

// The cursor block; the keypad gives the same codes when Num Lock is off.
struct CursorKey {
    // The centre key of the keypad has no twin in the cursor block, so its row has None as `key`.
    HostKey key, keypad;
    BiosKey normal, ctrl, alt;
    char digit;
};

constexpr CursorKey kCursor[] = {
    {HostKey::Home, HostKey::Keypad7, 0x4700, 0x7700, 0x9700, '7'},
    {HostKey::Up, HostKey::Keypad8, 0x4800, 0x8D00, 0x9800, '8'},
    {HostKey::PageUp, HostKey::Keypad9, 0x4900, 0x8400, 0x9900, '9'},
    {HostKey::Left, HostKey::Keypad4, 0x4B00, 0x7300, 0x9B00, '4'},
    {HostKey::None, HostKey::Keypad5, 0, 0x8F00, 0, '5'},
    {HostKey::Right, HostKey::Keypad6, 0x4D00, 0x7400, 0x9D00, '6'},
    {HostKey::End, HostKey::Keypad1, 0x4F00, 0x7500, 0x9F00, '1'},
    {HostKey::Down, HostKey::Keypad2, 0x5000, 0x9100, 0xA000, '2'},
    {HostKey::PageDown, HostKey::Keypad3, 0x5100, 0x7600, 0xA100, '3'},
    {HostKey::Insert, HostKey::Keypad0, 0x5200, 0x9200, 0xA200, '0'},
    {HostKey::Delete, HostKey::KeypadPeriod, 0x5300, 0x9300, 0xA300, '.'},
};

std::optional<BiosKey> some(BiosKey k) { return k ? std::optional<BiosKey>(k) : std::nullopt; }

}  // namespace

std::optional<BiosKey> typingKeyToBios(char unshifted, const KeyModifiers& m) {
    if (unshifted >= 'a' && unshifted <= 'z') {
        const int i = unshifted - 'a';
        const uint8_t scan = kLetterScan[i];
        // Alt leaves the character byte 0, so the scan code alone tells the letters apart: Alt-A
        // is 0x1E00.
        if (m.alt) return biosKey(scan, 0);
        // Ctrl numbers the letters from 1: for 'c', i is 2, the character is 3 and the result
        // 0x2E03.
        if (m.ctrl) return biosKey(scan, static_cast<uint8_t>(i + 1));
        // Shift and Caps Lock cancel each other, so with both active 'a' stays 'a'.
        return biosKey(scan, static_cast<uint8_t>(m.shift != m.capsLock ? unshifted - 'a' + 'A' : unshifted));
    }
    for (const TypingKey& t : kTyping) {
        // Only the unshifted character is compared, so passing '!' finds nothing; the caller must
        // pass '1' with shift set.
        if (unshifted != t.normal) continue;
        if (m.alt) return some(t.alt);
        if (m.ctrl) return some(t.ctrl);
        return biosKey(t.scan, static_cast<uint8_t>(m.shift ? t.shifted : t.normal));
    }
    return std::nullopt;
}

std::optional<BiosKey> hostKeyToBios(HostKey key, const KeyModifiers& m) {
    // Without this, None would match the Keypad5 row of kCursor, whose `key` is None.
    if (key == HostKey::None) return std::nullopt;
    if (key >= HostKey::F1 && key <= HostKey::F10) {
        // F1..F10: 3B..44 plain, 54..5D shifted, 5E..67 with Ctrl, 68..71 with Alt.
        const int n = static_cast<int>(key) - static_cast<int>(HostKey::F1);
        // The subtraction above needs F1 to F10 to stay consecutive in HostKey. Shift-F3 has n 2,
        // giving 0x54 + 2 = 0x56 and the word 0x5600.
        const int base = m.alt ? 0x68 : m.ctrl ? 0x5E : m.shift ? 0x54 : 0x3B;
        return biosKey(static_cast<uint8_t>(base + n), 0);
    }
    for (const FixedKey& f : kFixed) {
        if (key != f.key) continue;
        return some(m.alt ? f.alt : m.ctrl ? f.ctrl : m.shift ? f.shift : f.normal);
    }
    for (const CursorKey& c : kCursor) {
        const bool keypad = key == c.keypad;
        if (key != c.key && !keypad) continue;
        if (m.alt) return keypad ? std::nullopt : some(c.alt);
        // Tested before Num Lock, so Ctrl with Keypad7 gives 0x7700 whether Num Lock is on or off.
        if (m.ctrl) return some(c.ctrl);
        // Digits come when exactly one of Shift and Num Lock is active. Keypad7 then takes scan
        // code 0x47 from its normal code and becomes 0x4737. Keypad5 has no normal code to take it
        // from, so 0x4C is supplied, making 0x4C35.
        if (keypad && m.shift != m.numLock)
            return biosKey(static_cast<uint8_t>(c.normal ? c.normal >> 8 : 0x4C), static_cast<uint8_t>(c.digit));
        // Shift does not change the cursor block's codes. Keypad5 gives nothing here, as its
        // normal code is 0.
        return some(c.normal);
    }
    return std::nullopt;
}

uint8_t typingKeyScan(char unshifted) {
    if (unshifted >= 'a' && unshifted <= 'z') return kLetterScan[unshifted - 'a'];
    for (const TypingKey& t : kTyping)
        if (unshifted == t.normal) return t.scan;
    return 0;
}

}  // namespace kv
