// The program's one pointer and one key reader. The pointer is a 16 x 16
// arrow the program draws itself on the graphics screen; it follows the
// mouse, or the arrow keys when there is no mouse, and without a mouse the
// two Shift keys stand in for the buttons. Everything that reads input goes
// through these operations.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

struct PointerState {
    int16_t x = 0, y = 0;
    int16_t previousX = 0, previousY = 0;
    uint16_t buttons = 0;  // 1 left, 2 right, 4 middle
    bool mousePresent = false;
    int16_t limitX1 = 0, limitY1 = 0, limitX2 = 639, limitY2 = 199;
    int16_t hideLevel = -1;  // 0 = shown
    bool drawn = false;
    bool imagesStale = false;
    bool programDrawn = false;
    uint8_t shape = 1;
    int16_t drawnAtX = 0, drawnAtY = 0;
    uint16_t imageSize = 0;      // 0 = buffers not obtained yet
    void* backgroundImage = nullptr;
    void* maskImage = nullptr;
    void* colourImage = nullptr;
    int16_t keyStep = 0;
    bool textScreen = true;      // the screen description: text or graphics
    int16_t textColumns = 80, textRows = 25;
    uint8_t videoMode = 3;       // the video mode the description was made for
};

using KeyHook = void (*)(uint8_t& code);
using IdleHook = void (*)();

// The input service's state: the pointer, the heap serials of its images,
// and the hooks (nullptr: none). The program has one record (inputState());
// a fresh one is the state the program starts in, `pointer` a face onto it.
struct InputState {
    PointerState pointer;
    std::array<uint64_t, 3> imageSerials{};
    KeyHook keyHook = nullptr;
    IdleHook idleHook = nullptr;
};
InputState& inputState();

inline PointerState& pointer = inputState().pointer;

// Key codes: a plain key is its character, an extended key its scan code + 128.
namespace key {
inline constexpr uint8_t Tab = 9, Enter = 13, Esc = 27, Backspace = 8, CtrlO = 15, CtrlZ = 26;
inline constexpr uint8_t AltZ = 172, AltX = 173, Home = 199, Up = 200, PgUp = 201, Left = 203,
                         Right = 205, End = 207, Down = 208, PgDn = 209, Ins = 210, Del = 211,
                         CtrlLeft = 243, CtrlRight = 244, F1 = 187;
}  // namespace key

void resetPointer();
void showPointer();
void hidePointer();
void pollPointer();
void setPointerLimits(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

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

// Back to the program-start state: the pointer module frees its images,
// the keyboard module restores the default hooks.
void resetPointerModule();
void resetKeyboardModule();

}  // namespace kv
