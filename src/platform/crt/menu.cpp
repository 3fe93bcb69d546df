/*
 * Runs pop-up menus as a stack of boxes, the last one being the one that takes keys. A key passes
 * from the key source through the hook to MenuRun::handle, which moves the highlight, opens or
 * closes a box, or has the chosen item's code sent to the despatch; the action that comes back
 * decides how the run goes on. An empty optional means carry on, and a MenuExit ends the run.
 * Every open box holds a copy of the screen it covers, so boxes must close in reverse order of
 * opening. Settings and callbacks are shared by all menus through one static Toolkit.
 */
#include "crt/menu.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "crt/console.h"
#include "crt/windows.h"

namespace kv::crt {

namespace {

struct Toolkit {
    MenuSettings settings;
    MenuKeySource keySource;
    MenuKeyHook keyHook;
    MenuDespatch despatch;
};

Toolkit& toolkit() {
    static Toolkit t;
    return t;
}

// One menu on the screen: where its box is, what lay under it, and which item is lit.
struct OpenMenu {
    // Points at the caller's menu, which must stay alive and unmoved while the box is open.
    const Menu* menu = nullptr;
    int x1 = 1, y1 = 1, x2 = 1, y2 = 1;
    ScreenCopy under;
    // An index into the menu's items; empty when none of them is selectable.
    std::optional<size_t> highlight;
};

int menuWidth(const Menu& menu) {
    size_t width = menu.title.size();
    for (const MenuItem& item : menu.items) width = std::max(width, item.text.size());
    return static_cast<int>(width);
}

// Keeps a box of the given size on the screen, moving it left or up when it would run off.
int fitted(int start, int size, int limit) { return std::max(1, std::min(start, limit - size + 1)); }

std::optional<size_t> firstSelectable(const Menu& menu) {
    for (size_t i = 0; i < menu.items.size(); ++i)
        if (menu.items[i].selectable) return i;
    return std::nullopt;
}

std::optional<size_t> lastSelectable(const Menu& menu) {
    // The test comes before the decrement, so the body sees size - 1 down to 0, and an empty menu
    // is never entered although size_t cannot go negative.
    for (size_t i = menu.items.size(); i-- > 0;)
        if (menu.items[i].selectable) return i;
    return std::nullopt;
}

// The next selectable item from `from` in direction `step` (+1 or -1), wrapping round.
std::optional<size_t> stepSelectable(const Menu& menu, std::optional<size_t> from, int step) {
    if (!from) return firstSelectable(menu);
    const size_t n = menu.items.size();
    size_t i = *from;
    // The n-th step lands on the start again, so a sole selectable item is returned itself and
    // moveHighlight then draws nothing.
    for (size_t tries = 0; tries < n; ++tries) {
        // Adding n before subtracting keeps the unsigned value from wrapping below zero: with n =
        // 5, going up from 0 gives (0 + 5 - 1) % 5 = 4.
        i = step > 0 ? (i + 1) % n : (i + n - 1) % n;
        if (menu.items[i].selectable) return i;
    }
    return from;
}

bool hotKeyMatches(uint8_t hotKey, uint8_t key) {
    // A hot key of 0 stands for none, as menuLabel sets it.
    if (hotKey == 0) return false;
    // Plain letters match in either case; digits, signs and codes from 128 up, such as those of
    // function keys, must match exactly.
    if (hotKey < 128 && std::isalpha(hotKey)) return std::toupper(hotKey) == std::toupper(key);
    return hotKey == key;
}

std::optional<size_t> itemForHotKey(const Menu& menu, uint8_t key) {
    // When two items share a hot key, the first selectable one wins.
    for (size_t i = 0; i < menu.items.size(); ++i)
        if (menu.items[i].selectable && hotKeyMatches(menu.items[i].hotKey, key)) return i;
    return std::nullopt;
}

void drawItem(const OpenMenu& m, size_t index) {
    const MenuSettings& s = toolkit().settings;
    const MenuItem& item = m.menu->items[index];
    const uint8_t attribute = m.highlight == index ? s.highlightAttr
                              : item.selectable    ? s.itemAttr
                                                   : s.unselectableAttr;
    std::string text = item.text;
    // Pads to the inner width, so the highlight bar spans the whole box. That width equals
    // menuWidth, so the longest text is not cut.
    text.resize(static_cast<size_t>(m.x2 - m.x1 - 1), ' ');
    writeAt(m.x1 + 1, m.y1 + 1 + static_cast<int>(index), attribute, text);
}

void drawMenu(const OpenMenu& m) {
    const MenuSettings& s = toolkit().settings;
    drawBox(m.x1, m.y1, m.x2, m.y2, s.frameAttr, s.style);
    writeCentred(m.y1, m.x1 + 1, m.x2 - 1, s.frameAttr, m.menu->title);
    for (size_t i = 0; i < m.menu->items.size(); ++i) drawItem(m, i);
}

// Saves what the box will cover and draws the menu; nullopt when the heap has no room.
std::optional<OpenMenu> openMenu(const Menu& menu, int col, int row) {
    const MenuSettings& s = toolkit().settings;
    OpenMenu m;
    m.menu = &menu;
    const int cols = menuWidth(menu) + 2;
    const int rows = static_cast<int>(menu.items.size()) + 2;
    // Twenty columns asked for at column 70 of an 80-column screen start at 61 and end at 80.
    m.x1 = fitted(col, cols, kScreenCols);
    m.y1 = fitted(row, rows, kScreenRows);
    m.x2 = m.x1 + cols - 1;
    m.y2 = m.y1 + rows - 1;
    const Rect covered = boxExtent(m.x1, m.y1, m.x2, m.y2, s.style);
    // The copy has to be taken before drawMenu, or closing the menu would put the box itself back.
    m.under = ScreenCopy::take(covered.x1, covered.y1, covered.x2, covered.y2);
    if (!m.under) return std::nullopt;
    m.highlight = firstSelectable(menu);
    drawMenu(m);
    return m;
}

// Needs at least one open box. Only the topmost may be restored, because the copies of later boxes
// contain parts of earlier ones.
void closeMenu(std::vector<OpenMenu>& open) {
    open.back().under.restore();
    open.pop_back();
}

void closeAll(std::vector<OpenMenu>& open) {
    while (!open.empty()) closeMenu(open);
}

uint8_t nextKey() {
    const Toolkit& t = toolkit();
    for (;;) {
        uint8_t key = t.keySource ? t.keySource() : readKeyCode();
        // The hook runs before the zero test, so it is called for a key of 0 too; such a key is
        // then dropped and the next one read.
        if (t.keyHook) t.keyHook(key);
        if (key != 0) return key;
    }
}

class MenuRun {
public:
    explicit MenuRun(const Menu& top) : top_(top) {}

