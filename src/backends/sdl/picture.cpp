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

int unitAt(int p, int start, int size, int units) {
    const int64_t inside = std::clamp(p - start, 0, std::max(size, 1) - 1);
    return static_cast<int>(inside * units / std::max(size, 1));
}

}  // namespace kv::sdl
