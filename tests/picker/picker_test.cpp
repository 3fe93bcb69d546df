/*
 * Tests the file picker from the inside out: the window arithmetic over a list, the sorting and
 * storage of entries, the text of an entry line, and then the whole dialog. The first part needs
 * only counts and moves, while the list tests draw their entries from an emulated DOS heap. The
 * dialog tests push keys into a bare machine before calling PickFile, so the dialog runs to its
 * end without waiting. A key hook looks at the screen as each key is read, which is the only
 * chance to see the dialog before it puts the backdrop back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crt/crt.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "dos/memory_drive.h"
#include "gui/text_entry.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "picker/file_list.h"
#include "picker/list_window.h"
#include "picker/pick_file.h"

namespace kv::picker {
namespace {

// --- the window over the list ---------------------------------------------

enum Move { Up, Down, Left, Right, Home, End, PgUp, PgDn, CtrlHome, CtrlEnd, ToNames, ToDetailed, Zoom, Unzoom };

void apply(ListWindow& w, Move m) {
    switch (m) {
    // Up and Down move by one row, which is five entries in the names layout. A step with no entry
    // to land on is not taken: with 3 names, Down from 1 stays at 1.
    case Up: w.up(); break;
    case Down: w.down(); break;
    // Left and Right move by one entry in either layout, so in the detailed layout they do the
    // same as Up and Down.
    case Left: w.left(); break;
    case Right: w.right(); break;
    case Home: w.home(); break;
    // End in the names layout goes to the end of the row, or to the last entry if the row is
    // short: with 9 names, entry 7 is in the row 6 to 10 and End gives 9.
    case End: w.end(); break;
    // Window and current entry each go back a page and stop at 1. With 45 names from the end, the
    // window start 6 becomes 1 and the current entry 45 becomes 45 - 40 = 5.
    case PgUp: w.pageUp(); break;
    // The current entry moves a full page even when the window cannot. With 100 names, the second
    // PgDn takes it from 41 to 81, while the window stops at 61 to 100.
    case PgDn: w.pageDown(); break;
    case CtrlHome: w.ctrlHome(); break;
    // In the names layout the window starts on a row boundary, so the last page may have a gap:
    // entry 42 is in the row starting at 41, and seven rows above that gives a first entry of 41 -
    // 35 = 6.
    case CtrlEnd: w.ctrlEnd(); break;
    case ToNames: w.columns = 5; w.pageHoldingCurrent(); break;
    // The columns field does not move the window by itself, so the call must follow. Pages count
    // from entry 1: with 82 current and 8 to a page, the page is 81 to 88. The last page is pulled
    // back to stay full, so 100 gives 93 to 100 and not 97 to 100.
    case ToDetailed: w.columns = 1; w.pageHoldingCurrent(); break;
    case Zoom: w.rows = 15; w.keepCurrentShown(); break;
    // Here the window start stays and the current entry gives way. From 86 to 100 with 15 rows,
    // going back to 8 rows leaves 86 to 93, and the current entry moves from 100 to 93.
    case Unzoom: w.rows = 8; w.keepCurrentShown(); break;
    }
}

// The parentheses matter: with braces the two values could be taken as a list of elements.
std::vector<Move> times(int n, Move m) { return std::vector<Move>(static_cast<size_t>(n), m); }
// Lets a case join runs of moves. A single move has to be written std::vector{PgUp}, because a
// bare braced list cannot be an operand of +. The first operand is taken by value, since the
// second is appended to it.
std::vector<Move> operator+(std::vector<Move> a, const std::vector<Move>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct WindowCase {
    const char* name;
    int columns;  // 1 detailed, 5 names
    int count;
    std::vector<Move> moves;  // from the top of an 8-row window
    // Entry numbers count from 1 and last is included, so a full names page from the top is 1 to
    // 40.
    int first, last, current;
};

TEST(PickerListWindow, MovementKeys) {
    const std::vector<WindowCase> cases = {
        // Ctrl-End: the window ends at the last entry with a full last page.
        {"names 45 Ctrl-End", 5, 45, {CtrlEnd}, 6, 45, 45},
        {"names 42 Ctrl-End", 5, 42, {CtrlEnd}, 6, 42, 42},
        {"names 100 Ctrl-End", 5, 100, {CtrlEnd}, 61, 100, 100},
        {"names 40 Ctrl-End", 5, 40, {CtrlEnd}, 1, 40, 40},
        {"names 9 Ctrl-End", 5, 9, {CtrlEnd}, 1, 9, 9},
        {"names 1 Ctrl-End", 5, 1, {CtrlEnd}, 1, 1, 1},
        {"detailed 100 Ctrl-End", 1, 100, {CtrlEnd}, 93, 100, 100},
        {"detailed 45 Ctrl-End", 1, 45, {CtrlEnd}, 38, 45, 45},
        {"detailed 42 Ctrl-End", 1, 42, {CtrlEnd}, 35, 42, 42},
        {"detailed 9 Ctrl-End", 1, 9, {CtrlEnd}, 2, 9, 9},
        {"detailed 8 Ctrl-End", 1, 8, {CtrlEnd}, 1, 8, 8},
        {"names 45 Ctrl-End Ctrl-Home", 5, 45, {CtrlEnd, CtrlHome}, 1, 40, 1},

        // PgDn: a whole page on while entries follow the window; the last
        // page ends at the last entry; then on to the last entry.
        {"names 100 PgDn", 5, 100, {PgDn}, 41, 80, 41},
        {"names 100 PgDn x2", 5, 100, times(2, PgDn), 61, 100, 81},
        {"names 100 PgDn x3", 5, 100, times(3, PgDn), 61, 100, 100},
        {"names 45 PgDn", 5, 45, {PgDn}, 6, 45, 41},
        {"names 45 PgDn x2", 5, 45, times(2, PgDn), 6, 45, 45},
        {"names 42 PgDn", 5, 42, {PgDn}, 6, 42, 41},
        {"names 42 PgDn x2", 5, 42, times(2, PgDn), 6, 42, 42},
        {"names 40 PgDn", 5, 40, {PgDn}, 1, 40, 40},
        {"names 9 PgDn", 5, 9, {PgDn}, 1, 9, 9},
        {"names 8 PgDn", 5, 8, {PgDn}, 1, 8, 8},
        {"names 1 PgDn", 5, 1, {PgDn}, 1, 1, 1},
        {"detailed 100 PgDn", 1, 100, {PgDn}, 9, 16, 9},
        {"detailed 9 PgDn", 1, 9, {PgDn}, 2, 9, 9},
        {"detailed 45 PgDn x5", 1, 45, times(5, PgDn), 38, 45, 41},
        {"detailed 45 PgDn x6", 1, 45, times(6, PgDn), 38, 45, 45},
        {"detailed 40 PgDn x4", 1, 40, times(4, PgDn), 33, 40, 33},
        {"detailed 40 PgDn x5", 1, 40, times(5, PgDn), 33, 40, 40},
        {"detailed 8 PgDn", 1, 8, {PgDn}, 1, 8, 8},

        // PgUp: window and current back a page, not below 1.
        {"names 100 PgDn x2 PgUp", 5, 100, times(2, PgDn) + std::vector{PgUp}, 21, 60, 41},
        {"names 100 PgDn x2 PgUp x2", 5, 100, times(2, PgDn) + times(2, PgUp), 1, 40, 1},
        {"names 45 Ctrl-End PgUp", 5, 45, {CtrlEnd, PgUp}, 1, 40, 5},
        {"detailed 45 PgDn x5 PgUp", 1, 45, times(5, PgDn) + std::vector{PgUp}, 30, 37, 33},
        {"detailed 42 PgDn PgUp", 1, 42, {PgDn, PgUp}, 1, 8, 1},
        {"detailed 1 PgUp", 1, 1, {PgUp}, 1, 1, 1},

        // Home and End: the whole list in the detailed layout, the row in the names layout.
        {"detailed 100 End", 1, 100, {End}, 93, 100, 100},
        {"detailed 8 End", 1, 8, {End}, 1, 8, 8},
        {"detailed 100 End Home", 1, 100, {End, Home}, 1, 8, 1},
        {"detailed 1 End Home", 1, 1, {End, Home}, 1, 1, 1},
        {"names 45 End", 5, 45, {End}, 1, 40, 5},
        {"names 9 Right x6 End", 5, 9, times(6, Right) + std::vector{End}, 1, 9, 9},
        {"names 42 Ctrl-End Home", 5, 42, {CtrlEnd, Home}, 6, 42, 41},
        {"names 42 Ctrl-End Home End", 5, 42, {CtrlEnd, Home, End}, 6, 42, 42},
        {"names 100 PgDn Right x2 Home", 5, 100, {PgDn, Right, Right, Home}, 41, 80, 41},
        {"names 8 End", 5, 8, {End}, 1, 8, 5},

        // Single steps: the window follows a row at a time.
        {"names 45 Down x8", 5, 45, times(8, Down), 6, 45, 41},
        {"names 45 Down x8 Up", 5, 45, times(8, Down) + std::vector{Up}, 6, 45, 36},
        {"names 45 Right x40", 5, 45, times(40, Right), 6, 45, 41},
        {"names 45 Ctrl-End Up x8 Left", 5, 45, std::vector{CtrlEnd} + times(8, Up) + std::vector{Left}, 1, 40, 4},
        {"names 3 Down and Up stay", 5, 3, {Down, Up}, 1, 3, 1},
        {"detailed 9 Down x8", 1, 9, times(8, Down), 2, 9, 9},
        {"detailed 9 Down x8 Up x8", 1, 9, times(8, Down) + times(8, Up), 1, 8, 1},
        {"detailed 9 Right x8 Left x8", 1, 9, times(8, Right) + times(8, Left), 1, 8, 1},

        // A change of layout shows the page holding the current entry; a
        // change of rows keeps it in the window.
        {"detailed 45 Ctrl-End to names", 1, 45, {CtrlEnd, ToNames}, 6, 45, 45},
        {"names 100 PgDn x2 Right to detailed", 5, 100, times(2, PgDn) + std::vector{Right, ToDetailed}, 81, 88, 82},
        {"names 100 Ctrl-End to detailed", 5, 100, {CtrlEnd, ToDetailed}, 93, 100, 100},
        {"detailed 100 zoomed Ctrl-End unzoomed", 1, 100, {Zoom, CtrlEnd, Unzoom}, 86, 93, 93},
        {"names 100 zoomed Ctrl-End", 5, 100, {Zoom, CtrlEnd}, 26, 100, 100},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ListWindow w{c.count, c.columns, 8};
        // Places the window and the current entry at the start, from which every case counts its
        // moves.
        w.top();
        for (Move m : c.moves) apply(w, m);
        EXPECT_EQ(w.first, c.first);
        EXPECT_EQ(w.last, c.last);
        EXPECT_EQ(w.current, c.current);
    }
}

// --- sorting ----------------------------------------------------------------

struct Given {
    std::string name;
    int32_t size = 0;
    uint32_t time = 0;
    // The defaults let a case name only the fields it is about; a plain file carries the archive
    // bit, the A at the end of its detailed line.
    uint8_t attr = dos::kArchive;
};

class PickerFileListTest : public ::testing::Test {
protected:
    void SetUp() override { dos::heap().reset(100'000); }
    // Gives the entries back to the heap while the fixture, and so the list, still exists.
    void TearDown() override { list.release(); }

    void read(const std::vector<Given>& given) {
        // A failed ASSERT leaves only this helper, so the calling test would go on with a shorter
        // list.
        for (const Given& s : given) ASSERT_TRUE(list.add(s.name, s.size, s.time, s.attr));
    }
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        // Places in the list count from 1, hence the <= in the loop.
        for (int i = 1; i <= list.count(); ++i) out.push_back(list.at(i).fullName());
        return out;
    }

    FileList list;
};

struct SortCase {
    const char* name;
    PickSortKey key;
    std::vector<Given> read;
    std::vector<std::string> sorted;
};

// The ties show that the sort is not stable. For A5 B9 C1 D5, comparing entries two apart
// exchanges A with C and B with D, giving C D A B; the pass over neighbours then finds nothing to
// exchange, so D stays ahead of A. Times compare as signed numbers, so 0x90000000 is negative and
// comes before 0x10000000. Names compare by unsigned character code, which puts 0x82 after the
// letters.
TEST_F(PickerFileListTest, SortKeysAndTheirTies) {
    const std::vector<SortCase> cases = {
        // The gap pass moves A past D, so equal sizes end in this order, not in reading order.
        {"size ties follow the gap exchanges", PickSortKey::Size,
         {{"A", 5}, {"B", 9}, {"C", 1}, {"D", 5}}, {"C", "D", "A", "B"}},
        {"name, then extension, prefix first", PickSortKey::Name,
         {{"MAPX.KOM"}, {"MAP.KOM"}, {"MAP.KOB"}, {"MAP"}, {".."}}, {"..", "MAP", "MAP.KOB", "MAP.KOM", "MAPX.KOM"}},
        {"extension, then name", PickSortKey::Ext,
         {{"B.KOM"}, {"A.KOM"}, {"C"}, {"Z.KOB"}}, {"C", "Z.KOB", "A.KOM", "B.KOM"}},
        {"character codes, not letters", PickSortKey::Name,
         {{"\x82X"}, {"a"}, {"B"}, {"_"}}, {"B", "_", "a", "\x82X"}},
        {"time, signed", PickSortKey::Time,
         {{"NEW", 0, 0x90000000u}, {"OLD", 0, 0x10000000u}, {"MID", 0, 0x20000000u}}, {"NEW", "OLD", "MID"}},
        {"size, directories among the files", PickSortKey::Size,
         {{"SUB", 0, 0, dos::kDirectory}, {"BIG", 300}, {"..", 0, 0, dos::kDirectory}, {"ONE", 1}},
         {"SUB", "..", "ONE", "BIG"}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the entries of the previous case would be sorted along with the new ones.
        list.release();
        read(c.read);
        list.sort(c.key);
        EXPECT_EQ(order(), c.sorted);
    }
}

TEST_F(PickerFileListTest, DosOrderComesBackAndContentsMove) {
    read({{"C.KOM", 3}, {"A.KOM", 1}, {"B", 2}});
    // The address of the first place is kept to prove that a sort swaps what the entries hold and
    // leaves the entries themselves where they are.
    const FileEntry* firstPlace = &list.at(1);
    list.sort(PickSortKey::Name);
    EXPECT_EQ(order(), (std::vector<std::string>{"A.KOM", "B", "C.KOM"}));
    EXPECT_EQ(&list.at(1), firstPlace) << "sorting exchanges contents, the places stay";
    // The sequence number is the reading order, counted from 1, and travels with the contents:
    // A.KOM was read second. Sorting by Dos uses it to bring back C, A, B.
    EXPECT_EQ(list.at(1).sequence, 2);
    list.sort(PickSortKey::Dos);
    EXPECT_EQ(order(), (std::vector<std::string>{"C.KOM", "A.KOM", "B"}));
}

TEST_F(PickerFileListTest, EntriesTakeHeapBlocks) {
    const uint32_t before = dos::heap().memAvail();
    read({{"A.KOM"}, {".."}, {"LONGNAME.EXT"}});
    // Each entry costs the same number of bytes, however long its name.
    EXPECT_EQ(dos::heap().memAvail(), before - 3 * FileList::kEntryBytes);
    EXPECT_EQ(list.at(2).name.str(), "..");
    // The dots of the parent entry belong to the name and are not taken as the start of an
    // extension.
    EXPECT_EQ(list.at(2).extension.str(), "");
    EXPECT_EQ(list.at(3).extension.str(), "EXT");
    list.release();
    EXPECT_EQ(dos::heap().memAvail(), before);
}

// --- entry lines ------------------------------------------------------------

const uint32_t kMarch1993 = dos::packTime(dos::DateTime{1993, 3, 5, 14, 7, 30});

// The widths add up to 12 + 8 + 4 + 11 + 4 + 6 + 2 + 4 = 51, and no value may push a later column
// along. Hours are shown on a 12-hour clock without checking their range: 14:07 gives 2:07p, hour
// 0 gives 0:00a, and the impossible hour 31 gives 31 - 12 = 19. A month outside 1 to 12 leaves its
// three places blank. Attributes 0x27 hold four bits, shown as RHSA.
TEST_F(PickerFileListTest, EntryLinesKeepTheirWidth) {
    struct Case {
        Given given;
        std::string detailed;  // the names layout is its first 12 characters
    };
    // Name 12, size 8, 4 spaces, date 11, 4 spaces, time 6, 2 spaces, letters 4.
    const std::vector<Case> cases = {
        {{"DEMO.KOM", 0, kMarch1993}, "DEMO.KOM           0    Mar 05,1993     2:07p     A"},
        {{"DEMO.KOM", 99'999'999, kMarch1993}, "DEMO.KOM    99999999    Mar 05,1993     2:07p     A"},
        // Longer sizes keep their first eight digits.
        {{"DEMO.KOM", 123'456'789, kMarch1993}, "DEMO.KOM    12345678    Mar 05,1993     2:07p     A"},
        {{"DEMO.KOM", 1'600'000'000, kMarch1993}, "DEMO.KOM    16000000    Mar 05,1993     2:07p     A"},
        {{"LONGNAME.EXT", INT32_MAX, kMarch1993, 0x27}, "LONGNAME.EXT21474836    Mar 05,1993     2:07p  RHSA"},
        {{"SUB", 0, kMarch1993, dos::kDirectory}, "SUB            <DIR>    Mar 05,1993     2:07p      "},
        {{"..", 0, kMarch1993, dos::kDirectory}, "..             <DIR>    Mar 05,1993     2:07p      "},
        // Packed times outside the calendar: month 0 and month 15, hour 31, minute 63.
        {{"ZERO", 5, 0, 0}, "ZERO               5        00,1980     0:00a      "},
        {{"FULL.K", 5, 0xFFFFFFFFu, 0}, "FULL.K             5        31,2107    19:63p      "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detailed);
        // Emptying the list makes the entry read next number 1, which the checks below use.
        list.release();
        read({c.given});
        EXPECT_EQ(entryText(list.at(1), true), c.detailed);
        EXPECT_EQ(entryText(list.at(1), false), c.detailed.substr(0, 12));
    }
}

// --- the dialog on a drive in memory --------------------------------------

BiosKey ext(uint8_t scan) { return biosKey(scan, 0); }
// The cast keeps character codes above 127 from being sign-extended where char is signed.
BiosKey ch(char c) { return biosKey(0, static_cast<uint8_t>(c)); }
// An extended key has character 0 and is told apart by its scan code, 48 for Alt-B.
const BiosKey kEsc = ch(27), kAltB = ext(48);

// The function called as each key is read. It is kept in one static slot, so that the hook set
// once in SetUp can reach whatever the current test has put there.
std::function<void()>& onKey() {
    static std::function<void()> f;
    return f;
}

class PickerDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The machine comes first because the screen set-up below works on it.
        installMachine(makeBareMachine());
        crt::resetCrt();
        dos::heap().reset(1'000'000);
        dos::reset();
        choosePickerColours();
        onKey() = nullptr;
        setKeyHook([](uint8_t&) {
            // Calling an empty std::function throws, so a test without a look must be let through
            // here.
            if (onKey()) onKey()();
        });
        auto drive = std::make_shared<dos::MemoryDrive>();
        drive->addFile("ROOT1.KOM", "1");
        drive->addFile("ROOT2.KOM", "22");
        drive->addFile("ROOT3.KOM", "333");
        drive->addDir("SUB");
        drive->addFile("SUB/ONLY.KOM", "x");
        drive->addFile("SUB/OTHER.TXT", "x");
        dos::mountDrive('C', drive);
        std::string error;
        // The drive has to be mounted before a path on it can become current. The dialog starts in
        // SUB, which leaves the parent entry and the root to be tested from there.
        ASSERT_TRUE(dos::setCurrentPath("C:\\SUB", &error)) << error;
        // A character and colour unlike the dialog's own, so that any cell not put back is noticed
        // by screenIsBackdrop.
        crt::fillRect(1, 1, crt::kScreenCols, crt::kScreenRows, '#', 0x4E);
    }
    void TearDown() override {
        // The slot outlives the test, and the function in it may refer to the test's local
        // variables.
        onKey() = nullptr;
        crt::resetCrt();
    }

    // Runs the dialog, looking at the screen as each key is read.
    int16_t pick(const std::vector<BiosKey>& keys, std::string& name, std::function<void()> look = nullptr) {
        // All the keys are queued beforehand, because PickFile returns only when the dialog ends.
        // A list of keys therefore has to finish with one that closes it, unless the dialog fails
        // before reading a key.
        for (BiosKey k : keys) machine().pushKey(k);
        onKey() = std::move(look);
        // A value that none of the tests expects, so a status left unset would fail the
        // comparison.
        int16_t status = -7;
        PickFile(name, "*.KOM", status);
        return status;
    }
    static bool screenIsBackdrop() {
        // Compares the character and the colour of each cell, so a restored text in the wrong
        // colour also fails.
        for (const TextCell& c : machine().video.text)
            if (c.ch != '#' || c.attr != 0x4E) return false;
        return true;
    }
};

TEST_F(PickerDialogTest, FailuresLeaveTheScreenAsItWas) {
    struct Case {
        const char* name;
        uint32_t heap;
        bool drive;
        int16_t status;
    };
    // The screen copy takes 80 x 25 cells of 2 bytes, 4000 in all. With 3999 bytes the copy itself
    // fails; with 63 more than 4000 the copy fits but the entries do not, and both give status 2.
    const std::vector<Case> cases = {
        {"no room for the screen copy: status 2 at once", 3999, true, 2},
        {"room for the copy, not for a reading", 4000 + 63, true, 2},
        {"DOS gives no current directory", 1'000'000, false, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dos::heap().reset(c.heap);
        // Drops the mounted drive, and nothing mounts it again in this loop, so this case has to
        // stay last.
        if (!c.drive) dos::reset();
        // A visible cursor at a known column lets the checks below see whether both were put back.
        crt::setCursorShape(crt::normalCursor());
        crt::gotoXYAbs(7, 9);
        std::string name = "old";
        EXPECT_EQ(pick({kEsc}, name), c.status);
        EXPECT_EQ(name, "");
        EXPECT_TRUE(screenIsBackdrop());
        // The Esc pushed by pick is still waiting, which shows that the dialog ended before its
        // key loop.
        EXPECT_EQ(machine().keysBuffered(), 1u) << "no key read";
        EXPECT_FALSE(crt::cursorHidden());
        EXPECT_EQ(crt::whereXAbs(), 7);
        EXPECT_EQ(dos::heap().memAvail(), c.heap) << "everything given back";
        // Otherwise the Esc left over would make the next case count two keys.
        machine().clearKeys();
    }
}

// The heap has no spare entry, so the root's entries can only fit once those of SUB have been
// given back.
TEST_F(PickerDialogTest, LaterReadingKeepsWhatFitted) {
    // Room for the screen copy and the two entries of C:\SUB (.. and ONLY.KOM)
    // exactly; of the root's four entries only the first two read (SUB, ROOT1) fit.
    dos::heap().reset(crt::kWholeScreenBytes + 2 * FileList::kEntryBytes);
    std::vector<std::string> rows;
    std::string name;
    const int16_t status = pick({kAltB, kEsc}, name, [&] {
        // The look runs for Alt-B as well as for Esc; clearing keeps only the last screen, the one
        // after the change of directory.
        rows.clear();
        for (int row = 10; row <= 12; ++row) rows.push_back(crt::textAt(14, row, 14));
    });
    // Esc ends the dialog with status 1, although the reading was cut short.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(rows, (std::vector<std::string>{" ROOT1.KOM    ", " SUB          ", std::string(14, ' ')}));
    EXPECT_TRUE(screenIsBackdrop());
}

TEST_F(PickerDialogTest, SameSortKeyKeepsThePlaceOrderGoesToTheTop) {
    // C:\SUB lists ".." and ONLY.KOM on rows 10 and 11.
    // As each key is read: the rows, the highlighted one in brackets.
    std::vector<std::string> seen;
    std::string name;
    // The keys are Right, Alt-N, Alt-O and Esc. Each look happens before its key takes effect, so
    // four keys give four pictures, and each one shows the result of the key before it.
    pick({ext(77), ext(49), ext(24), kEsc}, name, [&] {
        std::string rows;
        for (int row = 10; row <= 11; ++row) {
            // 0x30 is the highlight colour on a colour screen, so the brackets mark the current
            // entry.
            const bool lit = crt::cellAt(15, row).attr == 0x30;
            rows += (lit ? "[" : " ") + crt::textAt(15, row, 8) + (lit ? "]" : " ");
        }
        seen.push_back(rows);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"[..      ] ONLY.KOM ",     // Right
                                              " ..       [ONLY.KOM]",    // Alt-N: sorted already
                                              " ..       [ONLY.KOM]",    // Alt-O
                                              "[ONLY.KOM] ..       "}));  // Esc: descending, at the top
}

// A drive whose root lists files of any size; nothing on it can be opened.
class SizedDrive : public dos::Drive {
public:
    explicit SizedDrive(std::vector<dos::DriveEntry> entries) : entries_(std::move(entries)) {}
    std::optional<dos::DriveListing> list(const dos::DrivePath& dir) override {
        // Only the root exists; any other directory is reported as not found.
        if (!dir.empty()) return std::nullopt;
        return dos::DriveListing{kMarch1993, entries_, false, std::nullopt};
    }
    // Replaces the entries asked about with the drive's own data for the same names. Names it does
    // not know drop out, and outside the root the result is empty.
    void describe(const dos::DrivePath& dir, std::vector<dos::DriveEntry>& entries) override {
        std::vector<dos::DriveEntry> found;
        for (const dos::DriveEntry& asked : entries)
            for (const dos::DriveEntry& e : entries_)
                if (dir.empty() && e.name == asked.name) found.push_back(e);
        entries = std::move(found);
    }
    // The dialog needs only the directory data, so refusing to open or create a file does not
    // disturb it.
    int open(const dos::DrivePath&, bool, std::unique_ptr<dos::DriveFile>&) override { return dos::kAccessDenied; }
    int create(const dos::DrivePath&, std::unique_ptr<dos::DriveFile>&) override { return dos::kAccessDenied; }

private:
    std::vector<dos::DriveEntry> entries_;
};

// Each line fills the 53 places between the frame's sides, however large
// the file; the total is the sum as DOS reports the sizes, never negative,
// ending two columns inside the frame.
TEST_F(PickerDialogTest, LargeFilesKeepTheLinesAndTheTotal) {
    // Takes the place of the drive that SetUp mounted. In memory, real files of these sizes would
    // not be practical.
    dos::mountDrive('C', std::make_shared<SizedDrive>(std::vector<dos::DriveEntry>{
                             {"BIG.KOM", dos::kArchive, 123'456'789, kMarch1993},
                             {"HUGE.KOM", dos::kArchive, 1'600'000'000, kMarch1993},
                             {"MAX.KOM", dos::kArchive, 4'000'000'000u, kMarch1993},  // reported as 2^31 - 1
                             {"MORE.KOM", dos::kArchive, 2'147'483'647, kMarch1993}}));
    ASSERT_TRUE(dos::setCurrentPath("C:\\", nullptr));
    std::vector<std::string> rows;
    std::string total, frame;
    std::string name;
    pick({kEsc}, name, [&] {
        // Columns 14 to 66 are the 53 places inside the frame. Only Esc is pushed, so the look
        // runs once and the rows need no clearing.
        for (int row = 10; row <= 13; ++row) rows.push_back(crt::textAt(14, row, 53));
        total = crt::textAt(14, 8, 53);
        // Column 67 is the right side of the frame; a line one character too long would overwrite
        // it.
        for (int row = 10; row <= 13; ++row) frame += static_cast<char>(crt::cellAt(67, row).ch);
    });
    EXPECT_EQ(rows, (std::vector<std::string>{" BIG.KOM     12345678    Mar 05,1993     2:07p     A ",
                                              " HUGE.KOM    16000000    Mar 05,1993     2:07p     A ",
                                              " MAX.KOM     21474836    Mar 05,1993     2:07p     A ",
                                              " MORE.KOM    21474836    Mar 05,1993     2:07p     A "}));
    EXPECT_EQ(frame, std::string(4, '\xB3'));
    // 123456789 + 1600000000 + 2 x 2147483647 = 6018424083, which is more than 32 bits can hold,
    // so the total must be kept in a wider type. The file of 4000000000 bytes counts with its
    // reported size.
    EXPECT_EQ(total, " Matching files: 4           Total bytes: 6018424083 ");
}

TEST_F(PickerDialogTest, ColoursFollowTheScreenKind) {
    struct Case {
        const char* name;
        uint8_t mode;
        uint8_t frame, key, file, directory, highlight;
    };
    const std::vector<Case> cases = {
        {"colour text screen", 3, 0x17, 0x1E, 0x0F, 0x0E, 0x30},
        {"monochrome screen", 7, 0x0F, 0x0F, 0x0F, 0x07, 0x70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine().video.mode = c.mode;
        // The colours are chosen from the video mode at the time of the call, so this has to
        // follow the change of mode.
        choosePickerColours();
        std::vector<uint8_t> seen;
        std::string name;
        // In C:\SUB row 10 is "..", highlighted, and row 11 ONLY.KOM; in C:\ row 13 is SUB.
        pick({kEsc}, name, [&] {
            // The cells are, in order, a frame corner, a key letter, the plain file and the
            // highlighted first entry.
            seen = {crt::cellAt(13, 5).attr, crt::cellAt(15, 6).attr, crt::cellAt(15, 11).attr,
                    crt::cellAt(15, 10).attr};
        });
        EXPECT_EQ(seen, (std::vector<uint8_t>{c.frame, c.key, c.file, c.highlight}));
        std::vector<uint8_t> rootSeen;
        // In SUB the only directory is highlighted, which hides its own colour. In the root, ROOT1
        // takes the highlight and SUB, fourth by name, shows the directory colour on row 13.
        ASSERT_TRUE(dos::setCurrentPath("C:\\", nullptr));
        pick({kEsc}, name, [&] { rootSeen = {crt::cellAt(15, 10).attr, crt::cellAt(15, 13).attr}; });
        EXPECT_EQ(rootSeen, (std::vector<uint8_t>{c.highlight, c.directory}));
        // The next case again expects to start in SUB.
        ASSERT_TRUE(dos::setCurrentPath("C:\\SUB", nullptr));
    }
}

}  // namespace
}  // namespace kv::picker
