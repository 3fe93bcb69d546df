// Copies of the text screen and framed windows that put back what lay under
// them. Every copy lives in a block of the DOS heap (dos/heap.h), two bytes
// a cell, so that the program's free-memory checks see it; when the heap
// has no room, the copy fails and nothing is drawn.
//
// A copy must be freed before the heap is reset or released past it: the
// heap does not know who holds its blocks.
#pragma once

#include <cstdint>

#include "crt/screen.h"

namespace kv::crt {

// Heap bytes a copy of the rectangle takes (after clipping to the screen).
uint32_t copyBytes(int x1, int y1, int x2, int y2);
inline constexpr uint32_t kWholeScreenBytes = kScreenCols * kScreenRows * 2;

// A copy of a rectangle of the text screen, owned like a unique_ptr.
class ScreenCopy {
public:
    ScreenCopy() = default;
    // An empty copy when the rectangle is off the screen or the heap has no room.
    static ScreenCopy take(int x1, int y1, int x2, int y2);
    static ScreenCopy takeWhole() { return take(1, 1, kScreenCols, kScreenRows); }

    ScreenCopy(ScreenCopy&& other) noexcept;
    ScreenCopy& operator=(ScreenCopy&& other) noexcept;
    ScreenCopy(const ScreenCopy&) = delete;
    ScreenCopy& operator=(const ScreenCopy&) = delete;
    ~ScreenCopy() { release(); }

    explicit operator bool() const { return cells_ != nullptr; }
    // Puts the cells back where they were taken; the copy stays for another restore.
    void restore() const;
    void release();  // gives the block back to the heap
    Rect area() const { return area_; }  // clipped to the screen

private:
    TextCell* cells_ = nullptr;
    Rect area_{};
};

// Numbered whole-screen copies, as the program's "slot 1" and so on.
inline constexpr int kScreenSlots = 10;           // slots 1..10
bool saveScreen(int slot);                        // false: bad slot or no heap room
bool restoreScreen(int slot);                     // false: nothing saved there; the copy stays
void disposeScreen(int slot);                     // frees the slot's block

// Framed windows, stacked: opening one saves what its box and shadow cover
// and draws the box (drawBox); closing the top one puts the screen back
// exactly. The console's text window, cursor and textAttr are not touched.
bool openWindow(int x1, int y1, int x2, int y2, uint8_t attribute, BoxStyle style);
bool closeWindow();  // false when no window is open
void closeAllWindows();
int openWindowCount();

}  // namespace kv::crt
