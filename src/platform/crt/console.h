// The console: a text window that strings are written into at the cursor,
// wrapping at its right edge and scrolling inside it, in the current
// attribute textAttr; the hardware cursor; the keyboard as characters;
// tones and delays. Window coordinates are 1-based screen columns and rows;
// gotoXY, whereX and whereY are relative to the window.
#pragma once

#include <cstdint>
#include <string_view>

#include "crt/screen.h"

namespace kv::crt {

// --- text window and attribute --------------------------------------------
struct TextWindow {
    int x1 = 1, y1 = 1, x2 = kScreenCols, y2 = kScreenRows;
    friend bool operator==(const TextWindow&, const TextWindow&) = default;
};

// Sets the window and homes the cursor in it; a window not wholly on the
// screen, or with its corners the wrong way round, is ignored.
void window(int x1, int y1, int x2, int y2);
inline void window(const TextWindow& w) { window(w.x1, w.y1, w.x2, w.y2); }
TextWindow textWindow();

uint8_t textAttr();
void setTextAttr(uint8_t attribute);
// Foreground 0..15 (16..31: the same, blinking); the background is kept.
void textColor(uint8_t colour);
// Background 0..7; foreground and blink are kept.
void textBackground(uint8_t colour);
void normVideo();  // textAttr back to light grey on black, its start value
void highVideo();  // bright foreground
void lowVideo();   // dim foreground

// --- writing at the cursor --------------------------------------------------
void gotoXY(int x, int y);  // ignored when outside the window
int whereX();
int whereY();
void clrScr();  // the window cleared to textAttr, the cursor home
void clrEol();  // from the cursor to the window's right edge
void insLine(); // a blank line at the cursor's row, the rest moves down
void delLine(); // the cursor's row removed, the rest moves up
// Printable characters go at the cursor in textAttr and advance it; writing
// the last column moves the cursor to the start of the next line, and a
// line feed on the bottom line scrolls the window up. Control characters:
// 7 rings the bell (on standard output), 8 moves one left inside the
// window, 10 moves down a line, 13 returns to the window's left edge.
void write(std::string_view text);
void writeln(std::string_view text = {});

// --- cursor ----------------------------------------------------------------
struct CursorShape {
    uint8_t start = 6, end = 7;  // scan lines
    friend bool operator==(const CursorShape&, const CursorShape&) = default;
};
// The usual shapes for the screen in use (monochrome cells have 14 lines).
CursorShape normalCursor();  // underline: 6-7 (mono 12-13)
CursorShape insertCursor();  // lower half: 4-7 (mono 8-13)
CursorShape blockCursor();   // whole cell: 0-7 (mono 0-13)

// Absolute positions, 1-based; clipped to the screen.
void gotoXYAbs(int col, int row);
int whereXAbs();
int whereYAbs();
// Sets the scan lines and, as the video BIOS does, shows the cursor unless
// start has bit 5 set or lies below end.
void setCursorShape(CursorShape shape);
CursorShape cursorShape();
void hideCursor();  // the shape is kept for showCursor
void showCursor();
bool cursorHidden();

// Everything about the cursor, to put back after a dialog.
struct CursorState {
    int col = 1, row = 1;  // absolute
    CursorShape shape;
    bool hidden = false;
};
CursorState saveCursor();
void restoreCursor(const CursorState& saved);

// --- keyboard ----------------------------------------------------------------
bool keyPressed();  // a key (or the second half of an extended one) is waiting
// Waits for a key. An extended key reads as 0, and its scan code comes at the next call.
char readKey();
uint8_t shiftFlags();  // the BIOS keyboard flags (ShiftBits)

// --- tones and delays --------------------------------------------------------
void sound(uint32_t hz);
void noSound();
void delay(uint32_t ms);

}  // namespace kv::crt
