/*
 * Moves a highlight and a window over a list by index arithmetic alone; nothing is drawn here.
 * first moves by whole rows, so it stays at the start of a row, which the column arithmetic relies
 * on, and last follows from it through fitLast(). The movements expect a list with at least one
 * entry.
 */
#include "picker/list_window.h"

#include <algorithm>

namespace kv::picker {

void ListWindow::fitLast() { last = std::min(first + page() - 1, count); }

void ListWindow::top() {
    first = current = 1;
    fitLast();
}

void ListWindow::endAtLast() {
    // With 23 entries in 5 columns and 3 rows, the last entry is in row 4, so the window starts at
    // row 2: first = 11, last = 23.
    first = std::max(rowOf(count) - (rows - 1), 0) * columns + 1;
    fitLast();
}

void ListWindow::pageHoldingCurrent() {
    first = (current - 1) / page() * page() + 1;
    if (first + page() - 1 > count) {
        endAtLast();
    } else {
        fitLast();
    }
}

void ListWindow::keepCurrentShown() {
    fitLast();
    if (current > last) current = last;
}

void ListWindow::up() {
    if (current <= columns) return;
    current -= columns;
    if (current < first) first -= columns;
    fitLast();
}

void ListWindow::down() {
    // This also stops above a gap in a shorter last row: of 23 entries in 5 columns, 19 has
    // nothing under it.
    if (current + columns > count) return;
    current += columns;
    if (current > last) first += columns;
    fitLast();
}

void ListWindow::left() {
    if (current == 1) return;
    --current;
    if (current < first) first -= columns;
    fitLast();
}

void ListWindow::right() {
    if (current == count) return;
    ++current;
    if (current > last) first += columns;
    fitLast();
}

void ListWindow::home() {
    if (detailed()) {
        current = 1;
        first = 1;
        fitLast();
    } else {
        current = rowOf(current) * columns + 1;
    }
}

void ListWindow::end() {
    if (detailed()) {
        current = count;
        if (current > last) endAtLast();
    } else {
        current = std::min(rowOf(current) * columns + columns, last);
    }
}

void ListWindow::pageUp() {
    if (current == 1) return;
    first = std::max(first - page(), 1);
    current = std::max(current - page(), 1);
    fitLast();
}

void ListWindow::pageDown() {
    if (current == count) return;
    if (last < count) {
        first += page();
        last += page();
        current += page();
        // Of 20 entries in 8 detailed rows, a window 9..16 would go to 17..24, so it is set to
        // 13..20 instead; a highlight at 10 goes to 18, one at 16 to 20.
        if (last > count) {
            endAtLast();
            while (current < first) current += columns;
            if (current > count) current = count;
        }
    } else if (current + columns > count) {
        current = count;
    } else {
        current = std::min(current + page(), last);
    }
}

void ListWindow::ctrlHome() {
    if (current == 1) return;
    top();
}

void ListWindow::ctrlEnd() {
    if (current == count) return;
    current = count;
    endAtLast();
}

}  // namespace kv::picker
