// The directory list dialog: one framed box on the text screen over
// whatever was there, put back when the dialog closes.
#include "picker/pick_file.h"

#include <string>

#include "crt/crt.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "gui/text_entry.h"
#include "input/pointer.h"
#include "picker/file_list.h"
#include "picker/list_window.h"

namespace kv {

namespace {

using picker::FileEntry;
using picker::FileList;
using picker::ListWindow;

const PickerColours& colours() { return pickerState().colours; }

constexpr size_t kMaxMask = 80;
constexpr size_t kMaxWildcard = 12;  // after the last backslash of a mask
// The frame takes the outer columns, so a width of 71 leaves 70 columns inside: 5 cells of 14,
// each a 12-character name with a space on either side. The detailed 54 leaves 53, for 51
// characters and two spaces.
constexpr int kDetailedWidth = 54;
constexpr int kNamesWidth = 5 * 14 + 1;
constexpr int kNameCell = 14;
constexpr int kListRows = 8;
constexpr int kZoomBottom = 25;
constexpr int kFieldWidth = 53;
constexpr uint32_t kReadingRoom = 64;  // free memory a reading starts with
constexpr uint32_t kEntryRoom = 32;    // free memory each further entry needs
constexpr uint32_t kNoMatchHz = 800, kNoMatchMs = 200;

// Adding 128 to the scan code puts these keys above the typed characters: Up, scan code 72,
// becomes 200, clear of the 33..126 that start a typed name.
constexpr uint8_t extended(uint8_t scan) { return static_cast<uint8_t>(scan + 128); }
namespace keys {
constexpr uint8_t Enter = 13, Esc = 27, Space = 32;
constexpr uint8_t Up = extended(72), Down = extended(80), Left = extended(75), Right = extended(77),
                  Home = extended(71), End = extended(79), PgUp = extended(73), PgDn = extended(81),
                  CtrlHome = extended(119), CtrlEnd = extended(117), AltD = extended(32), AltN = extended(49),
                  AltE = extended(18), AltS = extended(31), AltT = extended(20), AltO = extended(24),
                  AltZ = extended(44), AltC = extended(46), AltB = extended(48), F1 = extended(59);
}  // namespace keys

// What the dialog's memory checks count a whole-screen copy as.
uint32_t screenBytes() { return static_cast<uint32_t>(crt::kScreenRows) * 160; }

constexpr uint8_t blinking(uint8_t attribute) { return static_cast<uint8_t>(attribute | crt::kBlink); }

uint8_t upperKey(uint8_t k) { return k >= 'a' && k <= 'z' ? static_cast<uint8_t>(k - 'a' + 'A') : k; }

std::string withBackslash(std::string dir) {
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir;
}

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }
bool endsWith(const std::string& s, char c) { return !s.empty() && s.back() == c; }

// Drop the final backslash, keep up to and including the one before it.
std::string parentOf(const std::string& dir) {
    const std::string trimmed = dir.substr(0, dir.size() - (endsWith(dir, '\\') ? 1 : 0));
    const size_t cut = trimmed.rfind('\\');
    return cut == std::string::npos ? dir : trimmed.substr(0, cut + 1);
}

const char* sortName(PickSortKey key) {
    switch (key) {
    case PickSortKey::Dos: return " DOS";
    case PickSortKey::Name: return " NAME";
    case PickSortKey::Ext: return " EXT";
    case PickSortKey::Size: return " SIZE";
    case PickSortKey::Time: return " TIME";
    }
    return "";
}

// One showing of the dialog. run() saves the screen, works out directory and wildcard, reads the
// list and hands over to keyLoop(), which lasts until a key handler returns true. The results go
// straight into the caller's name and status: status 0 for a chosen name, 1 for Esc, 2 for too
// little memory, 3 for leaving an empty list, 99 when the current directory comes back empty.
class Dialog {
public:
    Dialog(std::string& name, int16_t& status) : name_(name), status_(status) {}