    MenuExit run() {
        if (!openTop()) return MenuExit::NoRoom;
        for (;;) {
            if (const auto exit = handle(nextKey())) {
                // After a restart that found no room the stack is already empty, and this does
                // nothing.
                closeAll(open_);
                return *exit;
            }
        }
    }

private:
    bool openTop() {
        // Position and style are read at each opening, so a restart takes up settings changed in
        // the meantime.
        const MenuSettings& s = toolkit().settings;
        auto m = openMenu(top_, s.col, s.row);
        if (!m) return false;
        open_.push_back(std::move(*m));
        return true;
    }

    OpenMenu& current() { return open_.back(); }

    void moveHighlight(std::optional<size_t> to) {
        OpenMenu& m = current();
        if (!to || to == m.highlight) return;
        const auto from = m.highlight;
        // Must be set before the two redraws, since drawItem picks its colour from m.highlight;
        // only the old and the new row are drawn again.
        m.highlight = to;
        if (from) drawItem(m, *from);
        drawItem(m, *to);
    }

    void openSubmenu(const Menu& sub) {
        const OpenMenu& parent = current();
        const int col = parent.x1 + toolkit().settings.submenuOffset;
        // The submenu's top edge goes one row below the chosen item: with y1 = 3 and highlight 2
        // the item is on row 6 and the submenu starts at 7, unless it has to move up to fit.
        const int row = parent.y1 + 2 + static_cast<int>(*parent.highlight);
        // Without room the parent simply stays current. The push may reallocate the vector, so the
        // parent reference must not be used after it.
        if (auto m = openMenu(sub, col, row)) open_.push_back(std::move(*m));
    }

    // The highlighted item is chosen: a submenu opens, anything else goes to the despatch.
    std::optional<MenuExit> choose() {
        const OpenMenu& m = current();
        if (!m.highlight) return std::nullopt;
        const MenuItem& item = m.menu->items[*m.highlight];
        if (item.submenu) {
            openSubmenu(*item.submenu);
            return std::nullopt;
        }
        // Without a despatch, or with one that leaves the action alone, MenuStay reaches follow,
        // which only redraws the boxes.
        uint8_t action = MenuStay;
        if (const auto& despatch = toolkit().despatch) despatch(item.code, action);
        return follow(action);
    }

