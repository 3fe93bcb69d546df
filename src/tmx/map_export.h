// A map in Tiled's format: the map file (TMX), its tileset (TSX) and the
// tileset's picture (PNG), made from the map document, the view's display
// settings and the program's own renderer; and the world file that places
// several such maps.
//
// Layers, bottom to top:
//   Default    what a location without a tile of its own shows: the map's
//              default tile, or the blank grid cell
//   Terrain    the locations' own tiles (empty where they have none)
//   Symbols    the symbols placed on locations (foreground layer)
//   Modifiers  the small modifier symbols
//   Roads, Rivers, Borders  polylines through the renderer's own points
//   Notes      text objects; Links  one object per linked location
// Tile pictures are painted by the renderer. A tile whose fill pattern falls
// differently on the screen's 8 x 8 pattern cells at different locations
// has one tile for each look it takes, all with the key entry's name.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "tmx/tmx_grid.h"

namespace kv::tmx {

// Lines 1 to 6 of big note k; empty lines where it cannot be read.
using BigNoteReader = std::function<std::array<std::string, 6>(uint16_t k)>;

struct TmxFiles {
    // The files' contents; the map's in pieces, as they were written side by side.
    std::vector<std::string> tmxPieces;
    std::string tsx, png;
    std::string tmx() const;  // the pieces joined
    TmxGrid grid;
    int64_t pixelWidth = 0, pixelHeight = 0;  // the map as Tiled lays it out
    int tileCount = 0;
};

// The map at the view's magnification. `name` names the files: NAME.tmx
// refers to NAME-tiles.tsx, which refers to NAME-tiles.png. Text is turned
// from code page 437 into UTF-8. Needs the graphics library open (the tiles
// are painted on a canvas). False with one line in `error`.
bool exportTmx(const MapData& map, const ViewState& view, const std::string& name, const BigNoteReader& bigNote,
               TmxFiles* out, std::string* error);

// Code page 437 bytes as UTF-8 (code 0 as a space, as the screen shows it).
std::string utf8Of(const std::string& cp437);

// Tiled's map size in pixels for `grid` and a map of width x height.
int64_t tiledWidth(const TmxGrid& grid, int width, int height);
int64_t tiledHeight(const TmxGrid& grid, int width, int height);

struct WorldEntry {
    std::string fileName;  // NAME.tmx
    int64_t x = 0, y = 0, width = 0, height = 0;
};
// A Tiled world file (JSON) placing the maps.
std::string worldText(const std::vector<WorldEntry>& maps);

}  // namespace kv::tmx
