#include "sdl/picture.h"

#include <algorithm>
#include <cstdint>

namespace kv::sdl {

Rect fitPicture(int w, int h) {
    Rect r;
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
    return static_cast<int>(inside * units / std::max(size, 1));
}

}  // namespace kv::sdl
