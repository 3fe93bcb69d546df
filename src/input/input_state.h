// The input service's record: the pointer, its images' heap serials, the
// hooks, and the Shift keys standing in for buttons.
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
// and the hooks (nullptr: none); its record in the program object
// (program_parts.h), `pointer()` a face onto its pointer.
struct InputState {
    PointerState pointer;
    std::array<uint64_t, 3> imageSerials{};
    KeyHook keyHook = nullptr;
    IdleHook idleHook = nullptr;
    // The Shift keys as buttons without a mouse: the presses counted but
    // not yet reported (left, right), and the buttons the last poll reported.
    std::array<uint16_t, 2> shiftPressesPending{};
    // Until when (machine ms) the state a tap gave is held; 0: not held.
    std::array<uint64_t, 2> shiftHeldUntil{};
    uint16_t shiftButtonsReported = 0;
};

}  // namespace kv
