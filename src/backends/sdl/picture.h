// Where the machine's picture goes in the window, and back: a 4:3 picture,
// as on the PC's monitor, whatever the mode's pixel count.
#pragma once

namespace kv::sdl {

struct Rect {
    int x = 0, y = 0, w = 1, h = 1;
};

// The largest 4:3 rectangle inside a w x h window, centred (black bars fill the rest).
Rect fitPicture(int w, int h);

struct Size {
    int w = 640, h = 480;
};

// The window's inside for a desktop area of roomW x roomH left once the
// window's frame and title bar are taken off: the largest whole multiple of
// 640 x 480 from 2 on that fits (every line as thick as the next), else the
// largest 4:3 size that fits, at least 320 x 240.
Size defaultWindowSize(int roomW, int roomH);

// `scale`, or the largest whole multiple of 640 x 480 below it that fits the
// room (at least 1).
int fittingScale(int scale, int roomW, int roomH);

// The source pixel (or mouse unit) shown at window pixel `p` along one axis,
// for a picture starting at `start`, `size` pixels long, of `units` units;
// outside the picture the nearest edge.
int unitAt(int p, int start, int size, int units);

// What picture pixel `p` (0 = the picture's first) of a picture `size`
// pixels long shows of `units` source pixels: `weight`/256 of source pixel
// `first`, the rest of the next one. Each picture pixel takes the share of
// the source pixels it covers, so every source pixel covers the same
// amount of picture however the size divides: lines keep one thickness
// (with a soft edge) instead of some being a pixel thicker than others. At
// whole multiples, and for pictures smaller than the source, each picture
// pixel shows one source pixel (weight 256).
struct Tap {
    int first = 0;
    int weight = 256;
};
Tap tapAt(int p, int size, int units);

}  // namespace kv::sdl
