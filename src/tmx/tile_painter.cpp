#include "tmx/tile_painter.h"

#include <algorithm>

#include "graph/graph.h"
#include "machine/machine.h"
#include "render/geometry.h"
#include "render/paint.h"

namespace kv::tmx {

namespace {

namespace g = graph;

// The probe's locations: a location is painted at the probe location of its
// own column and row modulo 8, past the first eight, so that its box falls
// on the fill patterns' 8 x 8 cells as in the picture of the whole map, and
// in the same kind of row or column (indented or not), at coordinates the
// viewport starts at as the redraw's does.
constexpr int kProbeSide = 17;
constexpr int16_t probePlace(int n) { return static_cast<int16_t>((n - 1) % 8 + 9); }

}  // namespace

TilePainter::TilePainter(const MapData& map, const ViewState& view, const TmxGrid& grid)
    : probe_(map), view_(view), grid_(grid) {
    // The probe is the map with other layers, all empty: only what paint()
    // puts on the one location is drawn, with no default tile for it to fall
    // back on.
    probe_.width = probe_.height = kProbeSide;
    const size_t size = size_t{kProbeSide} * kProbeSide + 1;
    tile_.assign(size, 0);
    foreground_.assign(size, 0);
    modifier_.assign(size, 0);
    zero_.assign(size, 0);
    zeroRefs_.assign(size, 0);
    probe_.tile = tile_.data();
    probe_.foreground = foreground_.data();
    probe_.modifier = modifier_.data();
    probe_.roads = probe_.rivers = probe_.borders = zero_.data();
    probe_.linkRef = probe_.noteRef = zeroRefs_.data();
    probe_.defaultTile = 0;
    view_.labelsOn = false;
    view_.notesOn = false;

    keptGraphics_ = machine().video.graphics();
    keptMode_ = g::GetGraphMode();
    canvasWidth_ = kGridLeft + (kProbeSide + 1) * grid.columnPitch + grid.tileWidth + grid.shiftX + 8;
    canvasHeight_ = kGridTop + (kProbeSide + 1) * grid.rowPitch + grid.tileHeight + grid.shiftY + 8;
    ready_ = g::SetCanvasSize(canvasWidth_, canvasHeight_);
}

TilePainter::~TilePainter() {
    g::SetGraphMode(keptMode_);
    if (!keptGraphics_) g::RestoreCrtMode();
    machine().video.frame.shrink_to_fit();
}

void TilePainter::paintOnce(int16_t column, int16_t row, uint8_t blank, std::vector<uint8_t>* out) {
    std::vector<uint8_t>& frame = machine().video.frame;
    std::fill(frame.begin(), frame.end(), blank);
    ViewState v = view_;
    v.originColumn = v.originRow = 1;
    const GridLayout layout(probe_, v);
    const LocationShape shape = layout.shape(column, row);
    g::SetViewPort(0, 0, static_cast<int16_t>(canvasWidth_ - 1), static_cast<int16_t>(canvasHeight_ - 1), g::ClipOn);
    g::SetColor(g::GetMaxColor());
    g::SetBkColor(0);
    g::SetLineStyle(g::SolidLn, 0, g::NormWidth);
    g::SetFillStyle(g::SolidFill, g::GetMaxColor());
    paintLocation(probe_, v, layout, column, row);
    g::SetViewPort(0, 0, static_cast<int16_t>(canvasWidth_ - 1), static_cast<int16_t>(canvasHeight_ - 1), g::ClipOn);

    const int x0 = shape.topLeft.x, y0 = shape.topLeft.y;
    const int w = grid_.tileWidth + 1, h = grid_.tileHeight + 1;
    out->resize(static_cast<size_t>(w) * h);
    const int width = machine().video.width;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            (*out)[static_cast<size_t>(y) * w + x] = frame[static_cast<size_t>(y0 + y) * width + (x0 + x)];
}

TilePicture TilePainter::paint(int16_t mapColumn, int16_t mapRow, LocationContent content,
                               std::optional<LocationContent> under) {
    const int16_t column = probePlace(mapColumn), row = probePlace(mapRow);
    TilePicture picture;
    picture.width = grid_.tileWidth + 1;
    picture.height = grid_.tileHeight + 1;
    if (!ready_) return picture;
    const int32_t index = locationIndex(probe_, column, row);
    // A pixel is drawn when it comes out the same on two different blanks;
    // the renderer may draw any colour number, the blanks included.
    const auto drawn = [&](LocationContent c, std::vector<int16_t>* out) {
        tile_[index] = c.tile;
        foreground_[index] = c.foreground;
        modifier_[index] = c.modifier;
        std::vector<uint8_t> first, second;
        paintOnce(column, row, 0xFF, &first);
        paintOnce(column, row, 0xFE, &second);
        tile_[index] = foreground_[index] = modifier_[index] = 0;
        out->resize(first.size());
        for (size_t i = 0; i < first.size(); ++i) (*out)[i] = first[i] == second[i] ? first[i] : kNothing;
    };
    drawn(content, &picture.pixels);
    if (under) {
        std::vector<int16_t> below;
        drawn(*under, &below);
        for (size_t i = 0; i < below.size(); ++i)
            if (picture.pixels[i] == below[i]) picture.pixels[i] = kNothing;
    }
    return picture;
}

}  // namespace kv::tmx