    void run(const std::string& mask) {
        // The name is emptied before the mask is read, so the two must not be the same string.
        // Exits without a choice leave it empty.
        name_.clear();
        // A failed check and a failed copy both leave saved_ empty. That exit skips close()
        // because neither the screen nor the cursor has been touched yet; later exits must go
        // through it.
        if (dos::heap().maxAvail() >= screenBytes()) saved_ = crt::ScreenCopy::takeWhole();
        if (!saved_) {
            status_ = 2;
            return;
        }
        cursor_ = crt::saveCursor();
        crt::hideCursor();

        startDir_ = dos::getCurrentDir();
        if (startDir_.empty()) {
            status_ = 99;
            close();
            return;
        }
        startDir_ = withBackslash(startDir_);
        status_ = 0;
        splitMask(mask.substr(0, kMaxMask));
        layout();
        readDirectory();
        // Only this first reading ends the dialog when memory runs out. Later ones keep the
        // entries they got, and the key loop goes on.
        if (outOfMemory_) {
            status_ = 2;
        } else {
            keyLoop();
        }
        close();
    }

private:
    // --- mask, layout and box ------------------------------------------------

    void splitMask(const std::string& mask) {
        const size_t slash = mask.rfind('\\');
        const size_t colon = mask.find(':');
        if (slash == std::string::npos && colon == std::string::npos) {
            wildcard_ = mask;
            dir_ = startDir_;
        } else if (endsWith(mask, '\\')) {
            wildcard_ = "*.*";
            dir_ = fullDir(mask);
        } else if (slash != std::string::npos || colon != 1) {
            const size_t from = slash == std::string::npos ? 0 : slash + 1;
            wildcard_ = mask.substr(from, kMaxWildcard);
            dir_ = fullDir(mask.substr(0, from));
        } else {
            wildcard_ = mask.substr(2);
            const std::string there = dos::getCurrentDir(upperKey(static_cast<uint8_t>(mask[0])));
            dir_ = withBackslash(there.empty() ? startDir_ : there);
        }
    }

    // A typed directory as a full path, so that the way up from it is the
    // parent directory and not merely a shorter text.
    static std::string fullDir(const std::string& dir) { return withBackslash(dos::fExpand(dir)); }

    // On a screen of 80 by 25 the detailed box gets columns 13 to 67, rows 5 to 18 and its divider
    // on row 9, which leaves 18 - 9 - 1 = 8 list rows; zoomed, the bottom is 25 and the list has
    // 15 rows. window_.rows is set here, so the window can be placed only afterwards.
    void layout() {
        const int width = detailed() ? kDetailedWidth : kNamesWidth;
        left_ = (crt::kScreenCols - width) / 2;
        right_ = left_ + width;
        top_ = 5;
        divider_ = top_ + 4 < crt::kScreenRows - 2 ? top_ + 4 : top_;
        bottom_ = divider_ + kListRows + 1;
        if (bottom_ > crt::kScreenRows) {
            // Whether there is a header is read from the old divider before it moves; the box then
            // shifts up as a whole, keeping its 8 list rows and its header if it had one.
            const bool noHeader = divider_ == top_;
            bottom_ = crt::kScreenRows;
            divider_ = bottom_ - kListRows - 1;
            top_ = noHeader ? divider_ : divider_ - 4;
        }
        if (zoomed_) bottom_ = kZoomBottom;
        window_.rows = bottom_ - divider_ - 1;
    }

    bool detailed() const { return window_.columns == 1; }
    int cellWidth() const { return detailed() ? right_ - left_ - 1 : kNameCell; }

    void drawBox() {
        crt::clearRect(left_, top_, right_, divider_ - 1, colours().frame);
        crt::clearRect(left_, divider_, right_, bottom_, colours().list);
        crt::drawFrame(left_, top_, right_, bottom_, colours().frame, crt::BoxStyle::Single);
        crt::fillRect(left_ + 1, divider_, right_ - 1, divider_, 196, colours().frame);
        crt::writeAt(left_, divider_, colours().frame, "\xC3");
        crt::writeAt(right_, divider_, colours().frame, "\xB4");
        drawHeader();
    }

