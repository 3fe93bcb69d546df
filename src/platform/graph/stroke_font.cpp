// The Hershey Fonts were originally created by Dr. A. V. Hershey while working
// at the U. S. National Bureau of Standards; the .jhf format was created by
// James Hurt, Cognition, Inc. (see README.md in this folder).
#include "graph/stroke_font.h"

#include <cstdlib>
#include <string>

namespace kv::graph::detail {

extern const std::string_view kSmallFontJhf;
extern const std::string_view kTriplexFontJhf;

namespace {

// Code page 437 0x80..0xA5: accented letters and currency signs, as the plain
// letters the stroked fonts have.
constexpr std::string_view kCp437Plain = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounN";

}  // namespace

const StrokeGlyph* StrokeFont::glyph(uint8_t ch) const {
    if (ch >= 0x80 && ch < 0x80 + kCp437Plain.size()) ch = static_cast<uint8_t>(kCp437Plain[ch - 0x80]);
    if (ch < kFirst || ch >= kFirst + glyphs.size()) return nullptr;
    return &glyphs[ch - kFirst];
}

StrokeFont parseJhf(std::string_view text) {
    StrokeFont font;
    size_t pos = 0, index = 0;
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        return true;
    };
    std::string_view line;
    while (index < font.glyphs.size() && nextLine(line)) {
        if (line.size() < 8) continue;
        const int pairs = std::atoi(std::string(line.substr(5, 3)).c_str());
        std::string data(line.substr(8));
        std::string_view more;
        while (data.size() < static_cast<size_t>(pairs) * 2 && nextLine(more)) data.append(more);
        if (pairs < 1 || data.size() < static_cast<size_t>(pairs) * 2) continue;
        StrokeGlyph& g = font.glyphs[index++];
        g.left = data[0] - 'R';
        g.right = data[1] - 'R';
        bool penUp = true;
        for (int i = 1; i < pairs; ++i) {
            const char cx = data[static_cast<size_t>(i) * 2], cy = data[static_cast<size_t>(i) * 2 + 1];
            if (cx == ' ' && cy == 'R') {
                penUp = true;
                continue;
            }
            g.points.push_back(
                StrokeGlyph::Point{static_cast<int8_t>(cx - 'R'), static_cast<int8_t>(cy - 'R'), penUp});
            penUp = false;
        }
    }
    return font;
}

const StrokeFont& smallFont() {
    static const StrokeFont f = parseJhf(kSmallFontJhf);
    return f;
}

const StrokeFont& triplexFont() {
    static const StrokeFont f = parseJhf(kTriplexFontJhf);
    return f;
}

}  // namespace kv::graph::detail
