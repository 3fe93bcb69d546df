/*
 * Saves parts of the text screen in DOS heap blocks and puts them back, as numbered slots and as a
 * stack of windows. ScreenCopy does the work: take clips the rectangle, gets a block and copies
 * the cells, restore writes them back, and release frees the block. The slots and the window stack
 * live in one shared State. Windows must close in reverse order of opening, since each copy holds
 * the screen as the earlier windows left it.
 */
#include "crt/windows.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "crt/detail.h"
#include "dos/heap.h"

namespace kv::crt {

static_assert(sizeof(TextCell) == 2, "a saved cell is two bytes, as in video memory");

namespace {

// The result can be inverted when the rectangle lies off the screen; callers pass it to empty()
// before using its size.
Rect clipped(int x1, int y1, int x2, int y2) {
    return Rect{std::max(x1, 1), std::max(y1, 1), std::min(x2, kScreenCols), std::min(y2, kScreenRows)};
}

bool empty(const Rect& r) { return r.x2 < r.x1 || r.y2 < r.y1; }

struct Window {
    ScreenCopy under;
};

struct State {
    std::array<ScreenCopy, kScreenSlots + 1> slots;  // index 0 unused
    std::vector<Window> windows;
};

State& state() {
    // The heap is made first so that it outlives the copies held here.
    dos::heap();
    static State s;
    return s;
}

}  // namespace

// For (79, 24)-(82, 26) the clipped area is 2 x 2 cells, which takes 8 bytes.
uint32_t copyBytes(int x1, int y1, int x2, int y2) {
    const Rect r = clipped(x1, y1, x2, y2);
    if (empty(r)) return 0;
    return static_cast<uint32_t>((r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1)) * sizeof(TextCell);
}

// Cells are stored row by row from the top left, the order in which restore reads them. The copy
// gets its pointer only once it is filled, so both early returns hand back an empty one.
ScreenCopy ScreenCopy::take(int x1, int y1, int x2, int y2) {
    ScreenCopy copy;
    const Rect r = clipped(x1, y1, x2, y2);
    if (empty(r)) return copy;
    auto* cells = static_cast<TextCell*>(dos::heap().getMem(copyBytes(x1, y1, x2, y2)));
    if (!cells) return copy;
    TextCell* out = cells;
    for (int row = r.y1; row <= r.y2; ++row)
        for (int col = r.x1; col <= r.x2; ++col) *out++ = detail::cell(col, row);
    copy.cells_ = cells;
    copy.area_ = r;
    return copy;
}

ScreenCopy::ScreenCopy(ScreenCopy&& other) noexcept
    : cells_(std::exchange(other.cells_, nullptr)), area_(other.area_) {}

ScreenCopy& ScreenCopy::operator=(ScreenCopy&& other) noexcept {
    // Without this test, assigning a copy to itself would free its block and lose the saved cells.
    if (this != &other) {
        release();
        cells_ = std::exchange(other.cells_, nullptr);
        area_ = other.area_;
    }
    return *this;
}

void ScreenCopy::restore() const {
    if (!cells_) return;
    const TextCell* in = cells_;
    for (int row = area_.y1; row <= area_.y2; ++row)
        for (int col = area_.x1; col <= area_.x2; ++col) detail::cell(col, row) = *in++;
    machine().touch();
}

void ScreenCopy::release() {
    if (cells_) dos::heap().freeMem(cells_);
    // Clearing the pointer makes a second release harmless, such as the destructor's after an
    // explicit one.
    cells_ = nullptr;
}

// When the heap has no room the slot is left empty: the earlier copy is already gone by then.
bool saveScreen(int slot) {
    if (slot < 1 || slot > kScreenSlots) return false;
    auto& held = state().slots[static_cast<size_t>(slot)];
    held.release();  // a new copy replaces the old one, and may use its room
    held = ScreenCopy::takeWhole();
    return static_cast<bool>(held);
}

bool restoreScreen(int slot) {
    if (slot < 1 || slot > kScreenSlots) return false;
    const auto& held = state().slots[static_cast<size_t>(slot)];
    held.restore();
    return static_cast<bool>(held);
}

void disposeScreen(int slot) {
    if (slot >= 1 && slot <= kScreenSlots) state().slots[static_cast<size_t>(slot)].release();
}

bool openWindow(int x1, int y1, int x2, int y2, uint8_t attribute, BoxStyle style) {
    const Rect covered = boxExtent(x1, y1, x2, y2, style);
    // The copy must be taken before drawBox changes the cells. If it is empty, nothing is drawn or
    // stacked; a box wholly off the screen fails in the same way.
    ScreenCopy under = ScreenCopy::take(covered.x1, covered.y1, covered.x2, covered.y2);
    if (!under) return false;
    state().windows.push_back(Window{std::move(under)});
    drawBox(x1, y1, x2, y2, attribute, style);
    return true;
}

bool closeWindow() {
    auto& windows = state().windows;
    if (windows.empty()) return false;
    // Restoring comes first, as pop_back destroys the copy and frees its block.
    windows.back().under.restore();
    windows.pop_back();
    return true;
}

void closeAllWindows() {
    while (closeWindow()) {
    }
}

int openWindowCount() { return static_cast<int>(state().windows.size()); }

// Frees all blocks without restoring, so the screen stays as it is. It has to run while the heap
// still holds those blocks.
void detail::resetSaves() {
    State& s = state();
    for (auto& slot : s.slots) slot.release();
    s.windows.clear();
}

}  // namespace kv::crt