    void drawHeader() {
        // A box laid out without header rows has divider and top on the same row, and drawing here
        // would run into the list.
        if (divider_ - top_ < 4) return;
        const int row = top_ + 1;
        crt::clearRect(left_ + 1, row, right_ - 1, row + 2, colours().frame);
        crt::writeAt(left_ + 2, row, colours().key, "F1");
        crt::writeAt(left_ + 5, row, colours().frame, "Help");
        const int middle = left_ + (right_ - left_) / 2 - 7;
        crt::writeAt(middle, row, colours().key, "\x11\xD9");
        crt::writeAt(middle + 3, row, colours().frame, "Select");
        crt::writeAt(right_ - 13, row, colours().key, "Space");
        crt::writeAt(right_ - 7, row, colours().frame, "Toggle");

        std::string path = dir_ + wildcard_;
        const size_t room = static_cast<size_t>(right_ - left_ - 2);
        // In the detailed box there is room for 52 characters; a path of 60 shows the mark and its
        // last 50, so the end with the wildcard stays in view.
        if (path.size() > room) path = "\x11" + path.substr(path.size() - (room - 2));
        crt::writeAt(left_ + 2, row + 1, colours().frame, path);

        crt::writeAt(left_ + 2, row + 2, colours().frame, "Matching files: ");
        crt::writeAt(left_ + 18, row + 2, colours().frame, std::to_string(list_.count() - directories_));
        const std::string total = "Total bytes: " + std::to_string(totalBytes_);
        crt::writeAt(right_ - 1 - static_cast<int>(total.size()), row + 2, colours().frame, total);
    }

    void showNotice(const char* text, uint8_t attribute) { crt::writeAt(left_ + 2, divider_ + 1, attribute, text); }

    // --- the list ------------------------------------------------------------

    FileEntry& entryAt(int index) { return list_.at(ascending_ ? index : list_.count() - index + 1); }

    void cellPlace(int index, int& col, int& row) const {
        // With 5 columns and first = 11, entry 17 has k = 6 and lands in the second cell of the
        // second list row.
        const int k = index - window_.first;
        col = left_ + 1 + (k % window_.columns) * kNameCell;
        row = divider_ + 1 + k / window_.columns;
    }

    void drawEntry(int index, bool highlighted) {
        const FileEntry& e = entryAt(index);
        std::string text = " " + picker::entryText(e, detailed()) + " ";
        text.resize(static_cast<size_t>(cellWidth()), ' ');
        const uint8_t attribute = highlighted ? colours().highlight : e.isDirectory() ? colours().directory : colours().list;
        int col, row;
        cellPlace(index, col, row);
        crt::writeAt(col, row, attribute, text);
    }

    // Needs at least one entry, since the highlighted one is drawn without a check.
    // readDirectory() and keyLoop() see to that.
    void showList() {
        window_.fitLast();
        // Cells past the last entry may still hold entries of another window.
        for (int index = window_.last + 1; index < window_.first + window_.page(); ++index) {
            int col, row;
            cellPlace(index, col, row);
            crt::clearRect(col, row, col + cellWidth() - 1, row, colours().list);
        }
        for (int index = window_.first; index <= window_.last; ++index)
            if (index != window_.current) drawEntry(index, false);
        drawEntry(window_.current, true);
    }

    void readDirectory() {
        // The old entries go back first, so that their blocks count as free in the memory check
        // below.
        list_.release();
        window_.count = 0;
        directories_ = 0;
        totalBytes_ = 0;
        drawBox();
        if (dos::heap().memAvail() < kReadingRoom) {
            outOfMemory_ = true;
            return;
        }
        showNotice("Reading files", blinking(colours().list));
        // Two searches: directories under *.* so that they show whatever the wildcard is, then the
        // files that match it. The second is skipped when the first ran out of memory.
        if (readMatching(dir_ + "*.*", dos::kDirectory, true))
            readMatching(dir_ + wildcard_, dos::kReadOnly | dos::kArchive, false);
        drawHeader();
        if (PickFileSort() != PickSortKey::Dos) list_.sort(PickFileSort());
        window_.count = list_.count();
        if (window_.count > 0) {
            window_.top();
            showList();
        } else {
            // The trailing space matters: these 13 characters exactly cover the 13 of the reading
            // notice.
            showNotice("No files ... ", colours().list);
        }
    }

