// The picture of a whole map, drawn with the program's own renderer into a
// canvas as large as the map, or piece by piece when that canvas would pass
// the graphics library's 16-bit coordinates or take too much memory. The
// picture is colour numbers with the screen's palette, handed on a band of
// rows at a time as they are finished.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/png_writer.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"

namespace kv::tools {

// The largest picture the tools make: what PNG readers and memory take.
inline constexpr int64_t kMaxPictureSide = 65535;
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 28;

// The magnification the program's map opens at in the viewer (the loader's fit).
int fittedMagnification();

// Where the picture goes: its size and colours first, then every row once,
// top to bottom. A false answer stops the drawing.
class PictureSink {
public:
    virtual ~PictureSink() = default;
    // Colour numbers are below `colours`; `palette` gives their colours.
    virtual bool start(int width, int height, const Palette& palette, int colours) = 0;
    virtual bool rows(const uint8_t* first, int count, ptrdiff_t stride) = 0;
};

// Draws every location of `map` with the display settings of `view` at
// magnification `mag` (1..10) into `sink`, origin at location (1,1); `view`
// itself is left as it was. False with one line in `error` (for example a
// picture too large), or with `error` empty when the sink said false.
bool drawWholeMap(const MapData& map, const ViewState& view, int mag, PictureSink& sink, std::string* error);
// The same, kept whole in `out`.
bool drawWholeMap(const MapData& map, const ViewState& view, int mag, IndexedImage* out, std::string* error);
// Both for the program's map and view.
bool drawWholeMap(int mag, PictureSink& sink, std::string* error);
bool drawWholeMap(int mag, IndexedImage* out, std::string* error);

}  // namespace kv::tools

namespace kv::tools::detail {

// The most locations one piece of the picture covers, without the margin of
// locations drawn around it; 0 on an axis: as many as a canvas holds.
struct PieceSize {
    int columns = 0, rows = 0;
};

// drawWholeMap with the pieces no larger than `pieces` (tests force small
// ones; the picture is the same however it is cut).
bool drawWholeMapInPieces(const MapData& map, const ViewState& view, int mag, PieceSize pieces, PictureSink& sink,
                          std::string* error);
bool drawWholeMapInPieces(const MapData& map, const ViewState& view, int mag, PieceSize pieces, IndexedImage* out,
                          std::string* error);
// Both for the program's map and view.
bool drawWholeMapInPieces(int mag, PieceSize pieces, PictureSink& sink, std::string* error);
bool drawWholeMapInPieces(int mag, PieceSize pieces, IndexedImage* out, std::string* error);

// The picture's size at magnification `mag`: the grid with the screen's
// margins (20 pixels left, 10 above) and the same again right of and below
// it (the grid layout's query).
struct PictureSize {
    int64_t width = 0, height = 0;
};
PictureSize pictureSize(const MapData& map, const ViewState& view, int mag);
PictureSize pictureSize(int mag);  // the program's map and view

}  // namespace kv::tools::detail
