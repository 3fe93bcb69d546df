#include "app/map_picture.h"

#include <algorithm>
#include <array>
#include <vector>

#include "graph/graph.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/notes.h"
#include "render/redraw.h"
#include "render/view_state.h"

// The picture is what the viewer's map area would show on a screen large
// enough for the whole map at origin (1, 1): the grid with its label margins
// (20 pixels left, 10 above), the north arrow in its box at the top left, and
// margins of the same size right of and below the grid. The panel and the
// message line are not part of it.
//
// The renderer draws in 16-bit screen coordinates, and a canvas costs a byte
// a pixel, so a large map is drawn piece by piece: each piece is a redraw of
// the map on a canvas of its own, with its origin moved and a margin of
// locations around the piece so that whatever reaches across the piece's
// edges (note texts, symbols, thick roads, the overlap of hexagons) is drawn
// there as in one picture. Only the piece itself is taken into the picture.
// The pieces' origins are kept on multiples of eight locations so that the
// 8 x 8 fill patterns, which are laid on screen coordinates, line up.
//
// The pieces are drawn a band of rows at a time, left to right, and the
// band's rows are handed on once its last piece is drawn: only the pieces
// before the last are kept (a byte a pixel), the last is read from its
// canvas. The bands are made low enough that what is kept stays near the
// size of one canvas, whatever the size of the picture.

namespace kv::tools {

namespace {

namespace g = graph;

constexpr int64_t kMaxPixels = kMaxPicturePixels;
constexpr int64_t kMaxSide = kMaxPictureSide;
// A canvas of about this size a side or less (64 MB of colour numbers).
constexpr int kCanvasTarget = 8192;
// The most pixels of a band kept for its last piece (32 MB).
constexpr int64_t kBandKept = int64_t{1} << 25;
constexpr int kCanvasLimit = 32767;  // the graphics library's coordinates


// One axis of the picture: the columns or the rows of the map.
struct Axis {
    int count = 0;        // map width or height
    int pitch = 0;        // pixels from one column (row) to the next as drawn
    int layoutPitch = 0;  // what the layout divides the map area by, per location
    int start = 0;        // where the grid starts on the screen
    int reach = 0;        // how far the last location reaches past count * pitch
    int marginPx = 0;     // how far a location's drawing may reach into its neighbours
    int marginLocations = 0;

