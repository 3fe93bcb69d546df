/*
 * Turns SDL key codes, scancodes and code points into BIOS keys, scan codes and code page 437
 * characters, without keeping any state. On a key press the window first asks `typesText`. If it
 * says no, `translateKey` gives the finished key; if yes, only the scan code is kept, from
 * `translateKey` or else `physicalScan`, and joined later to the character `cp437FromUnicode`
 * finds for the text input.
 */
#include "sdl/keymap.h"

#include "common/host_keys.h"
#include "machine/cp437.h"

namespace kv::sdl {

namespace {

// The window's keys outside the typing block, in the shared table's terms.
struct NamedKey {
    SDL_Keycode sdl;
    HostKey key;
};

// Searched from the top by `translateKey`. Escape, Backspace, Tab and Enter have key codes below
// 0x20 and Delete is 0x7F, so they miss the printable range and must be listed here.
constexpr NamedKey kNamed[] = {
    {SDLK_ESCAPE, HostKey::Escape},       {SDLK_BACKSPACE, HostKey::Backspace},
    {SDLK_TAB, HostKey::Tab},             {SDLK_RETURN, HostKey::Enter},
    {SDLK_F1, HostKey::F1},               {SDLK_F2, HostKey::F2},
    {SDLK_F3, HostKey::F3},               {SDLK_F4, HostKey::F4},
    {SDLK_F5, HostKey::F5},               {SDLK_F6, HostKey::F6},
    {SDLK_F7, HostKey::F7},               {SDLK_F8, HostKey::F8},
    {SDLK_F9, HostKey::F9},               {SDLK_F10, HostKey::F10},
    {SDLK_F11, HostKey::F11},             {SDLK_F12, HostKey::F12},
    {SDLK_HOME, HostKey::Home},           {SDLK_UP, HostKey::Up},
    {SDLK_PAGEUP, HostKey::PageUp},       {SDLK_LEFT, HostKey::Left},
    {SDLK_RIGHT, HostKey::Right},         {SDLK_END, HostKey::End},
    {SDLK_DOWN, HostKey::Down},           {SDLK_PAGEDOWN, HostKey::PageDown},
    {SDLK_INSERT, HostKey::Insert},       {SDLK_DELETE, HostKey::Delete},
    {SDLK_KP_ENTER, HostKey::KeypadEnter}, {SDLK_KP_DIVIDE, HostKey::KeypadDivide},
    {SDLK_KP_MULTIPLY, HostKey::KeypadMultiply}, {SDLK_KP_MINUS, HostKey::KeypadMinus},
    {SDLK_KP_PLUS, HostKey::KeypadPlus},  {SDLK_KP_0, HostKey::Keypad0},
    {SDLK_KP_1, HostKey::Keypad1},        {SDLK_KP_2, HostKey::Keypad2},
    {SDLK_KP_3, HostKey::Keypad3},        {SDLK_KP_4, HostKey::Keypad4},
    {SDLK_KP_5, HostKey::Keypad5},        {SDLK_KP_6, HostKey::Keypad6},
    {SDLK_KP_7, HostKey::Keypad7},        {SDLK_KP_8, HostKey::Keypad8},
    {SDLK_KP_9, HostKey::Keypad9},        {SDLK_KP_PERIOD, HostKey::KeypadPeriod},
};

}  // namespace

std::optional<BiosKey> translateKey(SDL_Keycode key, uint16_t mod) {
    const KeyModifiers m{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
                         (mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0};
    // The typing block's key codes are the characters they type unshifted.
    if (key >= 0x20 && key < 0x7F) return typingKeyToBios(static_cast<char>(key), m);
    for (const NamedKey& n : kNamed)
        if (key == n.sdl) return hostKeyToBios(n.key, m);
    // A letter such as é (0xE9) is in neither range nor table and ends here; the caller then falls
    // back on the key's place.
    return std::nullopt;
}

// Goes by position, not by layout: each place is named by the US character on it, whose scan code
// the shared table knows.
uint8_t physicalScan(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return typingKeyScan(static_cast<char>('a' + (sc - SDL_SCANCODE_A)));
    // SDL numbers this row 1 to 9, then 0, as the PC does, so one offset serves: 1 gives 0x02, 0
    // gives 0x0B.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return static_cast<uint8_t>(0x02 + (sc - SDL_SCANCODE_1));
    switch (sc) {
    case SDL_SCANCODE_MINUS: return typingKeyScan('-');
    case SDL_SCANCODE_EQUALS: return typingKeyScan('=');
    case SDL_SCANCODE_LEFTBRACKET: return typingKeyScan('[');
    case SDL_SCANCODE_RIGHTBRACKET: return typingKeyScan(']');
    case SDL_SCANCODE_SEMICOLON: return typingKeyScan(';');
    case SDL_SCANCODE_APOSTROPHE: return typingKeyScan('\'');
    case SDL_SCANCODE_GRAVE: return typingKeyScan('`');
    case SDL_SCANCODE_BACKSLASH:
    // The extra key of non-US boards shares the backslash's scan code.
    case SDL_SCANCODE_NONUSHASH: return typingKeyScan('\\');
    case SDL_SCANCODE_COMMA: return typingKeyScan(',');
    case SDL_SCANCODE_PERIOD: return typingKeyScan('.');
    case SDL_SCANCODE_SLASH: return typingKeyScan('/');
    case SDL_SCANCODE_SPACE: return typingKeyScan(' ');
    // The key beside the left Shift on ISO boards has no US character to look up, so its code is
    // given directly.
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    default: return 0;
    }
}

bool typesText(SDL_Keycode key, uint16_t mod) {
    // Ctrl and Alt combinations need a BIOS code, not a character, so they go through
    // `translateKey`.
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
