// Which part of the list is on show and which entry is highlighted, and how
// the movement keys change them. Indexes count from 1 in display order; the
// window shows `rows` rows of `columns` entries (1 in the detailed layout, 5
// in the names layout), from `first` to `last`.
#pragma once

namespace kv::picker {

struct ListWindow {
    int count = 0;
    int columns = 1;
    int rows = 8;
    int first = 1, last = 0, current = 1;

    int page() const { return columns * rows; }
    bool detailed() const { return columns == 1; }

    // last = first + page - 1, or the count when that is smaller.
    void fitLast();
    void top();  // first and current at index 1
    // The window ends at the last entry with its page full: it starts at the
    // first entry of the row rows - 1 rows above the last entry's row.
    void endAtLast();
    // After a change of layout: the page holding the current entry, pages
    // counted from index 1; one that would run past the end ends at the end.
    void pageHoldingCurrent();
    // After a change of rows: the current entry pulled back into the window.
    void keepCurrentShown();

    void up();
    void down();
    void left();
    void right();
    void home();
    void end();
    void pageUp();
    void pageDown();
    void ctrlHome();
    void ctrlEnd();

private:
    int rowOf(int index) const { return (index - 1) / columns; }  // 0-based
};

}  // namespace kv::picker