    int64_t gridEnd() const { return start + int64_t{pitch} * count + reach; }
    int64_t pictureSize() const { return gridEnd() + start + 1; }
    // The first picture pixel of location n's band; location 1's band takes
    // the margin before the grid and the last one the margin after it.
    int64_t bandStart(int n) const {
        if (n <= 1) return 0;
        if (n > count) return pictureSize();
        return start + int64_t{pitch} * (n - 1);
    }
};

// A piece along one axis: the locations it covers, the origin of its redraw,
// the size of its map area and where its canvas lies in the picture.
struct Span {
    int first = 0, last = 0;
    int origin = 1;
    int64_t area = 0;
    int64_t offset = 0;  // picture coordinate of canvas coordinate 0
};

int alignOrigin(int n) { return 1 + ((std::max(n, 1) - 1) / 8) * 8; }

Span planSpan(const Axis& a, int first, int last) {
    Span s{first, last, alignOrigin(first - a.marginLocations), 0, 0};
    for (;;) {
        const int64_t offset = int64_t{a.pitch} * (s.origin - 1);
        const int64_t maxVisible = a.count - s.origin + 1;
        // The map area reaches the margin past the piece, or the picture's
        // end, and holds the margin's locations (or all up to the map's end).
        const int64_t need = std::min(a.bandStart(last + 1) - 1 + a.marginPx, a.pictureSize() - 1) - offset;
        const int64_t visible = std::min(
            maxVisible, std::max<int64_t>(last + a.marginLocations - s.origin + 1, (need + a.layoutPitch - 1) / a.layoutPitch));
        if (s.origin == 1) {
            // From the first location the area may be as large as it likes:
            // the layout keeps the origin and cuts the count to the map.
            s.area = std::max<int64_t>(a.layoutPitch * visible, need);
            s.offset = offset;
            return s;
        }
        // Elsewhere the area must hold exactly `visible` locations, or the
        // layout would pull the origin back; a piece at the map's end may
        // need its origin further back to make the area reach the end.
        if (a.layoutPitch * visible >= need) {
            s.area = a.layoutPitch * visible;
            s.offset = offset;
            return s;
        }
        s.origin = std::max(1, s.origin - 8);
    }
}

// The pieces along one axis: `piece` locations each, or when 0 as many as
// a canvas of about `target` pixels holds.
std::vector<Span> planAxis(const Axis& a, int piece, int64_t target = kCanvasTarget) {
    if (piece <= 0) {
        const Span whole = planSpan(a, 1, a.count);
        if (whole.area + 200 <= target) return {whole};
        piece = std::max<int>(1, static_cast<int>((target - 200 - 2 * a.marginPx) / a.layoutPitch) -
                                     2 * a.marginLocations - 8);
    }
    std::vector<Span> spans;
    for (int first = 1; first <= a.count; first += piece)
        spans.push_back(planSpan(a, first, std::min(a.count, first + piece - 1)));
    return spans;
}

struct Plan {
    Axis columns, rows;
};

// The view a whole picture is drawn at: magnification `mag`, origin (1, 1).
ViewState viewAt(const ViewState& view, int mag) {
    ViewState v = view;
    v.magnificationX = v.magnificationY = static_cast<int16_t>(mag);
    v.originColumn = v.originRow = 1;
    return v;
}

Plan planFor(const MapData& map, const ViewState& view, int mag) {
    const GridLayout layout(map, viewAt(view, mag));
    Plan p;
    p.columns.count = map.width;
    p.columns.pitch = layout.columnPitch();
    p.columns.layoutPitch = layout.columnLayoutPitch();
    p.columns.start = kGridLeft;
    p.columns.reach = layout.columnReach(map.height);
    p.rows.count = map.height;
    p.rows.pitch = layout.rowPitch();
    p.rows.layoutPitch = layout.rowLayoutPitch();
    p.rows.start = kGridTop;
    p.rows.reach = layout.rowReach(map.width);
    return p;
}

void addMargins(const MapData& map, const ViewState& view, Plan& p, int mag) {
    const ViewState v = viewAt(view, mag);
    const DrawingReach reach = drawingReach(map, v, GridLayout(map, v));
    p.columns.marginPx = reach.x;
    p.rows.marginPx = reach.y;
    for (Axis* a : {&p.columns, &p.rows})
        a->marginLocations = (a->marginPx + a->pitch - 1) / a->pitch + 2;
}

// What a picture run changes and puts back: the screen's mode (a canvas is
// left for the mode's own size, and text mode again when the program was in
// it).
class ModeRestorer {
public:
    ModeRestorer() : graphics_(machine().video.graphics()), mode_(g::GetGraphMode()) {}
    ~ModeRestorer() {
        g::SetGraphMode(mode_);
        if (!graphics_) g::RestoreCrtMode();
        machine().video.frame.shrink_to_fit();
    }
    ModeRestorer(const ModeRestorer&) = delete;
    ModeRestorer& operator=(const ModeRestorer&) = delete;

private:
    bool graphics_;
    int16_t mode_;
};

std::string sizeText(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h) + " pixels"; }

// Redraws the map on a canvas for one piece: the canvas is machine().video.frame.
bool drawPiece(const MapData& map, ViewState& view, const Span& cs, const Span& rs, const Plan& p, int mag,
               std::string* error) {
    const int64_t width = cs.area + view.panelWidth + 1, height = rs.area + kMessageLineHeight + 1;
    if (width > kCanvasLimit || height > kCanvasLimit) {
        *error = "a piece of the picture would need a canvas of " + sizeText(width, height);
        return false;
    }
    view.originColumn = static_cast<uint16_t>(cs.origin);
    view.originRow = static_cast<uint16_t>(rs.origin);
    view.magnificationX = view.magnificationY = static_cast<int16_t>(mag);
    if (!redrawMap(map, view, Surface::canvas(static_cast<int>(width), static_cast<int>(height)), nullptr)) {
        *error = "the graphics library refused a canvas of " + sizeText(width, height);
        return false;
    }
    if (view.originColumn != cs.origin || view.originRow != rs.origin ||
        view.originColumn + view.visibleColumns - 1 < std::min(cs.last + 1, p.columns.count) ||
        view.originRow + view.visibleRows - 1 < std::min(rs.last + 1, p.rows.count)) {
        *error = "the map could not be drawn in one go";
        return false;
    }
    return true;
}

// Where a piece's pixels lie in the picture, and the canvas pixel of its first one.
struct PieceArea {
    int64_t x1, x2, y1, y2;  // x2, y2 exclusive
    const uint8_t* from;
    ptrdiff_t stride;
};

PieceArea pieceArea(const Span& cs, const Span& rs, const Plan& p) {
    const VideoState& video = machine().video;
    PieceArea a{p.columns.bandStart(cs.first), p.columns.bandStart(cs.last + 1), p.rows.bandStart(rs.first),
                p.rows.bandStart(rs.last + 1), nullptr, video.width};
    a.from = video.frame.data() + (a.y1 - rs.offset) * video.width + (a.x1 - cs.offset);
    return a;
}

std::array<uint32_t, 256> screenPalette() {
    const VideoState& video = machine().video;
    std::array<uint32_t, 256> rgb{};
    for (int i = 0; i < 256; ++i) rgb[static_cast<size_t>(i)] = video.rgbOf(static_cast<uint8_t>(i));
    return rgb;
}

// Keeps the picture whole.
class WholePicture : public PictureSink {
public:
    explicit WholePicture(IndexedImage* out) : out_(out) {}
    bool start(int width, int height, const Palette& palette, int colours) override {
        out_->width = width;
        out_->height = height;
        out_->palette = palette;
        out_->colours = colours;
        out_->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        return true;
    }
    bool rows(const uint8_t* first, int count, ptrdiff_t stride) override {
        for (int r = 0; r < count; ++r, ++row_, first += stride)
            std::copy_n(first, out_->width, out_->pixels.data() + static_cast<size_t>(row_) * out_->width);
        return true;
    }

private:
    IndexedImage* out_;
    int row_ = 0;
};

}  // namespace