    // False when memory ran out: what was read so far stays.
    bool readMatching(const std::string& pattern, uint8_t attributes, bool directoriesOnly) {
        dos::SearchRec found;
        for (int e = dos::findFirst(pattern, attributes, found); e == dos::kOk; e = dos::findNext(found)) {
            // DOS returns plain files along with the directories asked for, so they are filtered
            // out here. The attribute must be exactly the directory bit, the same test as
            // FileEntry::isDirectory(); the .. entry is kept as the way up.
            if (directoriesOnly && (found.attr != dos::kDirectory || found.name == ".")) continue;
            if (dos::heap().memAvail() < kEntryRoom || !list_.add(found.name, found.size, found.time, found.attr)) {
                outOfMemory_ = true;
                return false;
            }
            // Bytes and directories are counted only once the entry is in the list, so the header
            // matches what is listed.
            totalBytes_ += found.size;
            if (found.attr == dos::kDirectory) ++directories_;
        }
        return true;
    }

    // --- keys ----------------------------------------------------------------

    void keyLoop() {
        for (;;) {
            // carryOut() works on the highlighted entry, so an empty list is dealt with first; the
            // prompt may lead to another empty directory and is then shown again.
            while (list_.count() == 0)
                if (noFilesPrompt()) return;
            if (carryOut(upperKey(readKey()))) return;
        }
    }

    // True when the key ends the dialog.
    bool carryOut(uint8_t k) {
        switch (k) {
        case keys::Enter: return enter();
        case keys::Esc:
            name_.clear();
            status_ = 1;
            return true;
        case keys::Space:
            window_.columns = detailed() ? 5 : 1;
            redrawAll(&ListWindow::pageHoldingCurrent);
            return false;
        case keys::Up: move(&ListWindow::up); return false;
        case keys::Down: move(&ListWindow::down); return false;
        case keys::Left: move(&ListWindow::left); return false;
        case keys::Right: move(&ListWindow::right); return false;
        case keys::Home: move(&ListWindow::home); return false;
        case keys::End: move(&ListWindow::end); return false;
        case keys::PgUp: move(&ListWindow::pageUp); return false;
        case keys::PgDn: move(&ListWindow::pageDown); return false;
        case keys::CtrlHome: move(&ListWindow::ctrlHome); return false;
        case keys::CtrlEnd: move(&ListWindow::ctrlEnd); return false;
        case keys::AltD: sortBy(PickSortKey::Dos); return false;
        case keys::AltN: sortBy(PickSortKey::Name); return false;
        case keys::AltE: sortBy(PickSortKey::Ext); return false;
        case keys::AltS: sortBy(PickSortKey::Size); return false;
        case keys::AltT: sortBy(PickSortKey::Time); return false;
        case keys::AltO:
            // The list itself stays ascending; entryAt() just counts from the other end. With 10
            // entries in descending order, index 1 is entry 10.
            ascending_ = !ascending_;
            window_.top();
            showList();
            return false;
        case keys::AltZ: zoom(); return false;
        case keys::AltC: changeDirectoryPrompt(); return false;
        case keys::AltB:
            if (dir_.size() > 3) {
                dir_ = parentOf(dir_);
                readDirectory();
            }
            return false;
        case keys::F1: help(); return false;
        default:
            if (k >= 33 && k <= 126) return typedNamePrompt(static_cast<char>(k));
            return false;
        }
    }

