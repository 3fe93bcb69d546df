/*
 * Integer arithmetic for sizing the window and mapping its pixels to source pixels. The rectangle
 * from `fitPicture` supplies the lengths for `tapAt` when drawing and for `unitAt` when placing
 * the mouse.
 */
#include "sdl/picture.h"

#include <algorithm>
#include <cstdint>

namespace kv::sdl {

Rect fitPicture(int w, int h) {
    Rect r;
    // A 1000 x 600 window gives 800 x 600 at x = 100. The minimum of 1 keeps later divisions
    // valid.
    r.w = std::max(1, std::min(w, h * 4 / 3));
    r.h = std::max(1, r.w * 3 / 4);
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

Size defaultWindowSize(int roomW, int roomH) {
    const int whole = std::min(roomW / 640, roomH / 480);
    if (whole >= 2) return {640 * whole, 480 * whole};
    // Steps of 4 x 3 keep the picture exactly 4:3.
    const int step = std::max(80, std::min(roomW / 4, roomH / 3));
    return {4 * step, 3 * step};
}

int fittingScale(int scale, int roomW, int roomH) {
    return std::max(1, std::min({scale, roomW / 640, roomH / 480}));
}

int unitAt(int p, int start, int size, int units) {
    const int64_t inside = std::clamp(p - start, 0, std::max(size, 1) - 1);
    // Clamping to size - 1 keeps the result below `units`.
    return static_cast<int>(inside * units / std::max(size, 1));
}

Tap tapAt(int p, int size, int units) {
    size = std::max(size, 1);
    units = std::max(units, 1);
    p = std::clamp(p, 0, size - 1);
    if (size < units) return {static_cast<int>(int64_t{p} * units / size), 256};
    // The pixel covers [p, p + 1) * units / size of the source, in 1/size steps.
    const int64_t start = int64_t{p} * units, end = start + units;
    const int first = static_cast<int>(start / size);
    const int64_t boundary = int64_t{first + 1} * size;
    // A weight below 256 promises that `first` + 1 exists, since callers read it.
    if (end <= boundary || first + 1 >= units) return {first, 256};
    // With size 3, units 2, p 1: start 2, boundary 3, so weight 128.
    const int weight = static_cast<int>((boundary - start) * 256 / units);
    if (weight == 0) return {first + 1, 256};  // a sliver too thin to show
    return {first, weight};
}

}  // namespace kv::sdl
