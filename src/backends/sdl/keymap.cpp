#include "sdl/keymap.h"

#include "machine/cp437.h"

#include <array>

namespace kv::sdl {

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
    SDL_Keycode key;
    BiosKey normal, shift, ctrl, alt;
};

constexpr FixedKey kFixed[] = {
    {SDLK_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},
    {SDLK_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDLK_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDLK_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDLK_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    {SDLK_KP_DIVIDE, 0x352F, 0x352F, 0x9500, 0xA400},
    {SDLK_KP_MULTIPLY, 0x372A, 0x372A, 0x9600, 0x3700},
    {SDLK_KP_MINUS, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {SDLK_KP_PLUS, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {SDLK_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDLK_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
};

// The cursor block; the keypad gives the same codes when Num Lock is off.
struct CursorKey {
    SDL_Keycode key, keypad;
    BiosKey normal, ctrl, alt;
    char digit;
};

constexpr CursorKey kCursor[] = {
    {SDLK_HOME, SDLK_KP_7, 0x4700, 0x7700, 0x9700, '7'},   {SDLK_UP, SDLK_KP_8, 0x4800, 0x8D00, 0x9800, '8'},
    {SDLK_PAGEUP, SDLK_KP_9, 0x4900, 0x8400, 0x9900, '9'}, {SDLK_LEFT, SDLK_KP_4, 0x4B00, 0x7300, 0x9B00, '4'},
    {0, SDLK_KP_5, 0, 0x8F00, 0, '5'},                     {SDLK_RIGHT, SDLK_KP_6, 0x4D00, 0x7400, 0x9D00, '6'},
    {SDLK_END, SDLK_KP_1, 0x4F00, 0x7500, 0x9F00, '1'},    {SDLK_DOWN, SDLK_KP_2, 0x5000, 0x9100, 0xA000, '2'},
    {SDLK_PAGEDOWN, SDLK_KP_3, 0x5100, 0x7600, 0xA100, '3'}, {SDLK_INSERT, SDLK_KP_0, 0x5200, 0x9200, 0xA200, '0'},
    {SDLK_DELETE, SDLK_KP_PERIOD, 0x5300, 0x9300, 0xA300, '.'},
};

std::optional<BiosKey> some(BiosKey k) { return k ? std::optional<BiosKey>(k) : std::nullopt; }

std::optional<BiosKey> letter(char lower, bool shift, bool ctrl, bool alt, bool caps) {
    const int i = lower - 'a';
    const uint8_t scan = kLetterScan[i];
    if (alt) return biosKey(scan, 0);
    if (ctrl) return biosKey(scan, static_cast<uint8_t>(i + 1));
    return biosKey(scan, static_cast<uint8_t>(shift != caps ? lower - 'a' + 'A' : lower));
}

std::optional<BiosKey> functionKey(int n, bool shift, bool ctrl, bool alt) {
    // F1..F10: 3B..44 plain, 54..5D shifted, 5E..67 with Ctrl, 68..71 with Alt.
    const int base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
    return biosKey(static_cast<uint8_t>(base + n), 0);
}

}  // namespace

std::optional<BiosKey> translateKey(SDL_Keycode key, uint16_t mod) {
    const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    if (key >= 'a' && key <= 'z') return letter(static_cast<char>(key), shift, ctrl, alt, mod & KMOD_CAPS);
    if (key >= SDLK_F1 && key <= SDLK_F10) return functionKey(key - SDLK_F1, shift, ctrl, alt);
    for (const TypingKey& t : kTyping) {
        if (key != t.normal) continue;
        if (alt) return some(t.alt);
        if (ctrl) return some(t.ctrl);
        return biosKey(t.scan, static_cast<uint8_t>(shift ? t.shifted : t.normal));
    }
    for (const FixedKey& f : kFixed) {
        if (key != f.key) continue;
        return some(alt ? f.alt : ctrl ? f.ctrl : shift ? f.shift : f.normal);
    }
    for (const CursorKey& c : kCursor) {
        const bool keypad = key == c.keypad;
        if (key != c.key && !keypad) continue;
        if (alt) return keypad ? std::nullopt : some(c.alt);  // Alt on the keypad enters character codes
        if (ctrl) return some(c.ctrl);
        if (keypad && shift != static_cast<bool>(mod & KMOD_NUM))
            return biosKey(static_cast<uint8_t>(c.normal ? c.normal >> 8 : 0x4C), static_cast<uint8_t>(c.digit));
        return some(c.normal);
    }
    return std::nullopt;
}

uint8_t physicalScan(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return kLetterScan[sc - SDL_SCANCODE_A];
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return static_cast<uint8_t>(0x02 + (sc - SDL_SCANCODE_1));
    switch (sc) {
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return 0x2B;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    default: return 0;
    }
}

bool typesText(SDL_Keycode key, uint16_t mod) {
    if (mod & (KMOD_CTRL | KMOD_ALT)) return false;
    // Printable keycodes are the character the key types unshifted; keypad
    // and other special keys carry the scancode mask.
    return (key >= 0x20 && key < 0x7F) || (key >= 0xA0 && !(key & SDLK_SCANCODE_MASK));
}

std::optional<uint8_t> cp437FromUnicode(char32_t cp) {
    // Typed text never stands for the control-code glyphs below the space.
    if (cp < 0x20) return std::nullopt;
    return unicodeToCp437(cp);
}

}  // namespace kv::sdl
