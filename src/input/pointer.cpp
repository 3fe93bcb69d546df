// The pointer: mouse detection and polling through the interrupt-33h driver,
// the Shift keys as buttons without a mouse, and the arrow the program draws
// itself. The arrow is kept as three 16 x 16 images (the screen under it, an
// AND mask and an OR colour image) so that moving it costs one save and two
// puts; the images are rebuilt pixel by pixel only when they are new or the
// pointer lies across a screen edge.
#include "input/pointer.h"

#include <algorithm>
#include <array>

#include "dos/heap.h"
#include "graph/graph.h"
#include "machine/machine.h"
#include "mouse/mouse.h"

namespace kv {

namespace {

namespace g = kv::graph;

constexpr int kSide = 16;     // the pointer is kSide x kSide pixels
constexpr int kCell = 8;      // character cell of the text screens
constexpr uint16_t kAllBits = 0xFFFF;  // the library reduces it to the highest colour

// Word r is pixel row r; its most significant bit is column 0.
struct PointerShape {
    std::array<uint16_t, kSide> screenMask;   // 1 = the screen shows through
    std::array<uint16_t, kSide> pointerMask;  // 1 = pointer colour
    int16_t hotX, hotY;
};

// The arrow: the only shape the program ever selects (shape 1).
constexpr PointerShape kArrow{
    {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
     0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F},
    {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
     0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000},
    -1, -1};

const PointerShape& currentShape() { return kArrow; }

// Bit (r, j) of a mask; pixels beyond the 16 x 16 block (a clipped block
// wholly off the screen still covers one edge pixel) take `outside`.
bool maskBit(const std::array<uint16_t, kSide>& rows, int r, int j, bool outside) {
    if (r < 0 || r >= kSide || j < 0 || j >= kSide) return outside;
    return (rows[static_cast<size_t>(r)] >> (kSide - 1 - j)) & 1;
}

bool isTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }
bool isFortyColumnMode(uint8_t mode) { return mode <= 1; }
bool isNarrowGraphicsMode(uint8_t mode) { return mode == 4 || mode == 5 || mode == 13 || mode == 19; }

// The screen is graphics by the description made at the last reset and
// still is now: after a return to text mode nothing may be saved or drawn,
// or a later restore would put back pixels that were never the screen's.
bool onGraphicsScreen() { return !pointer().textScreen && machine().video.graphics(); }

// --- the three image buffers -------------------------------------------------

std::array<void**, 3> buffers() {
    return {&pointer().backgroundImage, &pointer().maskImage, &pointer().colourImage};
}

// The heap's serial numbers of our blocks: a release back to a mark taken
// before they were obtained frees them behind our back, and their addresses
// may since belong to someone else's blocks.
std::array<uint64_t, 3>& serials() { return inputState().imageSerials; }

void forgetImages() {
    for (void** b : buffers()) *b = nullptr;
    serials() = {};
    pointer().imageSize = 0;
}

// True when the buffers exist and are still ours; forgets them otherwise.
bool imagesHeld() {
    if (pointer().imageSize == 0) return false;
    const auto b = buffers();
    for (size_t i = 0; i < b.size(); ++i) {
        if (*b[i] == nullptr || dos::heap().serialOf(*b[i]) != serials()[i]) {
            forgetImages();
            return false;
        }
    }
    return true;
}

void releaseImages() {
    if (imagesHeld())
        for (void** b : buffers()) dos::heap().freeMem(*b);
    forgetImages();
}

bool obtainImages() {
    const uint16_t size = g::ImageSize(0, 0, kSide - 1, kSide - 1);
    if (size == 0) return false;
    const auto b = buffers();
    for (size_t i = 0; i < b.size(); ++i) {
        *b[i] = dos::heap().getMem(size);
        if (*b[i] == nullptr) {  // out of memory: no pointer rather than a crash
            for (size_t k = 0; k < i; ++k) dos::heap().freeMem(*b[k]);
            forgetImages();
            return false;
        }
        serials()[i] = dos::heap().serialOf(*b[i]);
    }
    pointer().imageSize = size;
    return true;
}

void restoreBackground() {
    g::PutImage(pointer().drawnAtX, pointer().drawnAtY, pointer().backgroundImage, g::CopyPut);
}

// --- positions ---------------------------------------------------------------

// Driver units to the program's coordinates: pixels on the graphics screens,
// columns and rows from 1 on the text screens.
void takeDriverPosition(const mouse::MouseState& s) {
    int x = s.x, y = s.y;
    const uint8_t mode = pointer().videoMode;
    if (pointer().textScreen) {
        if (isFortyColumnMode(mode)) x /= 2;
        x = x / kCell + 1;
        y = y / kCell + 1;
    } else if (isNarrowGraphicsMode(mode)) {
        x /= 2;
    }
    pointer().x = static_cast<int16_t>(x);
    pointer().y = static_cast<int16_t>(y);
}

void readDriverPosition() { takeDriverPosition(mouse::readState()); }

void describeScreen() {
    const uint8_t mode = machine().video.mode;
    pointer().videoMode = mode;
    pointer().textScreen = isTextMode(mode);
    pointer().textColumns = VideoState::kCols;  // the machine's text screen is always 80 x 25
    pointer().textRows = VideoState::kRows;
    pointer().limitX1 = 0;
    pointer().limitY1 = 0;
    if (pointer().textScreen) {
        pointer().limitX2 = static_cast<int16_t>(pointer().textColumns * kCell);
        pointer().limitY2 = static_cast<int16_t>(pointer().textRows * kCell);
    } else {
        pointer().limitX2 = 639;
        pointer().limitY2 = (mode == 15 || mode == 16) ? 349 : (mode == 17 || mode == 18) ? 479 : 199;
    }
}

// --- drawing -----------------------------------------------------------------

// One pass over the clipped block, pixel (px, py) being shape pixel
// (py - y1, px - x1): `on` where the mask has a bit, 0 elsewhere.
void paintMask(const std::array<uint16_t, kSide>& rows, bool outside, uint16_t on, int x1, int y1,
               int cx1, int cy1, int cx2, int cy2) {
    for (int py = cy1; py <= cy2; ++py)
        for (int px = cx1; px <= cx2; ++px)
            g::PutPixel(static_cast<int16_t>(px), static_cast<int16_t>(py),
                        maskBit(rows, py - y1, px - x1, outside) ? on : uint16_t{0});
}

// Builds the three images for the block (x1, y1)-(x2, y2), clipped to the
// screen, and draws the pointer with them. False when no buffers could be had.
bool rebuildImages(int x1, int y1, int x2, int y2) {
    const int maxX = g::GetMaxX(), maxY = g::GetMaxY();
    if (x1 > 0 && y1 > 0 && x2 < maxX && y2 < maxY) pointer().imagesStale = false;  // whole: reusable
    if (!imagesHeld() && !obtainImages()) return false;

    const int cx1 = std::clamp(x1, 0, maxX), cy1 = std::clamp(y1, 0, maxY);
    const int cx2 = std::clamp(x2, 0, maxX), cy2 = std::clamp(y2, 0, maxY);
    const auto ix1 = static_cast<int16_t>(cx1), iy1 = static_cast<int16_t>(cy1);
    const auto ix2 = static_cast<int16_t>(cx2), iy2 = static_cast<int16_t>(cy2);
    const PointerShape& shape = currentShape();

    g::GetImage(ix1, iy1, ix2, iy2, pointer().backgroundImage);
    paintMask(shape.screenMask, true, g::GetMaxColor(), x1, y1, cx1, cy1, cx2, cy2);
    g::GetImage(ix1, iy1, ix2, iy2, pointer().maskImage);
    paintMask(shape.pointerMask, false, kAllBits, x1, y1, cx1, cy1, cx2, cy2);
    g::GetImage(ix1, iy1, ix2, iy2, pointer().colourImage);

    g::PutImage(ix1, iy1, pointer().backgroundImage, g::CopyPut);
    g::PutImage(ix1, iy1, pointer().maskImage, g::AndPut);
    g::PutImage(ix1, iy1, pointer().colourImage, g::OrPut);
    pointer().drawnAtX = ix1;
    pointer().drawnAtY = iy1;
    return true;
}

void drawPointer() {
    if (pointer().drawn && imagesHeld()) restoreBackground();
    pointer().drawn = false;

    const PointerShape& shape = currentShape();
    const int x1 = pointer().x - shape.hotX, y1 = pointer().y - shape.hotY;
    const int x2 = x1 + kSide - 1, y2 = y1 + kSide - 1;
    if (x1 < 0 || y1 < 0 || x2 > g::GetMaxX() || y2 > g::GetMaxY()) pointer().imagesStale = true;

    if (!imagesHeld() || pointer().imagesStale) {
        if (!rebuildImages(x1, y1, x2, y2)) return;
    } else {
        const auto ix1 = static_cast<int16_t>(x1), iy1 = static_cast<int16_t>(y1);
        g::GetImage(ix1, iy1, static_cast<int16_t>(x2), static_cast<int16_t>(y2), pointer().backgroundImage);
        g::PutImage(ix1, iy1, pointer().maskImage, g::AndPut);
        g::PutImage(ix1, iy1, pointer().colourImage, g::OrPut);
        pointer().drawnAtX = ix1;
        pointer().drawnAtY = iy1;
    }
    pointer().drawn = true;
}

}  // namespace

