// Nested pull-down menus on the text screen. A menu is a framed column of
// items under a title; an item may open a submenu, which pops up to the
// right of its parent, and so on to any depth. The chosen item's code goes
// to a despatch operation the program installs, and the action byte it
// sets back tells the toolkit whether to stay, step back or finish.
//
// Keys are one-byte program codes: a plain key is its character, an
// extended key its scan code + 128 (Up 200, Alt-X 173). They come from a
// settable key source and pass through a settable key hook, so that the
// program can read them through its own reader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crt/screen.h"

namespace kv::crt {

// The key codes the menus answer to.
namespace menu_key {
inline constexpr uint8_t Enter = 13, Esc = 27;
inline constexpr uint8_t Home = 199, Up = 200, Left = 203, Right = 205, End = 207, Down = 208;
}  // namespace menu_key

struct Menu;

struct MenuItem {
    std::string text;     // shown exactly as given, padded to the menu's width
    bool selectable = true;
    uint8_t hotKey = 0;   // a key code; 0 = none. Plain letters match in either case.
    uint16_t code = 0;    // handed to the despatch when the item is chosen
    std::shared_ptr<const Menu> submenu;  // chosen, the item opens this instead of despatching
};

struct Menu {
    std::string title;    // centred on the top frame line
    std::vector<MenuItem> items;
};

// Items without naming every field: one that can be chosen, and a line that cannot.
MenuItem menuItem(std::string text, uint8_t hotKey, uint16_t code, std::shared_ptr<const Menu> submenu = nullptr);
MenuItem menuLabel(std::string text, uint16_t code);

struct MenuSettings {
    int col = 1, row = 1;  // top-left corner of the top-level menu's frame
    uint8_t frameAttr = attr(Black, LightGray);        // frame, title and the inside of the box
    uint8_t itemAttr = attr(Black, LightGray);         // selectable items
    uint8_t unselectableAttr = attr(Blue, LightGray);
    uint8_t highlightAttr = attr(White, Black);
    BoxStyle style = BoxStyle::Single;
    // A submenu's frame starts this many columns right of its parent's left
    // edge, on the row below the item that opened it, so that item stays in view.
    int submenuOffset = 5;
    bool escapeIgnoredAtTop = false;  // true: the top-level menu cannot be left with Escape
};

// What the despatch asks for next, in its action byte. The toolkit sets it
// to MenuStay before each call; a value it does not know counts as MenuStay.
enum MenuAction : uint8_t {
    MenuStay = 0,     // stay where it was; every open menu is drawn again
    MenuBack = 1,     // close the innermost submenu (at the top level: stay)
    MenuTop = 2,      // close every submenu, back to the top-level menu
    MenuRestart = 3,  // close everything and open the top-level menu afresh
    MenuFinish = 4,   // close every open menu and return from runMenu
};

using MenuKeySource = std::function<uint8_t()>;
using MenuKeyHook = std::function<void(uint8_t& key)>;
using MenuDespatch = std::function<void(uint16_t code, uint8_t& action)>;

// The toolkit's default key source: readKey() as one code, an extended key
// as its scan code + 128 (scan codes 128..140, the F11/F12 and Ctrl/Alt
// arrow group, as scan code + 6). Extended keys without a code are skipped.
uint8_t readKeyCode();

void setMenuSettings(const MenuSettings& settings);
const MenuSettings& menuSettings();
void setMenuKeySource(MenuKeySource source);  // empty: readKeyCode
// Sees every key the menus read and may change it; a key it turns into 0 is ignored.
void setMenuKeyHook(MenuKeyHook hook);        // empty: none
void setMenuDespatch(MenuDespatch despatch);  // empty: choosing an item does nothing

enum class MenuExit : uint8_t {
    Finished,  // a despatch set MenuFinish
    Escaped,   // Escape at the top level, when it is not ignored
    NoRoom,    // the heap had no room to save the screen under the top-level menu
};

// Shows `menu` at the settings' position with the highlight on its first
// selectable item and reads keys until a despatch finishes the run (or
// Escape leaves the top level). Every menu saves what lies under it in a
// DOS heap block and puts it back exactly when it closes; a submenu with no
// room to save does not open. The menus must not change during the run.
//
// Keys: Up and Down move the highlight over selectable items, wrapping
// round; Home and End go to the first and last of them; Enter chooses;
// Right opens the highlighted item's submenu; Escape and Left close a
// submenu; a hot key of the innermost open menu highlights its item and
// chooses it. Other keys are ignored.
MenuExit runMenu(const Menu& menu);

// Back to the start-up state: default settings, key source, no hook, no despatch.
void resetMenus();

}  // namespace kv::crt
