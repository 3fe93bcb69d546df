// Where the machine's picture goes in the window, and back: a 4:3 picture,
// as on the PC's monitor, whatever the mode's pixel count.
#pragma once

namespace kv::sdl {

struct Rect {
    int x = 0, y = 0, w = 1, h = 1;
};

// The largest 4:3 rectangle inside a w x h window, centred (black bars fill the rest).
Rect fitPicture(int w, int h);

// The source pixel (or mouse unit) shown at window pixel `p` along one axis,
// for a picture starting at `start`, `size` pixels long, of `units` units;
// outside the picture the nearest edge.
int unitAt(int p, int start, int size, int units);

}  // namespace kv::sdl
