// The picture of a whole map, drawn with the program's own renderer into a
// canvas as large as the map, or piece by piece when that canvas would pass
// the graphics library's 16-bit coordinates or take too much memory.
#pragma once

#include <cstdint>
#include <string>

#include "common/screen_image.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"

namespace kv::tools {

// The largest picture the tools make: what PNG readers and memory take.
inline constexpr int64_t kMaxPictureSide = 65535;
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 28;

// The magnification the program's map opens at in the viewer (the loader's fit).
int fittedMagnification();

// Draws every location of `map` with the display settings of `view` at
// magnification `mag` (1..10) into `out`, origin at location (1,1); `view`
// itself is left as it was. False with one line in `error` (for example a
// picture too large).
bool drawWholeMap(const MapData& map, const ViewState& view, int mag, Image* out, std::string* error);
// The same for the program's map and view.
bool drawWholeMap(int mag, Image* out, std::string* error);

}  // namespace kv::tools

namespace kv::tools::detail {

// The most locations one piece of the picture covers, without the margin of
// locations drawn around it; 0 on an axis: as many as a canvas holds.
struct PieceSize {
    int columns = 0, rows = 0;
};

// drawWholeMap with the pieces no larger than `pieces` (tests force small
// ones; the picture is the same however it is cut).
bool drawWholeMapInPieces(const MapData& map, const ViewState& view, int mag, PieceSize pieces, Image* out,
                          std::string* error);
bool drawWholeMapInPieces(int mag, PieceSize pieces, Image* out, std::string* error);  // the program's

// The picture's size at magnification `mag`: the grid with the screen's
// margins (20 pixels left, 10 above) and the same again right of and below it.
struct PictureSize {
    int64_t width = 0, height = 0;
};
PictureSize pictureSize(const MapData& map, const ViewState& view, int mag);
PictureSize pictureSize(int mag);  // the program's map and view

}  // namespace kv::tools::detail
