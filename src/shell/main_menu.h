// The text-mode main menu with its Filing submenu, and the information
// screen drawn behind it before every run of the menu.
#pragma once

#include <cstdint>

#include "crt/menu.h"

namespace kv {

// The hot key of "Load File": Alt-L, as a menu key code (scan code + 128).
inline constexpr uint8_t kLoadFileHotKey = 166;

// Gives the menu toolkit the program's settings and builds the two menus;
// called once at start-up.
void defineMenus();
// The top-level menu defineMenus built, for runMenu.
const kv::crt::Menu& mainMenu();
// The title row, and the screen size, capacities and current map size on rows 23 to 25.
void showInfoScreen();

}  // namespace kv