void resetPointer() {
    const bool wasDrawn = pointer().drawn;
    pointer().hideLevel = -1;
    pointer().shape = 1;
    pointer().drawn = false;
    pointer().imagesStale = false;
    pointer().buttons = 0;
    pointer().x = pointer().y = pointer().previousX = pointer().previousY = 0;

    describeScreen();

    forgetShiftPresses();
    inputState().shiftButtonsReported = 0;
    inputState().shiftHeldUntil = {};
    pointer().mousePresent = false;
    if (mouse::vectorSet()) pointer().mousePresent = mouse::reset().present;

    if (pointer().mousePresent) {
        readDriverPosition();
    } else {
        pointer().x = static_cast<int16_t>(g::GetMaxX() / 2);
        pointer().y = static_cast<int16_t>(g::GetMaxY() / 2);
    }

    // Only an image that is on this screen now is put back: after a mode
    // switch the saved pixels belong to a screen that is gone.
    if (wasDrawn && onGraphicsScreen() && imagesHeld()) restoreBackground();
    releaseImages();

    pointer().previousX = pointer().x;
    pointer().previousY = pointer().y;
}

void showPointer() {
    if (pointer().hideLevel < 0) ++pointer().hideLevel;
    if (!pointer().programDrawn && pointer().mousePresent) {
        mouse::showCursor();
        pointer().drawn = true;
        return;
    }
    if (pointer().mousePresent) readDriverPosition();
    // Drawn even while the level is still below 0: a show always shows.
    if (onGraphicsScreen()) drawPointer();
}