int fittedMagnification() { return view().magnificationX; }

namespace detail {

PictureSize pictureSize(const MapData& map, const ViewState& view, int mag) {
    const GridLayout layout(map, viewAt(view, mag));
    return {layout.pictureWidth(map.width, map.height), layout.pictureHeight(map.width, map.height)};
}

PictureSize pictureSize(int mag) { return pictureSize(map(), view(), mag); }

bool drawWholeMapInPieces(const MapData& map, const ViewState& view, int mag, PieceSize pieces, PictureSink& sink,
                          std::string* error) {
    if (map.mapName.empty() || map.width < 1 || map.height < 1) {
        *error = "no map is loaded";
        return false;
    }
    if (mag < 1 || mag > 10) {
        *error = "the magnification must be 1 to 10";
        return false;
    }
    const PictureSize size = pictureSize(map, view, mag);
    if (size.width > kMaxSide || size.height > kMaxSide || size.width * size.height > kMaxPixels) {
        *error = "the picture would be " + sizeText(size.width, size.height) + " at magnification " +
                 std::to_string(mag) + ", more than the " + std::to_string(kMaxSide) + " pixels a side and " +
                 std::to_string(kMaxPixels) + " pixels in all a picture may have";
        return false;
    }

    Plan plan = planFor(map, view, mag);
    addMargins(map, view, plan, mag);
    const std::vector<Span> columns = planAxis(plan.columns, pieces.columns);
    // The pieces before the last of a band are kept until the band is done:
    // the band is made as low as that many kept pixels allow.
    const int64_t kept = plan.columns.bandStart(columns.back().first);
    const std::vector<Span> rows =
        planAxis(plan.rows, pieces.rows,
                 kept == 0 ? kCanvasTarget : std::clamp<int64_t>(kBandKept / kept, 1024, kCanvasTarget));

    ModeRestorer restore;
    ViewState pieceView = view;  // each piece moves the origin; the caller's view stays
    std::vector<uint8_t> band, row;
    bool started = false;
    for (const Span& rs : rows) {
        const int64_t y1 = plan.rows.bandStart(rs.first), y2 = plan.rows.bandStart(rs.last + 1);
        if (kept > 0) band.resize(static_cast<size_t>(kept * (y2 - y1)));
        for (const Span& cs : columns) {
            if (!drawPiece(map, pieceView, cs, rs, plan, mag, error)) return false;
            if (!started) {
                // The screen's colours, as it would show the picture; every
                // pixel is a colour number of the mode.
                started = true;
                if (!sink.start(static_cast<int>(size.width), static_cast<int>(size.height), screenPalette(),
                                coloursFor(static_cast<uint8_t>(g::GetMaxColor())))) {
                    error->clear();
                    return false;
                }
            }
            const PieceArea a = pieceArea(cs, rs, plan);
            const int64_t w = a.x2 - a.x1;
            if (&cs != &columns.back()) {
                for (int64_t y = 0; y < y2 - y1; ++y)
                    std::copy_n(a.from + y * a.stride, w, band.data() + y * kept + a.x1);
                continue;
            }
            bool given = true;
            if (kept == 0) {
                given = sink.rows(a.from, static_cast<int>(y2 - y1), a.stride);
            } else {
                row.resize(static_cast<size_t>(size.width));
                for (int64_t y = 0; y < y2 - y1 && given; ++y) {
                    std::copy_n(band.data() + y * kept, kept, row.data());
                    std::copy_n(a.from + y * a.stride, w, row.data() + kept);
                    given = sink.rows(row.data(), 1, 0);
                }
            }
            if (!given) {
                error->clear();
                return false;
            }
        }
    }
    return true;
}

bool drawWholeMapInPieces(const MapData& map, const ViewState& view, int mag, PieceSize pieces, IndexedImage* out,
                          std::string* error) {
    IndexedImage picture;
    WholePicture whole(&picture);
    if (!drawWholeMapInPieces(map, view, mag, pieces, whole, error)) return false;
    *out = std::move(picture);
    return true;
}

bool drawWholeMapInPieces(int mag, PieceSize pieces, PictureSink& sink, std::string* error) {
    return drawWholeMapInPieces(map(), view(), mag, pieces, sink, error);
}

bool drawWholeMapInPieces(int mag, PieceSize pieces, IndexedImage* out, std::string* error) {
    return drawWholeMapInPieces(map(), view(), mag, pieces, out, error);
}

}  // namespace detail