    std::optional<MenuExit> follow(uint8_t action) {
        switch (action) {
            case MenuFinish:
                return MenuExit::Finished;
            case MenuRestart:
                // Closing everything first brings back the screen beneath, which openTop then
                // copies anew; it also draws the menu, so the redraw below is skipped.
                closeAll(open_);
                if (!openTop()) return MenuExit::NoRoom;
                return std::nullopt;
            case MenuTop:
                while (open_.size() > 1) closeMenu(open_);
                break;
            case MenuBack:
                if (open_.size() > 1) closeMenu(open_);
                break;
            default:
                break;
        }
        // The despatch may have drawn over the menus; put them back on top.
        for (const OpenMenu& m : open_) drawMenu(m);
        return std::nullopt;
    }

    std::optional<MenuExit> handle(uint8_t key) {
        // Refers to the menu itself and not to the stack entry, so it stays valid when boxes are
        // opened or closed below.
        const Menu& menu = *current().menu;
        switch (key) {
            case menu_key::Up:
                moveHighlight(stepSelectable(menu, current().highlight, -1));
                return std::nullopt;
            case menu_key::Down:
                moveHighlight(stepSelectable(menu, current().highlight, +1));
                return std::nullopt;
            case menu_key::Home:
                moveHighlight(firstSelectable(menu));
                return std::nullopt;
            case menu_key::End:
                moveHighlight(lastSelectable(menu));
                return std::nullopt;
            case menu_key::Enter:
                return choose();
            case menu_key::Right:
                // Right opens a submenu but never sends an item's code to the despatch; that takes
                // Enter or a hot key.
                if (current().highlight && menu.items[*current().highlight].submenu) return choose();
                return std::nullopt;
            case menu_key::Left:
                if (open_.size() > 1) closeMenu(open_);
                return std::nullopt;
            case menu_key::Esc:
                if (open_.size() > 1) {
                    closeMenu(open_);
                    return std::nullopt;
                }
                if (toolkit().settings.escapeIgnoredAtTop) return std::nullopt;
                return MenuExit::Escaped;
            default:
                break;
        }
        // Hot keys are tried last, so one with the same code as a navigation key above is never
        // reached.
        if (const auto hit = itemForHotKey(menu, key)) {
            moveHighlight(hit);
            return choose();
        }
        return std::nullopt;
    }

    const Menu& top_;
    std::vector<OpenMenu> open_;
};

// Extended scan codes that have a key code, as the program's reader gives them.
std::optional<uint8_t> extendedCode(uint8_t scan) {
    const bool plus128 = scan == 15 || (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
                         (scan >= 44 && scan <= 50) || (scan >= 59 && scan <= 68) ||
                         (scan >= 71 && scan <= 73) || scan == 75 || scan == 77 ||
                         (scan >= 79 && scan <= 127);
    // Moves the scan code into the upper half of the byte: cursor up, 72, becomes 200.
    if (plus128) return static_cast<uint8_t>(scan + 128);
    // Adding 128 here would overflow the byte, so these go up by 6: 133 becomes 139.
    if (scan >= 128 && scan <= 140) return static_cast<uint8_t>(scan + 6);
    return std::nullopt;
}

}  // namespace

MenuItem menuItem(std::string text, uint8_t hotKey, uint16_t code, std::shared_ptr<const Menu> submenu) {
    return MenuItem{std::move(text), true, hotKey, code, std::move(submenu)};
}

// Not selectable and without a hot key, so neither the highlight nor a key can reach it.
MenuItem menuLabel(std::string text, uint16_t code) { return MenuItem{std::move(text), false, 0, code, nullptr}; }

uint8_t readKeyCode() {
    for (;;) {
        const auto ch = static_cast<uint8_t>(readKey());
        if (ch != 0) return ch;
        // The second readKey returns the scan code held back by the first. An extended key without
        // a code, such as scan 76, is dropped and the wait goes on, so the result is never 0.
        if (const auto code = extendedCode(static_cast<uint8_t>(readKey()))) return *code;
    }
}

void setMenuSettings(const MenuSettings& settings) { toolkit().settings = settings; }
// Returns the live settings, so a later setMenuSettings shows through the reference.
const MenuSettings& menuSettings() { return toolkit().settings; }
void setMenuKeySource(MenuKeySource source) { toolkit().keySource = std::move(source); }
void setMenuKeyHook(MenuKeyHook hook) { toolkit().keyHook = std::move(hook); }
void setMenuDespatch(MenuDespatch despatch) { toolkit().despatch = std::move(despatch); }

// Returns only once the run has ended, with its boxes closed. The menu is held by reference
// throughout, also while the despatch runs.
MenuExit runMenu(const Menu& menu) { return MenuRun(menu).run(); }

// Also empties the callbacks, so keys come from readKeyCode again.
void resetMenus() { toolkit() = Toolkit{}; }

}  // namespace kv::crt