    bool enter() {
        // This reference points into the list, which readDirectory() releases, so the new dir_ has
        // to be complete before the reading starts.
        const FileEntry& e = entryAt(window_.current);
        if (!e.isDirectory()) {
            name_ = dir_ + e.fullName();
            status_ = 0;
            return true;
        }
        // A directory's name may have an extension too (DATA.OLD).
        dir_ = e.isParent() ? parentOf(dir_) : dir_ + e.fullName() + "\\";
        readDirectory();
        return false;
    }

    void move(void (ListWindow::*step)()) {
        (window_.*step)();
        showList();
    }

    void redrawAll(void (ListWindow::*placeWindow)()) {
        // The saved screen comes first, because the new box may be smaller than the old one. The
        // window is placed after layout(), which sets its rows, and before showList(), which draws
        // from it.
        saved_.restore();
        layout();
        (window_.*placeWindow)();
        drawBox();
        showList();
    }

    void sortBy(PickSortKey key) {
        if (key == PickFileSort()) return;
        PickFileSort() = key;
        crt::clearRect(left_ + 1, divider_ + 1, right_ - 1, bottom_ - 1, colours().list);
        showNotice("Sorting files", blinking(colours().list));
        list_.sort(key);
        window_.top();
        showList();
    }

    // Zooming needs a box that ends above row 25 and a screen that has that row; otherwise the key
    // does nothing.
    void zoom() {
        if (zoomed_) {
            zoomed_ = false;
        } else if (bottom_ < kZoomBottom && crt::kScreenRows >= kZoomBottom) {
            zoomed_ = true;
        } else {
            return;
        }
        // first stays where it is; going back from 15 rows to 8 may leave the highlight below the
        // window, and it is then pulled up to the last entry shown.
        redrawAll(&ListWindow::keepCurrentShown);
    }

    // --- prompts and help ----------------------------------------------------

    int promptLeft() const { return left_ > 25 ? 11 : left_; }

    // Edits `text` in the prompt box; false when there is no room to save
    // the screen under it, and then nothing is shown.
    bool namePrompt(const char* title, std::string& text) {
        if (dos::heap().maxAvail() < screenBytes()) return false;
        const crt::ScreenCopy under = crt::ScreenCopy::takeWhole();
        if (!under) return false;
        const int left = promptLeft();
        crt::drawFrame(left, top_, left + 54, top_ + 2, colours().frame, crt::BoxStyle::Double);
        crt::writeCentred(top_, left, left + 55, colours().key, title);
        // The field fills the 53 columns between the sides. The text is edited in place, and
        // callers ask LastEntryKey() afterwards whether Esc ended it.
        ReadUpperString(left + 1, top_ + 1, kFieldWidth, text);
        under.restore();
        return true;
    }

    // A typed text is a mask to list, or the chosen name (true: the dialog ends).
    bool takeTypedText(std::string text) {
        // A drive alone such as D: becomes D:*.*, a mask for that drive's current directory.
        if (endsWith(text, ':')) text += "*.*";
        if (hasWildcard(text) || endsWith(text, '\\')) {
            splitMask(text);
            readDirectory();
            return false;
        }
        // MAP1.KOM gets the listed directory in front; a text with a backslash or colon is
        // returned as typed.
        const bool bare = text.find_first_of("\\:") == std::string::npos;
        name_ = bare ? dir_ + text : text;
        status_ = 0;
        return true;
    }

    bool typedNamePrompt(char first) {
        std::string text(1, first);
        if (!namePrompt("  Enter filename (or Esc)  ", text) || LastEntryKey() == keys::Esc || text.empty())
            return false;
        return takeTypedText(text);
    }

    // True when the dialog ends. Without room for the prompt the user could
    // never leave an empty list, so that counts as leaving it.
    bool noFilesPrompt() {
        std::string text;
        if (!namePrompt("  No files  - enter filename  ", text) || LastEntryKey() == keys::Esc || text.empty()) {
            status_ = 3;
            return true;
        }
        return takeTypedText(text);
    }

