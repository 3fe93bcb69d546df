// One location painted alone by the program's own renderer: what the
// viewer draws for a tile, a placed symbol or a modifier, with nothing of
// its neighbours, and nothing where it draws nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "tmx/tmx_grid.h"

namespace kv::tmx {

// The pixels of a location's box, row by row: the colour number drawn, or
// kNothing. The box is a pixel wider and higher than the grid's tile: the
// shape's far edges are drawn on the next location's first pixels, which a
// location at the end of a row or column has nobody else to draw.
inline constexpr int16_t kNothing = -1;
struct TilePicture {
    int width = 0, height = 0;
    std::vector<int16_t> pixels;
    friend bool operator==(const TilePicture&, const TilePicture&) = default;
};

// What to paint on one location: its own tile number (0 none), its
// foreground and modifier symbols (0 none).
struct LocationContent {
    uint8_t tile = 0, foreground = 0, modifier = 0;
};

// Paints on an off-screen canvas of the current graphics mode, which no
// pointer is ever on; the screen's mode is put back when it goes.
class TilePainter {
public:
    // `view` gives the magnification and the display settings.
    TilePainter(const MapData& map, const ViewState& view, const TmxGrid& grid);
    ~TilePainter();
    TilePainter(const TilePainter&) = delete;
    TilePainter& operator=(const TilePainter&) = delete;

    // False when the graphics library refused the canvas.
    bool ready() const { return ready_; }

    // Location (column, row) with `content` and nothing else, as it looks at
    // its place in the picture of the whole map: fill patterns are laid on
    // the screen's pixels, so a patterned tile looks different where its box
    // falls differently on the 8 x 8 pattern cells.
    // With `under`, only what `content` draws over what `under` draws: the
    // pixels it changes. (A symbol's flood fill stops at the colour of its
    // border, which the fill pattern under it may hold, so a symbol is
    // painted on the very tile it lies on.)
    TilePicture paint(int16_t column, int16_t row, LocationContent content,
                      std::optional<LocationContent> under = std::nullopt);

private:
    void paintOnce(int16_t column, int16_t row, uint8_t blank, std::vector<uint8_t>* out);

    MapData probe_;
    ViewState view_;
    TmxGrid grid_;
    std::vector<uint8_t> tile_, foreground_, modifier_, zero_;
    std::vector<uint16_t> zeroRefs_;
    int canvasWidth_ = 0, canvasHeight_ = 0;
    int16_t keptMode_ = 0;
    bool keptGraphics_ = false;
    bool ready_ = false;
};

}  // namespace kv::tmx
