/*
 * Runs the text menus on a bare machine with scripted keys and checks what they draw, which item
 * codes they report, and that they give back the screen and the heap. The fixture feeds keys
 * through the key source and saves a copy of the screen at each request, while its despatch
 * callback records the chosen code and answers with an action. Tests therefore compare saved
 * screens by key position and codes by order. Menu settings, callbacks, machine and heap are
 * global, so every test starts by resetting them. Parameterised suites cover navigation, hot keys,
 * submenus and the despatch's actions.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "crt/crt.h"
#include "crt/menu.h"
#include "dos/heap.h"
#include "machine/machine.h"

namespace kv::crt::test {
namespace {

namespace k = menu_key;
// One-byte codes of extended keys: the BIOS scan code plus 128. Alt-F has scan code 0x21 (33),
// giving 161; the default key source test at the end depends on this.
inline constexpr uint8_t AltL = 166, AltF = 161, AltD = 160, AltX = 173, AltK = 165, AltP = 153;

// As wide as the longest item text of their menus, 24 and 27 columns, so the separators do not
// widen the box.
const std::string kMainBlank(24, ' ');
const std::string kFilingBlank(27, ' ');

// The program's own two menus.
std::shared_ptr<const Menu> filingMenu() {
    // Shared, because a parent item holds its submenu by pointer. Alt-F stands for item 105 here
    // but opens this menu from the main one, so the meaning of a hot key depends on which menu is
    // on top.
    return std::make_shared<const Menu>(Menu{
        "Filing Menu",
        {
            menuLabel(kFilingBlank, 999),
            menuItem("Load Keyfile          Alt K", AltK, 101),
            menuItem("Load Fillpatterns     Alt P", AltP, 103),
            menuItem("Load Foregrounds      Alt F", AltF, 105),
            menuLabel(kFilingBlank, 999),
        }});
}

// The selectable codes from top to bottom are 1, 10, 5 and 99, which the navigation cases count
// through. Code 10 belongs to the item with the submenu: choosing it opens the submenu and reports
// nothing to the despatch.
Menu mainMenu() {
    return Menu{"Main Menu",
                {
                    menuLabel(kMainBlank, 999),
                    menuItem("Load File         Alt L", AltL, 1),
                    menuItem("Filing            Alt F", AltF, 10, filingMenu()),
                    menuItem("Draw Map          Alt D", AltD, 5),
                    menuLabel(kMainBlank, 999),
                    menuItem("Exit System       Alt X ", AltX, 99),
                    menuLabel(kMainBlank, 999),
                }};
}

// The colours come out as 0x70 for the frame and items, 0x71 for labels and 0x0F for the
// highlight, the values the layout tests look for. Column 20, row 5 and offset 5 fix the
// coordinates they expect.
MenuSettings programSettings() {
    MenuSettings s;
    s.col = 20;
    s.row = 5;
    s.frameAttr = attr(Black, LightGray);
    s.itemAttr = attr(Black, LightGray);
    s.unselectableAttr = attr(Blue, LightGray);
    s.highlightAttr = attr(White, Black);
    s.style = BoxStyle::Single;
    s.submenuOffset = 5;
    s.escapeIgnoredAtTop = true;
    return s;
}

using Screen = std::array<TextCell, kScreenCols * kScreenRows>;

// Runs menus on scripted keys. The screen is kept as it stood before each
// key was read, so a test can look at any moment of the run. A run that
// asks for more keys than the script has is a failure, and is cut short.
class MenuTest : public ::testing::Test {
protected:
    // Thrown out of the key source to break off a menu that would otherwise go on waiting for a
    // key.
    struct OutOfKeys {};

    // The callbacks capture `this`, so they must not be called once the fixture is gone. The heap
    // gets ample room, and tests about a shortage reset it to a smaller size themselves.
    void SetUp() override {
        installMachine(makeBareMachine());
        resetCrt();
        resetMenus();
        dos::heap().reset(1'000'000);
        setMenuSettings(programSettings());
        setMenuKeySource([this] {
            // Saved before the key is handed over, so seen_[i] shows the screen before key i acts
            // and seen_[i + 1] shows its effect. It also comes before the check for an empty
            // script, so a run that asks for too many keys leaves one extra screen.
            seen_.push_back(machine().video.text);
            if (script_.empty()) throw OutOfKeys{};
            const uint8_t key = script_.front();
            script_.pop_front();
            return key;
        });
        setMenuDespatch([this](uint16_t code, uint8_t& action) {
            codes_.push_back(code);
            // With no answer queued the run finishes at the first choice, which is why most
            // scripts end with the key that chooses an item.
            action = actions_.empty() ? uint8_t{MenuFinish} : actions_.front();
            if (!actions_.empty()) actions_.pop_front();
        });
    }
    void TearDown() override {
        resetMenus();
        resetCrt();
    }

    // Replaces the script but leaves `codes_` and `seen_` alone, so a second run in the same test
    // adds to them.
    MenuExit run(const Menu& menu, std::vector<uint8_t> keys) {
        script_.assign(keys.begin(), keys.end());
        try {
            return runMenu(menu);
        } catch (const OutOfKeys&) {
            // The failure is recorded here because the returned value alone could pass: NoRoom is
            // just what the test for a full heap expects.
            ADD_FAILURE() << "the menu asked for more keys than the script has";
            return MenuExit::NoRoom;
        }
    }

    // Gives neighbouring cells different characters and attributes, so a background restored one
    // cell off is noticed. Cell 1,1 gets '!' + 8, which is ')', with attribute 4. The loops count
    // from 1 and `cell` from 0.
    static void paintPattern() {
        for (int row = 1; row <= kScreenRows; ++row)
            for (int col = 1; col <= kScreenCols; ++col)
                machine().video.cell(col - 1, row - 1) =
                    TextCell{static_cast<uint8_t>('!' + (col * 7 + row) % 90), static_cast<uint8_t>(col + row * 3)};
    }
    // Columns and rows count from 1, as in the menu settings. On 80 columns, column 20 of row 5 is
    // index 4 * 80 + 19 = 339.
    static const TextCell& at(const Screen& s, int col, int row) {
        return s[static_cast<size_t>((row - 1) * kScreenCols + col - 1)];
    }
    static std::string text(const Screen& s, int col, int row, int count) {
        std::string out;
        for (int c = col; c < col + count; ++c) out += static_cast<char>(at(s, c, row).ch);
        return out;
    }
    // The first cell ("col,row") where the two screens differ, or "".
    static std::string firstDifference(const Screen& a, const Screen& b) {
        // Character and attribute both count, so a highlight left behind is a difference even
        // where the text is the same.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].ch != b[i].ch || a[i].attr != b[i].attr)
                return std::to_string(i % kScreenCols + 1) + "," + std::to_string(i / kScreenCols + 1);
        return "";
    }

    std::deque<uint8_t> script_;
    std::deque<uint8_t> actions_;  // what the despatch answers, MenuFinish once they run out
    // Item codes in the order the despatch received them.
    std::vector<uint16_t> codes_;
    // One screen for each key asked for, in order.
    std::vector<Screen> seen_;
};

// The frame of the box (x1, y1)-(x2, y2) in single lines and `attribute`.
void expectFrame(const Screen& s, int x1, int y1, int x2, int y2, uint8_t attribute) {
    const struct {
        int col, row;
        uint8_t ch;
    } corners[] = {{x1, y1, 0xDA}, {x2, y1, 0xBF}, {x1, y2, 0xC0}, {x2, y2, 0xD9},
                   {x1, y1 + 1, 0xB3}, {x2, y2 - 1, 0xB3}, {x1 + 1, y2, 0xC4}};
    for (const auto& c : corners) {
        const TextCell& cell = s[static_cast<size_t>((c.row - 1) * kScreenCols + c.col - 1)];
        EXPECT_EQ(cell.ch, c.ch) << c.col << "," << c.row;
        EXPECT_EQ(cell.attr, attribute) << c.col << "," << c.row;
    }
}

// The 24 item columns and two frame columns make 20..45, and the seven items with two frame rows
// make 5..13. The nine letters of the title leave (24 - 9) / 2 = 7 line cells on the left, so it
// starts at 21 + 7 = 28.
TEST_F(MenuTest, TopMenuLayout) {
    paintPattern();
    const Screen before = machine().video.text;
    run(mainMenu(), {AltX});
    ASSERT_FALSE(seen_.empty());
    const Screen& s = seen_[0];

    // 24 columns of items inside a frame from column 20, 7 items inside rows 5..13.
    expectFrame(s, 20, 5, 45, 13, 0x70);
    EXPECT_EQ(text(s, 28, 5, 9), "Main Menu") << "centred on the top line";
    // The line runs right up to the title on both sides, with no blank between.
    EXPECT_EQ(at(s, 27, 5).ch, 0xC4);
    EXPECT_EQ(at(s, 37, 5).ch, 0xC4);

    const struct {
        int row;
        std::string text;
        uint8_t attribute;
    } rows[] = {
        {6, kMainBlank, 0x71},
        {7, "Load File         Alt L ", 0x0F},  // highlighted: the first selectable item
        {8, "Filing            Alt F ", 0x70},
        {9, "Draw Map          Alt D ", 0x70},
        {10, kMainBlank, 0x71},
        {11, "Exit System       Alt X ", 0x70},
        {12, kMainBlank, 0x71},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(text(s, 21, r.row, 24), r.text) << "row " << r.row;
        // An ASSERT, so that a wrongly coloured row gives one message instead of 24.
        for (int col = 21; col <= 44; ++col) ASSERT_EQ(at(s, col, r.row).attr, r.attribute) << col << "," << r.row;
    }

    // Nothing outside the box was touched.
    const std::pair<int, int> outside[] = {{19, 5}, {46, 5}, {20, 4}, {45, 14}, {46, 13}};
    for (const auto& [col, row] : outside)
        EXPECT_EQ(at(s, col, row).attr, at(before, col, row).attr) << col << "," << row;
}

// "Filing" is the third row inside a box starting at row 5, so it stands on row 8 and the submenu
// opens on row 9, at column 20 + 5 = 25. Its 27 item columns and five items take the frame to
// column 53 and row 15.
TEST_F(MenuTest, SubmenuOpensBelowItsItemAndOffsetToTheRight) {
    run(mainMenu(), {AltF, AltK});
    ASSERT_EQ(seen_.size(), 2u);
    const Screen& s = seen_[1];

    // The parent stays, its "Filing" row still lit and in view above the submenu.
    EXPECT_EQ(at(s, 20, 5).ch, 0xDA);
    EXPECT_EQ(at(s, 45, 5).ch, 0xBF);
    // Alt-F moved the highlight here from "Load File" before the submenu opened.
    EXPECT_EQ(at(s, 21, 8).attr, 0x0F);
    EXPECT_EQ(text(s, 21, 8, 6), "Filing");

    expectFrame(s, 25, 9, 53, 15, 0x70);
    EXPECT_EQ(text(s, 34, 9, 11), "Filing Menu");
    EXPECT_EQ(text(s, 26, 11, 27), "Load Keyfile          Alt K");
    EXPECT_EQ(at(s, 26, 10).attr, 0x71);
    EXPECT_EQ(at(s, 52, 11).attr, 0x0F);
    EXPECT_EQ(at(s, 26, 12).attr, 0x70);
    EXPECT_EQ(codes_, (std::vector<uint16_t>{101}));
}

// The main menu is 26 x 9 cells, so its last possible corner on the screen is 80 - 26 + 1 = 55, 25
// - 9 + 1 = 17. The submenu, 29 x 7 cells, is fitted by the same sum to 52,19.
TEST_F(MenuTest, MenusAreKeptOnTheScreen) {
    MenuSettings s = programSettings();
    s.col = 70;
    s.row = 20;
    setMenuSettings(s);
    run(mainMenu(), {AltF, AltK});
    ASSERT_EQ(seen_.size(), 2u);
    expectFrame(seen_[0], 55, 17, 80, 25, 0x70);
    // Offset 5 and the row below "Filing" would put it at 60,21; it moves left and up to fit.
    expectFrame(seen_[1], 52, 19, 80, 25, 0x70);
}

// `keys` must lead to exactly one despatch, with `code`. The name becomes part of the test's name,
// so it needs to be unique in its suite and made of letters, digits and underscores.
struct KeyCase {
    const char* name;
    bool filing;  // the Filing menu alone instead of the main menu
    std::vector<uint8_t> keys;
    uint16_t code;
};

class MenuKeys : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeys, ReachTheDespatchWithTheItemsCode) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(run(c.filing ? *filingMenu() : mainMenu(), c.keys), MenuExit::Finished);
    EXPECT_EQ(codes_, (std::vector<uint16_t>{c.code}));
}

// In the main menu the highlight starts on code 1 and Down goes to 10, 5, 99 and back to 1,
// stepping over the labels. The Home case presses End first, since Home would otherwise have
// nothing to move.
INSTANTIATE_TEST_SUITE_P(
    Navigation, MenuKeys,
    ::testing::Values(
        KeyCase{"EnterOnFirstSelectable", false, {k::Enter}, 1},
        KeyCase{"DownTwice", false, {k::Down, k::Down, k::Enter}, 5},
        KeyCase{"DownSkipsSeparator", false, {k::Down, k::Down, k::Down, k::Enter}, 99},
        KeyCase{"DownWrapsPastSeparators", false, {k::Down, k::Down, k::Down, k::Down, k::Enter}, 1},
        KeyCase{"UpWraps", false, {k::Up, k::Enter}, 99},
        KeyCase{"UpSkipsSeparator", false, {k::Up, k::Up, k::Enter}, 5},
        KeyCase{"End", false, {k::End, k::Enter}, 99},
        KeyCase{"Home", false, {k::End, k::Home, k::Enter}, 1},
        KeyCase{"FilingEnter", true, {k::Enter}, 101},
        KeyCase{"FilingUpWraps", true, {k::Up, k::Enter}, 105},
        KeyCase{"FilingDownWraps", true, {k::Down, k::Down, k::Down, k::Enter}, 101},
        KeyCase{"FilingEndUp", true, {k::End, k::Up, k::Enter}, 103},
        KeyCase{"OtherKeysIgnored", false, {'q', k::Left, k::Right, k::Enter}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Alt-K belongs to the submenu, so in the main menu it is ignored, and the Enter after it still
// picks the first item, code 1: the highlight has not moved either.
INSTANTIATE_TEST_SUITE_P(
    HotKeys, MenuKeys,
    ::testing::Values(
        KeyCase{"AltL", false, {AltL}, 1},
        KeyCase{"AltD", false, {AltD}, 5},
        KeyCase{"AltX", false, {AltX}, 99},
        KeyCase{"AltP", true, {AltP}, 103},
        KeyCase{"AltFInFilingIsForegrounds", true, {AltF}, 105},
        KeyCase{"SubmenuHotKeyNotInMain", false, {AltK, k::Enter}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// After Escape or Left the highlight is back on "Filing", so Down and Enter give 5. A reopened
// submenu forgets its old position: End had moved to 105, yet Enter picks 101. Of three Escapes
// the first closes the submenu and the others do nothing.
INSTANTIATE_TEST_SUITE_P(
    Submenus, MenuKeys,
    ::testing::Values(
        KeyCase{"AltFThenAltF", false, {AltF, AltF}, 105},
        KeyCase{"RightOpens", false, {k::Down, k::Right, k::Enter}, 101},
        KeyCase{"EnterOpens", false, {k::Down, k::Enter, k::Down, k::Enter}, 103},
        KeyCase{"MainHotKeyNotInSubmenu", false, {AltF, AltL, k::Enter}, 101},
        KeyCase{"EscBackToFiling", false, {AltF, k::Esc, k::Down, k::Enter}, 5},
        KeyCase{"LeftBackToFiling", false, {AltF, k::Left, k::Down, k::Enter}, 5},
        KeyCase{"ReopenedHighlightFirst", false, {AltF, k::End, k::Esc, k::Enter, k::Enter}, 101},
        KeyCase{"EscAtTopIgnored", false, {AltF, k::Esc, k::Esc, k::Esc, AltD}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ClosingASubmenuPutsBackWhatItCovered) {
    paintPattern();
    // Down comes first so that "Filing" is already lit in seen_[1]. Without it Alt-F would move
    // the highlight itself, and the screen after closing would differ from the one before opening.
    run(mainMenu(), {k::Down, AltF, k::Esc, k::Left, k::Esc, AltD});
    ASSERT_EQ(seen_.size(), 6u);
    EXPECT_NE(firstDifference(seen_[2], seen_[1]), "") << "the submenu was open";
    EXPECT_EQ(firstDifference(seen_[3], seen_[1]), "") << "Escape closes it";
    EXPECT_EQ(firstDifference(seen_[5], seen_[1]), "") << "Left and Escape at the top change nothing";
}

TEST_F(MenuTest, EscapeLeavesTheTopWhenNotIgnored) {
    MenuSettings s = programSettings();
    s.escapeIgnoredAtTop = false;
    setMenuSettings(s);
    paintPattern();
    const Screen before = machine().video.text;
    // The first Escape only closes the submenu; the second leaves the top menu. No code is
    // reported on the way.
    EXPECT_EQ(run(mainMenu(), {AltF, k::Esc, k::Esc}), MenuExit::Escaped);
    EXPECT_TRUE(codes_.empty());
    EXPECT_EQ(firstDifference(machine().video.text, before), "");
}

// The choice is made inside the submenu, so both boxes have to be undone, and the background each
// one covered returned to the heap.
TEST_F(MenuTest, FinishRestoresTheScreenAndGivesBackTheHeap) {
    paintPattern();
    const Screen before = machine().video.text;
    const uint32_t freeBefore = dos::heap().memAvail();
    EXPECT_EQ(run(mainMenu(), {AltF, k::Down, k::Enter}), MenuExit::Finished);
    EXPECT_EQ(codes_, (std::vector<uint16_t>{103}));
    EXPECT_EQ(firstDifference(machine().video.text, before), "");
    EXPECT_EQ(dos::heap().memAvail(), freeBefore);
    EXPECT_EQ(dos::heap().blocks(), 0u);
}

TEST_F(MenuTest, NoHeapRoomMeansNoMenu) {
    paintPattern();
    const Screen before = machine().video.text;
    // Too little even for the main menu. The empty script also proves that no key is asked for,
    // since a request would fail the test in `run`.
    dos::heap().reset(100);
    EXPECT_EQ(run(mainMenu(), {}), MenuExit::NoRoom);
    EXPECT_EQ(firstDifference(machine().video.text, before), "");

    // Room for the main menu (26 x 9 cells) but not for the submenu as well: it stays shut.
    dos::heap().reset(600);
    EXPECT_EQ(run(mainMenu(), {AltF, AltD}), MenuExit::Finished);
    EXPECT_EQ(codes_, (std::vector<uint16_t>{5}));
    EXPECT_EQ(firstDifference(machine().video.text, before), "");
}

// Three levels, so that stepping back one level and going to the top differ.
Menu threeLevels() {
    // Built from the innermost menu outwards, because each parent takes a pointer to a finished
    // child. The codes tell the levels apart: 1 to 3 in A, 11 to 13 in B and 21 to 23 in C.
    auto c = std::make_shared<const Menu>(Menu{"C", {menuItem("c1", 0, 21), menuItem("c2", 0, 22),
                                                     menuItem("c3", 0, 23)}});
    auto b = std::make_shared<const Menu>(Menu{"B", {menuItem("b1", 0, 11), menuItem("b2", 0, 12),
                                                     menuItem("b3", 0, 13, c)}});
    return Menu{"A", {menuItem("a1", 0, 1), menuItem("a2", 0, 2), menuItem("a3", 0, 3, b)}};
}

struct ActionCase {
    const char* name;
    uint8_t action;
    uint16_t next;  // the code Down and Enter reach afterwards
};

class MenuActions : public MenuTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(MenuActions, DecideWhereTheMenuGoesOn) {
    const ActionCase& c = GetParam();
    // Only the first choice gets this action. The second finds the queue empty, is answered with
    // MenuFinish and ends the run.
    actions_ = {c.action};
    // Open B and C from the last items and choose c2; the despatch answers; then Down and Enter.
    EXPECT_EQ(run(threeLevels(), {k::End, k::Enter, k::End, k::Enter, k::Down, k::Enter, k::Down, k::Enter}),
              MenuExit::Finished);
    EXPECT_EQ(codes_, (std::vector<uint16_t>{22, c.next}));
    // Whichever way the levels were left, each saved background must have been freed.
    EXPECT_EQ(dos::heap().blocks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Values, MenuActions,
                         ::testing::Values(ActionCase{"Stay", MenuStay, 23},           // c2 -> c3
                                           ActionCase{"Unknown", 9, 23},               // as Stay
                                           ActionCase{"Back", MenuBack, 11},           // B at b3 -> b1
                                           ActionCase{"Top", MenuTop, 1},              // A at a3 -> a1
                                           ActionCase{"Restart", MenuRestart, 2}),     // A at a1 -> a2
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, StayDrawsTheMenusAgainOverWhatTheDespatchDrew) {
    actions_ = {MenuStay};
    // Takes the place of the fixture's despatch and wipes the whole screen, as a program drawing
    // over its menus would. The code is pushed first, so the size is 1 on the first call, which
    // stays, and 2 on the next, which finishes.
    setMenuDespatch([this](uint16_t code, uint8_t& action) {
        codes_.push_back(code);
        clearRect(1, 1, kScreenCols, kScreenRows, 0x1E);
        action = codes_.size() == 1 ? MenuStay : MenuFinish;
    });
    run(mainMenu(), {AltF, k::Enter, k::Enter});
    ASSERT_EQ(seen_.size(), 3u);
    // Both menus back as they were, the submenu's highlight included; elsewhere the despatch's screen.
    for (int row = 5; row <= 15; ++row)
        for (int col = 20; col <= 53; ++col) {
            // The loops cover the rectangle around both boxes, 20..45 by 5..13 and 25..53 by
            // 9..15. Cells in neither box, such as 46,5, keep the despatch's colour and are
            // skipped.
            const bool inMain = col <= 45 && row <= 13;
            const bool inSub = col >= 25 && row >= 9;
            if (!inMain && !inSub) continue;
            ASSERT_EQ(at(seen_[2], col, row).ch, at(seen_[1], col, row).ch) << col << "," << row;
            ASSERT_EQ(at(seen_[2], col, row).attr, at(seen_[1], col, row).attr) << col << "," << row;
        }
    EXPECT_EQ(at(seen_[2], 1, 1).attr, 0x1E);
    EXPECT_EQ(at(seen_[2], 46, 5).attr, 0x1E);
    EXPECT_EQ(codes_, (std::vector<uint16_t>{101, 101}));
}

TEST_F(MenuTest, LetterHotKeysMatchEitherCase) {
    // One hot key is given in upper case and one in lower case, and each is pressed in the other
    // case. "Gamma" is built directly to make an item that has a hot key but cannot be selected.
    const Menu menu{"M", {menuItem("Alpha", 'A', 1), menuItem("beta", 'b', 2),
                          MenuItem{"Gamma", false, 'G', 3, nullptr}}};
    // Were 'g' to choose "Gamma", the run would finish at once with code 3. The codes of both runs
    // collect in `codes_`.
    run(menu, {'g', 'B'});
    run(menu, {'a'});
    EXPECT_EQ(codes_, (std::vector<uint16_t>{2, 1})) << "an unselectable item's hot key does nothing";
}

// The default key source: the machine's BIOS keys, one byte each, through the hook.
TEST_F(MenuTest, KeyHookSeesEveryKeyOfTheDefaultSourceAndMayChangeIt) {
    // An empty function brings back the default source, so the script is out of use and keys come
    // from the machine.
    setMenuKeySource({});
    std::vector<uint8_t> hooked;
    setMenuKeyHook([&](uint8_t& key) {
        // Recorded before any change, so the list holds 'x' and Up as they were pressed.
        hooked.push_back(key);
        if (key == 'x') key = k::Enter;  // a key changed
        if (key == k::Up) key = 0;       // a key swallowed
    });
    // Were Up not swallowed, the highlight would go to "Load File", Down would return it to
    // "Filing" and 'x' would open the submenu instead of reporting 5.
    const BiosKey keys[] = {
        biosKey(0x50, 0),   biosKey(0x21, 0),  biosKey(0x01, 27),   // Down to "Filing", Alt-F opens, Esc closes
        biosKey(0x4C, 0),                                           // an extended key without a code: skipped
        biosKey(0x85, 0),                                           // F11: a code the menu ignores
        biosKey(0x48, 0),   biosKey(0x50, 0),  biosKey(0x2D, 'x'),  // Up swallowed, Down, 'x' as Enter
        biosKey(0x01, 27),  biosKey(0x2D, 0),                       // ends the run should the hook fail
    };
    for (BiosKey key : keys) machine().pushKey(key);
    EXPECT_EQ(runMenu(mainMenu()), MenuExit::Finished);
    // The extended key without a code never reaches the hook. F11 does, as 139 and not as its scan
    // code plus 128, which would not fit in a byte.
    EXPECT_EQ(hooked, (std::vector<uint8_t>{k::Down, AltF, k::Esc, 139, k::Up, k::Down, 'x'}));
    EXPECT_EQ(codes_, (std::vector<uint16_t>{5}));
    // The last two keys are still unread, so the menu finished on the changed 'x'.
    EXPECT_TRUE(machine().keyWaiting());
}

}  // namespace
}  // namespace kv::crt::test
