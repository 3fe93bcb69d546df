// The program's one pointer and one key reader. The pointer is a 16 x 16
// arrow the program draws itself on the graphics screen; it follows the
// mouse, or the arrow keys when there is no mouse, and without a mouse the
// two Shift keys stand in for the buttons. Everything that reads input goes
// through these operations.
#pragma once

#include <array>
#include <cstdint>

#include "input/program_parts.h"

namespace kv {

inline PointerState& pointer() { return inputState().pointer; }

// Key codes: a plain key is its character, an extended key its scan code + 128.
namespace key {
inline constexpr uint8_t Tab = 9, Enter = 13, Esc = 27, Backspace = 8, CtrlO = 15, CtrlZ = 26;
inline constexpr uint8_t AltZ = 172, AltX = 173, Home = 199, Up = 200, PgUp = 201, Left = 203,
                         Right = 205, End = 207, Down = 208, PgDn = 209, Ins = 210, Del = 211,
                         CtrlLeft = 243, CtrlRight = 244, F1 = 187;
}  // namespace key

void resetPointer();
// Forgets the Shift presses not yet reported as clicks (they went with typing).
void forgetShiftPresses();
void showPointer();
void hidePointer();
void pollPointer();
void setPointerLimits(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The mouse wheel's notches since the last call (positive away from the
// person); 0 without a mouse.
int16_t readWheel();
// Puts the pointer at (x, y) of the screen (the mouse with it, when there
// is one) and draws it there if it is shown.
void movePointer(int16_t x, int16_t y);

bool keyWaiting();
uint8_t readKey();
uint8_t readKeyIfWaiting();
bool ctrlDown();
bool leftShiftDown();
bool rightShiftDown();
void setKeyHook(KeyHook hook);  // nullptr restores the default hook, which does nothing
void setIdleHook(IdleHook hook);

// The translation of one BIOS key: 0 when the key is discarded.
uint8_t translateKey(uint8_t ch, uint8_t scan);

// The main program's hook: the arrow keys steer the pointer, Ctrl-Left and
// Ctrl-Right change keyStep.
void mainKeyHook(uint8_t& code);

// The pointer's images back to the heap (they are obtained when it is first
// drawn); the pointer is drawn again as soon as it is shown.
void releasePointerImages();

}  // namespace kv
