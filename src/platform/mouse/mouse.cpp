/*
 * Serves the mouse driver's interrupt functions from the machine's mouse state. The helpers load a
 * register block, call int33 and unpack the result, so direct callers and helpers follow the same
 * rules. Positions are kept unrounded in the machine and rounded only when reported, while the
 * cursor counter lives in this module.
 */
#include "mouse/mouse.h"

#include <utility>

#include "machine/machine.h"

namespace kv::mouse {

namespace {

// Not part of the Machine, so installing another machine leaves it unchanged; function 0 or
// resetMouseModule puts it back to -1.
int16_t level = -1;

MouseHardware& hw() { return machine().mouse; }

bool textMode() {
    const uint8_t mode = machine().video.mode;
    return mode <= 3 || mode == 7;
}

// Positions the driver reports are multiples of the mode's granularity:
// whole cells in text mode (16 units a cell in the 40-column modes).
int16_t granularityX() {
    if (textMode()) return machine().video.mode <= 1 ? 16 : 8;
    // A 320-pixel screen is 640 units wide, so each pixel spans two units.
    return machine().video.width == 320 ? 2 : 1;
}
int16_t granularityY() { return textMode() ? 8 : 1; }

int16_t snap(int16_t v, int16_t step) {
    // The double remainder rounds down for negative values too: with step 8, 13 becomes 8 and -3
    // becomes -8.
    return step == 1 ? v : static_cast<int16_t>(v - ((v % step) + step) % step);
}

// `lo` and `hi` refer to the machine's own limits, so the clamp already uses the new range and
// pulls the position inside at once.
void setRange(int16_t& lo, int16_t& hi, int16_t min, int16_t max) {
    if (min > max) std::swap(min, max);
    lo = min;
    hi = max;
    hw().clamp();
}

int16_t signedReg(uint16_t v) { return static_cast<int16_t>(v); }

}  // namespace

Extent virtualScreen() {
    const VideoState& v = machine().video;
    if (textMode()) return Extent{640, static_cast<int16_t>(VideoState::kRows * 8)};
    return Extent{static_cast<int16_t>(v.width == 320 ? 640 : v.width), static_cast<int16_t>(v.height)};
}

bool vectorSet() { return hw().installed; }

void int33(Regs& r) {
    if (!vectorSet()) return;
    switch (r.ax) {
    case 0: {
        const Extent e = virtualScreen();
        MouseHardware& m = hw();
        m.minX = 0;
        m.maxX = static_cast<int16_t>(e.width - 1);
        m.minY = 0;
        m.maxY = static_cast<int16_t>(e.height - 1);
        m.x = static_cast<int16_t>(e.width / 2);
        m.y = static_cast<int16_t>(e.height / 2);
        m.wheel = 0;
        level = -1;
        r.ax = kPresent;
        r.bx = kButtonCount;
        break;
    }
    case 1:
        // Shows stop counting at 0 but hides add up, so two hides from 0 need two shows.
        if (level < 0) ++level;
        break;
    case 2:
        --level;
        break;
    case 3: {
        // Polled first, so that the registers report the input the host has just delivered.
        machine().pollMouse();
        MouseHardware& m = hw();
        m.clamp();
        r.bx = m.buttons;
        r.cx = static_cast<uint16_t>(snap(m.x, granularityX()));
        r.dx = static_cast<uint16_t>(snap(m.y, granularityY()));
        break;
    }
    case 4:
        hw().x = signedReg(r.cx);
        hw().y = signedReg(r.dx);
        hw().clamp();
        break;
    case 7:
        setRange(hw().minX, hw().maxX, signedReg(r.cx), signedReg(r.dx));
        break;
    case 8:
        setRange(hw().minY, hw().maxY, signedReg(r.cx), signedReg(r.dx));
        break;
    default:
        break;  // functions this program never calls
    }
}

ResetResult reset() {
    // The registers start at zero, which selects function 0. Without a driver AX stays 0, and the
    // result is no mouse and no buttons.
    Regs r;
    int33(r);
    return ResetResult{r.ax == kPresent, r.ax == kPresent ? r.bx : uint16_t{0}};
}

MouseState readState() {
    Regs r;
    r.ax = 3;
    int33(r);
    return MouseState{r.bx, signedReg(r.cx), signedReg(r.dx)};
}

void showCursor() {
    Regs r;
    r.ax = 1;
    int33(r);
}

void hideCursor() {
    Regs r;
    r.ax = 2;
    int33(r);
}

int16_t cursorLevel() { return level; }

int16_t readWheel() {
    if (!vectorSet()) return 0;
    machine().pollMouse();
    return std::exchange(hw().wheel, int16_t{0});
}

namespace {
// Negative coordinates travel as their 16-bit pattern, -8 as 0xFFF8, and int33 turns them back
// into signed values.
void call(uint16_t fn, int16_t cx, int16_t dx) {
    Regs r;
    r.ax = fn;
    r.cx = static_cast<uint16_t>(cx);
    r.dx = static_cast<uint16_t>(dx);
    int33(r);
}
}  // namespace

void setPosition(int16_t x, int16_t y) { call(4, x, y); }
void setHorizontalRange(int16_t min, int16_t max) { call(7, min, max); }
void setVerticalRange(int16_t min, int16_t max) { call(8, min, max); }

void resetMouseModule() { level = -1; }

}  // namespace kv::mouse