void hidePointer() {
    const bool wasDrawn = pointer().drawn;
    --pointer().hideLevel;
    pointer().drawn = false;
    if (!pointer().programDrawn && pointer().mousePresent) {
        mouse::hideCursor();
        return;
    }
    // Erase whenever the arrow is on the screen, whatever the level: a show
    // at a level below 0 draws it too, and a hide must not leave it behind.
    if (wasDrawn && onGraphicsScreen() && imagesHeld()) restoreBackground();
}

namespace {

// The Shift keys as the buttons without a mouse. The machine counts the
// presses between polls, so a tap too short for any poll to see the key down
// is still one click: it is reported down for kTapMs of the machine's time,
// and a second tap after an up of the same length. A press still held when
// it is polled is reported as it is, as before.
constexpr uint64_t kTapMs = 50;

uint16_t shiftButtons() {
    InputState& in = inputState();
    const uint8_t now = machine().readShiftFlags();
    const Machine::ShiftPresses presses = machine().takeShiftPresses();
    const uint64_t t = machine().now();
    struct Key {
        uint8_t flag;
        size_t index;  // in the machine's counts
        uint16_t button;
    };
    static constexpr std::array<Key, 2> kKeys{{{kLeftShift, 1, 1}, {kRightShift, 0, 2}}};
    uint16_t reported = 0;
    for (size_t k = 0; k < kKeys.size(); ++k) {
        const Key& key = kKeys[k];
        uint16_t& pending = in.shiftPressesPending[k];
        uint64_t& heldUntil = in.shiftHeldUntil[k];
        pending = static_cast<uint16_t>(std::min<int>(pending + presses[key.index], UINT16_MAX));
        const bool wasShown = in.shiftButtonsReported & key.button;
        const bool down = now & key.flag;
        bool shown;
        if (heldUntil != 0 && t < heldUntil) {
            shown = wasShown;
        } else if (wasShown) {
            // A press since the last report means a release came first: an
            // up, held so that it is seen before the press.
            shown = down && pending == 0;
            heldUntil = pending > 0 ? t + kTapMs : 0;
        } else if (pending > 0) {
            shown = true;
            --pending;
            heldUntil = down && pending == 0 ? 0 : t + kTapMs;  // still held: a press like any other
        } else {
            shown = down;
            heldUntil = 0;
        }
        if (shown) reported |= key.button;
    }
    in.shiftButtonsReported = reported;
    return reported;
}

}  // namespace

