// The mouse driver, with the register interface of software interrupt 33h
// and small helpers over it. Functions served (AX on entry):
//   0 reset and detect  -> AX = FFFFh and BX = buttons when a mouse is there, else AX = 0;
//                          range = the whole virtual screen of the video mode,
//                          position = its centre, driver cursor hidden
//   1 show cursor, 2 hide cursor (a counter: shown at 0, -1 after a reset)
//   3 position and buttons -> BX = buttons (1 left, 2 right, 4 middle), CX = x, DX = y
//   4 set position (CX, DX)
//   7 horizontal range (CX min, DX max), 8 vertical range (CX min, DX max)
// Positions are in the driver's units: pixels of a virtual screen that is
// 640 wide in text mode and the 320-pixel graphics modes, and 8 units a
// character cell in text mode (positions there are whole cells).
#pragma once

#include <cstdint>

namespace kv::mouse {

struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

inline constexpr uint16_t kPresent = 0xFFFF;
inline constexpr uint16_t kButtonCount = 3;

// Whether the interrupt 33h vector points at a driver. Without one, int33
// returns with every register unchanged.
bool vectorSet();
void int33(Regs& regs);

struct ResetResult {
    bool present = false;
    uint16_t buttons = 0;
};
ResetResult reset();  // function 0

struct MouseState {
    uint16_t buttons = 0;
    int16_t x = 0, y = 0;
};
MouseState readState();  // function 3

void showCursor();  // function 1
void hideCursor();  // function 2
int16_t cursorLevel();  // 0 shown, below 0 hidden

void setPosition(int16_t x, int16_t y);            // function 4
void setHorizontalRange(int16_t min, int16_t max);  // function 7 (swapped when min > max)
void setVerticalRange(int16_t min, int16_t max);    // function 8

// The virtual screen of the current video mode, in driver units.
struct Extent {
    int16_t width = 640, height = 200;
};
Extent virtualScreen();

// This driver's extension beyond the register interface: the wheel notches
// turned since the last read (positive away from the person, negative
// towards), and the count starts again from 0. A reset (function 0) also
// clears it; 0 without a driver.
int16_t readWheel();

// Back to the start-up state: driver cursor hidden.
void resetMouseModule();

}  // namespace kv::mouse
