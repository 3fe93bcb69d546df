/*
 * Finds BIOS key codes from tables and a few rules. keyByName strips one modifier prefix, then
 * tries what is left as a single ASCII character (asciiKey), as a named key (namedKey, which asks
 * functionKey first) and last as a UTF-8 character of code page 437. keyForChar takes one
 * character that is already in code page 437. The helpers answer nullopt for a key they do not
 * have, and keyByName turns that into a message for the caller.
 */
#include "headless/keys.h"

#include <array>
#include <cctype>

#include "machine/cp437.h"

namespace kv::headless {

namespace {

// The order matters: functionKey uses the enumerator's value as the index into kFirst.
enum class Mod { None, Shift, Ctrl, Alt };

// Scan codes of the main block, indexed by the unshifted ASCII character.
constexpr std::array<uint8_t, 128> makeBaseScans() {
    // Characters without a key of their own stay 0, which asciiKey reads as "not on the keyboard".
    std::array<uint8_t, 128> s{};
    const char* row = "1234567890-=";
    for (int i = 0; row[i]; ++i) s[static_cast<size_t>(row[i])] = static_cast<uint8_t>(0x02 + i);
    row = "qwertyuiop[]";
    for (int i = 0; row[i]; ++i) s[static_cast<size_t>(row[i])] = static_cast<uint8_t>(0x10 + i);
    row = "asdfghjkl;'`";
    for (int i = 0; row[i]; ++i) s[static_cast<size_t>(row[i])] = static_cast<uint8_t>(0x1E + i);
    // The backslash leads this row because its code comes just before that of z: 0x2B, then z
    // 0x2C, up to / at 0x35.
    row = "\\zxcvbnm,./";
    for (int i = 0; row[i]; ++i) s[static_cast<size_t>(row[i])] = static_cast<uint8_t>(0x2B + i);
    s[' '] = 0x39;
    return s;
}
constexpr auto kBaseScan = makeBaseScans();

// Shifted character -> the unshifted one on the same key cap (US layout).
constexpr std::string_view kShifted = "!@#$%^&*()_+{}:\"~|<>?";
// Paired with kShifted by position, so both strings must keep the same length and order: '!' at 0
// goes with '1', '?' at 20 with '/'.
constexpr std::string_view kUnshifted = "1234567890-=[];'`\\,./";

char unshifted(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    const size_t i = kShifted.find(c);
    return i == std::string_view::npos ? c : kUnshifted[i];
}

// A character that is already shifted comes back unchanged, so Shift-a and Shift-A both give 'A'.
char shifted(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    const size_t i = kUnshifted.find(c);
    return i == std::string_view::npos ? c : kShifted[i];
}

// The named keys with their code alone and with Shift, Ctrl or Alt held;
// 0 where the BIOS gives no code.
struct Named {
    std::string_view name;
    BiosKey plain, shift, ctrl, alt;
};

// F11 and F12 are listed here because their codes do not continue the run of F1..F10 that
// functionKey computes.
constexpr Named kNamed[] = {
    {"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {"Esc", 0x011B, 0x011B, 0x011B, 0x0100},
    {"Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},
    {"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"Space", 0x3920, 0x3920, 0x3920, 0x3920},
    {"Up", 0x4800, 0x4800, 0x8D00, 0x9800},
    {"Down", 0x5000, 0x5000, 0x9100, 0xA000},
    {"Left", 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {"Right", 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {"Home", 0x4700, 0x4700, 0x7700, 0x9700},
    {"End", 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"PgUp", 0x4900, 0x4900, 0x8400, 0x9900},
    {"PgDn", 0x5100, 0x5100, 0x7600, 0xA100},
    {"Ins", 0x5200, 0x5200, 0x9200, 0xA200},
    {"Del", 0x5300, 0x5300, 0x9300, 0xA300},
    {"F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
};

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative values, which the bytes of a UTF-8
    // name can be where char is signed.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<BiosKey> functionKey(std::string_view name, Mod mod) {
    // F1..F10 at most: a longer run of digits would overflow the sum below.
    if (name.size() < 2 || name.size() > 3 || (name[0] != 'F' && name[0] != 'f')) return std::nullopt;
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // F11 and F12 drop out here and are found in kNamed by the caller. A leading zero, as in F01,
    // is no key name.
    if (n < 1 || n > 10 || (name[1] == '0')) return std::nullopt;
    // F1..F10 are scan codes 3B..44; Shift, Ctrl and Alt move them to 54, 5E and 68.
    static constexpr uint8_t kFirst[] = {0x3B, 0x54, 0x5E, 0x68};
    // Ctrl-F3 gives 0x5E + 3 - 1 = 0x60 with character 0, hence 0x6000.
    return biosKey(static_cast<uint8_t>(kFirst[static_cast<int>(mod)] + n - 1), 0);
}

std::optional<BiosKey> namedKey(std::string_view name, Mod mod) {
    if (auto f = functionKey(name, mod)) return f;
    for (const Named& k : kNamed) {
        if (!equalNoCase(name, k.name)) continue;
        switch (mod) {
        case Mod::None: return k.plain;
        case Mod::Shift: return k.shift;
        case Mod::Ctrl: return k.ctrl;
        case Mod::Alt: return k.alt;
        }
    }
    return std::nullopt;
}

std::optional<BiosKey> asciiKey(char c, Mod mod) {
    // Holds whether char is signed or not: bytes from 0x80 up are either negative or above 0x7E,
    // so the table index below stays within 0..127.
    if (c < 0x20 || c > 0x7E) return std::nullopt;
    // The scan code belongs to the key cap, so it is looked up by the unshifted character: '!'
    // becomes '1' with scan 0x02, and the result is 0x0221.
    const char base = unshifted(c);
    const uint8_t scan = kBaseScan[static_cast<unsigned char>(base)];
    if (scan == 0) return std::nullopt;
    switch (mod) {
    case Mod::None: return biosKey(scan, static_cast<uint8_t>(c));
    case Mod::Shift: return biosKey(scan, static_cast<uint8_t>(shifted(c)));
    case Mod::Ctrl:
        // Ctrl with a letter gives the control character of its place in the alphabet: Ctrl-C is
        // scan 0x2E with 3, or 0x2E03.
        if (base >= 'a' && base <= 'z') return biosKey(scan, static_cast<uint8_t>(base - 'a' + 1));
        switch (base) {
        case '[': return biosKey(scan, 0x1B);
        case ']': return biosKey(scan, 0x1D);
        case '\\': return biosKey(scan, 0x1C);
        case '-': return biosKey(scan, 0x1F);
        // The character is 0 here but the scan code is not, so the result 0x0300 passes the zero
        // test in keyByName.
        case '2': return biosKey(scan, 0x00);
        case '6': return biosKey(scan, 0x1E);
        case ' ': return biosKey(scan, ' ');
        default: return std::nullopt;
        }
    case Mod::Alt:
        // Alt gives the top row codes of its own in place of the scan codes: Alt-3 is 0x78 + 2 =
        // 0x7A, or 0x7A00.
        if (base >= '1' && base <= '9') return biosKey(static_cast<uint8_t>(0x78 + base - '1'), 0);
        if (base == '0') return biosKey(0x81, 0);
        if (base == '-') return biosKey(0x82, 0);
        if (base == '=') return biosKey(0x83, 0);
        if (base == ' ') return biosKey(scan, ' ');
        return biosKey(scan, 0);
    }
    return std::nullopt;
}

}  // namespace

// Codes below 0x20 and 0x7F give nullopt. The others keep their character: 'A' gives 0x1E41, with
// the scan code of the a key.
std::optional<BiosKey> keyForChar(uint8_t c) {
    if (c >= 0x20 && c < 0x7F) return asciiKey(static_cast<char>(c), Mod::None);
    if (c >= 0x80) return biosKey(0, c);  // Alt and the numeric pad
    return std::nullopt;
}

std::optional<BiosKey> keyByName(std::string_view name, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<BiosKey> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    Mod mod = Mod::None;
    std::string_view rest = name;
    static constexpr std::pair<std::string_view, Mod> kPrefixes[] = {
        {"Alt-", Mod::Alt}, {"Ctrl-", Mod::Ctrl}, {"Shift-", Mod::Shift}};
    for (auto [prefix, m] : kPrefixes) {
        // The strict size test keeps a bare "Alt-" from being cut down to an empty name, while
        // "Ctrl--" still means Ctrl with the minus key.
        if (rest.size() > prefix.size() && equalNoCase(rest.substr(0, prefix.size()), prefix)) {
            mod = m;
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    // The first loop stops at one prefix, so a second one still in front, as in Alt-Ctrl-x, is
    // reported here with a message of its own.
    for (auto [prefix, m] : kPrefixes)
        if (rest.size() > prefix.size() && equalNoCase(rest.substr(0, prefix.size()), prefix))
            return fail("unknown key '" + std::string(name) + "' (one of Alt-, Ctrl-, Shift- at most)");

    std::optional<BiosKey> key;
    if (rest.size() == 1) {
        key = asciiKey(rest[0], mod);
    } else if (auto named = namedKey(rest, mod)) {
        key = *named;
    } else if (auto cp = utf8ToCp437(rest); cp && cp->size() == 1 && static_cast<uint8_t>((*cp)[0]) >= 0x80) {
        // Characters from 0x80 up have no key cap that a modifier could act on.
        if (mod != Mod::None) return fail("no key '" + std::string(name) + "' on the keyboard");
        key = keyForChar(static_cast<uint8_t>((*cp)[0]));
    } else {
        return fail("unknown key '" + std::string(name) + "'");
    }
    if (!key || *key == 0) return fail("no key '" + std::string(name) + "' on the keyboard");
    return key;
}

}  // namespace kv::headless