bool drawWholeMap(const MapData& map, const ViewState& view, int mag, PictureSink& sink, std::string* error) {
    return detail::drawWholeMapInPieces(map, view, mag, {}, sink, error);
}

bool drawWholeMap(const MapData& map, const ViewState& view, int mag, IndexedImage* out, std::string* error) {
    return detail::drawWholeMapInPieces(map, view, mag, {}, out, error);
}

namespace {

// The program's own pointer stays out of a picture drawn while it is on the
// screen: for the drawing, the redraw's taking it down and putting it back
// do nothing, and afterwards it is as it was.
class PointerKeptOut {
public:
    PointerKeptOut() : kept_(pointer()) {
        pointer().programDrawn = false;
        pointer().mousePresent = false;
        pointer().textScreen = true;
    }
    ~PointerKeptOut() { pointer() = kept_; }
    PointerKeptOut(const PointerKeptOut&) = delete;
    PointerKeptOut& operator=(const PointerKeptOut&) = delete;

private:
    PointerState kept_;
};

}  // namespace

bool drawWholeMap(int mag, PictureSink& sink, std::string* error) {
    PointerKeptOut out;
    return drawWholeMap(map(), view(), mag, sink, error);
}

bool drawWholeMap(int mag, IndexedImage* out, std::string* error) {
    PointerKeptOut keptOut;
    return drawWholeMap(map(), view(), mag, out, error);
}

}  // namespace kv::tools
