// The stroked fonts: Hershey glyphs (".jhf" data) for the printable ASCII
// characters, in the font's own units. A glyph's y runs downwards with the
// capital top at kCapTop, the baseline at kBaseline and descenders to kDescent.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kv::graph::detail {

struct StrokeGlyph {
    int left = 0, right = 0;  // horizontal extents; the advance is right - left
    // Polylines: a run of points, ended by a pen lift or the glyph's end.
    struct Point {
        int8_t x, y;
        bool penUp;  // no stroke from the previous point to this one
    };
    std::vector<Point> points;
};

struct StrokeFont {
    static constexpr int kFirst = 32;  // glyph i is character kFirst + i
    static constexpr int kCapTop = -12, kBaseline = 9, kDescent = 16;
    std::array<StrokeGlyph, 96> glyphs;

    // The glyph for a character; code-page-437 accented letters fall back to
    // their plain letter, anything else without a glyph to nullptr.
    const StrokeGlyph* glyph(uint8_t ch) const;
};

// Parses .jhf text: per glyph a 5-column number, a 3-column count of
// coordinate pairs (the extents included), then the pairs as characters
// offset from 'R', " R" lifting the pen; long glyphs wrap onto further lines.
StrokeFont parseJhf(std::string_view text);

const StrokeFont& smallFont();
const StrokeFont& triplexFont();

}  // namespace kv::graph::detail