void forgetShiftPresses() {
    InputState& in = inputState();
    machine().takeShiftPresses();
    in.shiftPressesPending = {};
}

void pollPointer() {
    if (pointer().mousePresent) {
        pointer().previousX = pointer().x;
        pointer().previousY = pointer().y;
        const mouse::MouseState s = mouse::readState();
        takeDriverPosition(s);
        pointer().buttons = s.buttons;
    } else {
        const uint16_t shift = shiftButtons();
        pointer().buttons = 0;
        if (shift & 1) pointer().buttons = 1;
        if (shift & 2) pointer().buttons = 2;  // right wins when both are down
    }
    const bool moved = pointer().x != pointer().previousX || pointer().y != pointer().previousY;
    if (pointer().programDrawn && moved && pointer().hideLevel >= 0) {
        if (!pointer().mousePresent) {
            pointer().previousX = pointer().x;
            pointer().previousY = pointer().y;
        }
        showPointer();
    }
}

void setPointerLimits(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    pointer().limitX1 = x1;
    pointer().limitY1 = y1;
    pointer().limitX2 = x2;
    pointer().limitY2 = y2;
    if (pointer().mousePresent) {
        mouse::setHorizontalRange(x1, x2);
        mouse::setVerticalRange(y1, y2);
    }
}

int16_t readWheel() { return pointer().mousePresent ? mouse::readWheel() : int16_t{0}; }

void movePointer(int16_t x, int16_t y) {
    if (pointer().mousePresent) {
        const bool narrow = !pointer().textScreen && isNarrowGraphicsMode(pointer().videoMode);
        mouse::setPosition(static_cast<int16_t>(narrow ? x * 2 : x), y);
        readDriverPosition();
    } else {
        pointer().x = x;
        pointer().y = y;
    }
    pointer().previousX = pointer().x;
    pointer().previousY = pointer().y;
    if (pointer().programDrawn && pointer().hideLevel >= 0) showPointer();
}

void releasePointerImages() { releaseImages(); }

}  // namespace kv