    void changeDirectoryPrompt() {
        std::string text = dir_ + wildcard_;
        if (!namePrompt("  Directory of Files  ", text) || LastEntryKey() == keys::Esc) return;
        // Kept because splitMask() overwrites both. If the new place lists nothing, not even a
        // directory, a tone sounds and the old one is read again, its entries having been
        // released.
        const std::string oldDir = dir_, oldWildcard = wildcard_;
        splitMask(text);
        readDirectory();
        if (list_.count() > 0) return;
        crt::sound(kNoMatchHz);
        crt::delay(kNoMatchMs);
        crt::noSound();
        dir_ = oldDir;
        wildcard_ = oldWildcard;
        readDirectory();
    }

    void help() {
        if (dos::heap().maxAvail() < screenBytes()) return;
        const crt::ScreenCopy under = crt::ScreenCopy::takeWhole();
        if (!under) return;
        const int left = promptLeft();
        // The help box takes 14 rows; it keeps the dialog's top row only when it would then end
        // above the last screen row.
        const int top = top_ + 14 > crt::kScreenRows ? crt::kScreenRows / 2 - 8 : top_;
        crt::drawBox(left, top, left + 54, top + 13, colours().frame, crt::BoxStyle::Single);
        crt::writeCentred(top, left, left + 55, blinking(colours().frame), " press any key ... ");
        const std::string current = std::string(" Current: ") + sortName(PickFileSort()) +
                                    (ascending_ ? " in ASCENDING order" : " in DESCENDING order") +
                                    (zoomed_ ? " (Zoomed) " : " (not zoomed) ");
        crt::writeCentred(top + 13, left, left + 55, colours().key, current);
        static constexpr struct {
            int row;
            const char* key;
            const char* text;
        } kLines[] = {{2, "Alt-D", "sort in native DOS order"},
                      {3, "Alt-N", "sort alphabetically by file Name"},
                      {4, "Alt-E", "sort alphabetically by file Extension"},
                      {5, "Alt-S", "sort by file Size"},
                      {6, "Alt-T", "sort by date/Time of file"},
                      {7, "Alt-O", "sort in ascending or descending Order"},
                      {9, "Alt-Z", "toggle long/short box size"},
                      {11, "Alt-C", "change to new drive/directory"},
                      {12, "Alt-B", "backup to parent directory"}};
        for (const auto& line : kLines) {
            crt::writeAt(left + 4, top + line.row, colours().key, line.key);
            crt::writeAt(left + 12, top + line.row, colours().frame, line.text);
        }
        // The key only closes the help; it is not carried out as a command.
        readKey();
        under.restore();
    }

    void close() {
        // restore() must come before release(), which gives up the copy.
        saved_.restore();
        saved_.release();
        crt::restoreCursor(cursor_);
        list_.release();
    }

    std::string& name_;
    int16_t& status_;

    // Held for the whole showing: redrawAll() puts it back before a new layout, close() at the
    // end.
    crt::ScreenCopy saved_;
    crt::CursorState cursor_;
    std::string startDir_;
    std::string dir_;       // always ends with a backslash
    std::string wildcard_;  // the name part of the mask

    FileList list_;
    int directories_ = 0;     // the parent entry included
    int64_t totalBytes_ = 0;  // wide enough for any directory of a large disk
    bool outOfMemory_ = false;

    ListWindow window_;
    bool ascending_ = true;
    bool zoomed_ = false;
    int left_ = 0, right_ = 0, top_ = 0, divider_ = 0, bottom_ = 0;
};

}  // namespace

// Each call starts a fresh dialog, so layout, zoom and direction begin anew, while the sort key,
// kept outside the dialog, is not reset here.
void PickFile(std::string& name, const std::string& mask, int16_t& status) {
    Dialog dialog(name, status);
    dialog.run(mask);
}

// Overwrites any picker colours set before, so other colours have to be set after this call.
void choosePickerColours() { pickerState().colours = crt::colourScreen() ? kPickerColourScreen : kPickerMonoScreen; }

}  // namespace kv
