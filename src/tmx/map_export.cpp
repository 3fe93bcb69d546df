/*
 * Turns a loaded map into the texts and picture of a Tiled export: a PNG of distinct tiles, the
 * tileset that describes it, and the map with four tile layers and five object layers. exportTmx
 * builds one Exporter, whose run paints the tiles first, because the picture, the tileset and the
 * layers' numbers come from the list that painting fills. The objects are then counted before they
 * are written, so that the map's header and the bands written side by side know their ids
 * beforehand. Places gives the pixel positions shared by tiles and objects, and the size functions
 * and worldText stand apart for callers placing several maps.
 */
#include "tmx/map_export.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <tuple>

#include "graph/graph.h"
#include "machine/cp437.h"
#include "machine/machine.h"
#include "mapdata/libraries.h"
#include "render/geometry.h"
#include "render/line_features.h"
#include "render/notes.h"
#include "render/paint.h"
#include "tmx/tile_painter.h"
#include "tmx/tileset_png.h"
#include "tmx/xml_writer.h"

namespace kv::tmx {

namespace {

constexpr const char* kTiledVersion = "1.8.2";
constexpr const char* kFormatVersion = "1.8";
// The picture in run and the tileset text in tilesetText both derive their columns from this, and
// the two must come out the same or Tiled would cut the tiles in the wrong places.
constexpr int kTilesetColumns = 16;
// Four tile layers and five object layers. The number goes into the map's header before a layer is
// written, and run compares it with the ids really given out at the end, so a new layer has to be
// counted here too.
constexpr int kLayers = 9;

enum class ObjectLayer : uint8_t { Roads, Rivers, Borders, Notes, Links };
// The order here is the order in the file and of the object ids. The position in this array also
// indexes the counts and the bands in run.
constexpr std::array<ObjectLayer, 5> kObjectLayers = {ObjectLayer::Roads, ObjectLayer::Rivers, ObjectLayer::Borders,
                                                      ObjectLayer::Notes, ObjectLayer::Links};
// Bands of rows an object layer is written in, side by side.
constexpr int kBands = 4;

// What a tile of the tileset stands for.
enum class TileKind : uint8_t { Entry, Blank, Symbol, Modifier };

// A record's place in the list is the tile's id in the tileset, and the layers store that place
// plus one, since zero means an empty cell. Records are therefore only ever appended.
struct TileRecord {
    TileKind kind = TileKind::Entry;
    int number = 0;  // key entry, or symbol number
    int under = -1;       // a symbol's or modifier's: the tile it is painted on (-1 none)
    int underSymbol = 0;  // a modifier's: the symbol it is painted over (0 none)
    // Counted among the tiles of the same kind and number: the third differing picture of one
    // symbol gets 2.
    int look = 0;    // 0 for the first look of a key entry, 1.. for the others
    int phaseX = 0, phaseY = 0;
    TilePicture picture;
};

// Tiled's colour form with the opacity first, here full. The shift goes down from 20 in steps of 4
// to take six hexadecimal digits, so 0x12AB00 gives "#ff12ab00".
std::string hexColour(uint32_t rgb) {
    static const char digits[] = "0123456789abcdef";
    std::string s = "#ff";
    for (int shift = 20; shift >= 0; shift -= 4) s += digits[(rgb >> shift) & 0xF];
    return s;
}

// Writes no type, which Tiled reads as a string property.
void property(XmlWriter& w, const char* name, std::string_view value) {
    w.open("property");
    w.attribute("name", name);
    w.attribute("value", value);
    w.close();
}
void property(XmlWriter& w, const char* name, long long value) {
    w.open("property");
    w.attribute("name", name);
    w.attribute("type", "int");
    w.attribute("value", value);
    w.close();
}
// Has a name of its own because a bool handed to property would silently choose the integer
// overload and be written as the number 0 or 1.
void boolProperty(XmlWriter& w, const char* name, bool value) {
    w.open("property");
    w.attribute("name", name);
    w.attribute("type", "bool");
    w.attribute("value", value ? "true" : "false");
    w.close();
}

// A colour number and its name as the program gives it.
std::string colourText(int colour) {
    // The bounds guard the table of names; a colour outside 0 to 15 is written as its number
    // alone.
    if (colour >= 0 && colour < 16) return std::to_string(colour) + " " + colourNames[static_cast<size_t>(colour)];
    return std::to_string(colour);
}

// Where the renderer puts the parts of a location, in Tiled's map pixels.
class Places {
public:
    Places(const MapData& map, const ViewState& view, const TmxGrid& grid) : grid_(grid) {
        // Laid out with the location at the grid's start, so that 16-bit
        // coordinates never wrap however large the map is: every location
        // of one kind of row or column (indented or not) is then the same.
        for (int16_t n = 1; n <= 2; ++n) {
            // Origin and location share the number n, so location (1,1) gives the shape for odd
            // rows or columns and location (2,2) the one for even ones.
            ViewState v = view;
            v.originColumn = v.originRow = static_cast<uint16_t>(n);
            shapes_[static_cast<size_t>(n - 1)] = GridLayout(map, v).shape(n, n);
        }
    }

    // The shape as laid out at the grid's start, and what to add to it.
    const LocationShape& shape(int16_t column, int16_t row, int64_t* dx, int64_t* dy) const {
        *dx = int64_t{grid_.columnPitch} * (column - 1) - grid_.originX;
        *dy = int64_t{grid_.rowPitch} * (row - 1) - grid_.originY;
        // Only the axis along which neighbours are shifted decides the shape. With staggering
        // along x, column 3 gives (3 - 1) & 1 = 0, the shape laid out for column 1, and the caller
        // adds two column pitches less the grid's origin.
        const int n = grid_.staggerAxis == 'x' ? column : row;
        return shapes_[static_cast<size_t>((n - 1) & 1)];
    }

private:
    TmxGrid grid_;
    std::array<LocationShape, 2> shapes_;
};

// 64 bits wide, as a pitch times a column number on a large map may pass what the renderer's own
// coordinates hold.
struct Point {
    int64_t x = 0, y = 0;
};

// "column,row"; written without a string of its own, there being one for
// nearly every object.
struct LocationName {
    char text[16];
    size_t size;
    // The first number may take 7 characters, which leaves 9 for the comma and the second. The
    // longest 16-bit pair, "32767,32767", needs 11. to_chars writes no closing zero, so the size
    // has to be kept.
    LocationName(int column, int row) {
        char* end = std::to_chars(text, text + 7, column).ptr;
        *end++ = ',';
        size = static_cast<size_t>(std::to_chars(end, text + sizeof text, row).ptr - text);
    }
    // Points into this object. Used on a temporary, the view holds only until the end of the full
    // expression that made it.
    std::string_view view() const { return {text, size}; }
};

// A polyline's points, relative to the first (the object's place).
void polyline(XmlWriter& w, const Point* points, size_t count) {
    w.open("polyline");
    // A star of eight directions has 16 points, each two numbers of at most
    // 20 characters and two separators.
    char text[16 * 48];
    char* at = text;
    char* const end = text + sizeof text;
    // A point takes at most 42 characters: a space, two numbers of 20 and a comma. Stopping with
    // fewer than 48 left keeps the buffer from overrunning, and the 24 held back below leave room
    // for the comma and the second number. Points (10,20) and (14,20) give "0,0 4,0".
    for (size_t i = 0; i < count && end - at >= 48; ++i) {
        const Point& p = points[i];
        if (at != text) *at++ = ' ';
        at = std::to_chars(at, end - 24, p.x - points[0].x).ptr;
        *at++ = ',';
        at = std::to_chars(at, end, p.y - points[0].y).ptr;
    }
    w.attribute("points", std::string_view(text, static_cast<size_t>(at - text)));
    w.close();
}

// How many lines a location's bits make: a star for roads and rivers, one
// line a run of neighbouring edges for borders.
int lineCount(uint8_t bits, bool squares, bool borders) {
    // A star is a single line however many directions it has. Hexagons have six directions, so a
    // byte with only bits 6 or 7 set counts as nothing, just as lineObjects draws nothing for it.
    if (!borders) return (squares ? bits : bits & 0x3F) != 0 ? 1 : 0;
    const int edges = squares ? 4 : 6;
    const unsigned mask = (1u << edges) - 1, set = bits & mask;
    if (set == 0) return 0;
    // A closed ring has no edge where a run begins, so the search below would find none; it is one
    // line.
    if (set == mask) return 1;
    // A run begins at a set edge whose predecessor is clear, the last edge being the predecessor
    // of edge 0. Hexagon edges 5, 0 and 1 make one run, beginning at 5, while square edges 0 and 2
    // make two.
    int runs = 0;
    for (int e = 0; e < edges; ++e)
        if ((set >> e & 1) != 0 && (set >> ((e + edges - 1) % edges) & 1) == 0) ++runs;
    return runs;
}

// Serves for one run only: tiles, big notes and layer ids pile up in its members. It refers to the
// map, the view and the big note reader without owning them, so they must outlive it.
class Exporter {
public:
    Exporter(const MapData& map, const ViewState& view, const std::string& name, const BigNoteReader& bigNote)
        : map_(map),
          view_(view),
          name_(name),
          bigNote_(bigNote),
          grid_(tmxGrid(effectiveGridKind(map), view.magnificationX * columnScale(), view.magnificationY)),
          places_(map, view, grid_) {}

    bool run(TmxFiles* out, std::string* error);

private:
    int locations() const { return int{map_.width} * map_.height; }
    int tileFor(TileKind kind, int number, int column, int row, const LocationContent& content, int phaseX, int phaseY,
                int under = -1, int underSymbol = 0, std::optional<LocationContent> below = std::nullopt);
    void paintTiles(std::vector<int>* defaults, std::vector<int>* terrain, std::vector<int>* symbols,
                    std::vector<int>* modifiers);
    std::string tilesetText() const;
    void tileLayer(XmlWriter& w, const char* name, const std::vector<int>& gids);
    void mapProperties(XmlWriter& w);
    // The object layers' objects of rows firstRow to lastRow, each band
    // written into a part of its own from the id it starts at, so that the
    // bands can be written side by side. Each gives back the id after its
    // last object.
    int writeObjects(ObjectLayer k, XmlWriter& w, int firstRow, int lastRow, int objectId) const;
    int lineObjects(XmlWriter& w, const uint8_t* layer, int dx, int dy, bool borders, int firstRow, int lastRow,
                    int objectId) const;
    int noteObjects(XmlWriter& w, int firstRow, int lastRow, int objectId) const;
    int linkObjects(XmlWriter& w, int firstRow, int lastRow, int objectId) const;
    int objectsAt(ObjectLayer k, int32_t index) const;  // at the location of that index
    void groupHeader(XmlWriter& w, ObjectLayer k, int layerId) const;
    void openGroup(XmlWriter& w, int layerId, const char* name, std::optional<int> colour) const;

    const MapData& map_;
    const ViewState& view_;
    std::string name_;
    const BigNoteReader& bigNote_;
    // Must stay declared before places_, whose constructor is given it: members are initialised in
    // the order of declaration.
    TmxGrid grid_;
    Places places_;
    // Not owned. It is set only while run has its TilePainter alive, so paintTiles and tileFor may
    // be called only then.
    TilePainter* painter_ = nullptr;
    std::array<uint32_t, 256> rgb_{};
    std::vector<TileRecord> tiles_;
    // kind, number, tile under, symbol under, phase x, phase y -> tile
    std::map<std::tuple<TileKind, int, int, int, int, int>, int> byLook_;
    int nextLayerId_ = 1;
    uint16_t noteColour_ = 15;  // GetMaxColor: notes and borders
    // Keyed by the reference less kBigNoteBase. The bands on several threads read it without a
    // lock, which holds only as long as nothing is added once they run.
    std::map<uint16_t, std::array<std::string, 6>> bigNotes_;  // read before the layers are written
};

// Finds or makes the tile for a look in two steps. A key met before answers at once, without
// painting. Otherwise the location is painted and compared with the tiles of the same kind and
// number; an equal picture makes the new key point to the old tile, and only a new picture adds
// one. The key must hold everything that can change the picture, or a location would be given
// another's look.
int Exporter::tileFor(TileKind kind, int number, int column, int row, const LocationContent& content, int phaseX,
                      int phaseY, int under, int underSymbol, std::optional<LocationContent> below) {
    const auto key = std::make_tuple(kind, number, under, underSymbol, phaseX, phaseY);
    if (const auto known = byLook_.find(key); known != byLook_.end()) return known->second;
    TilePicture picture =
        painter_->paint(static_cast<int16_t>(column), static_cast<int16_t>(row), content, below);
    // Another phase that comes out the same is the same tile.
    int looks = 0;
    // When no picture matches, the loop has passed all tiles of this kind and number, so their
    // count is the new one's look.
    for (size_t t = 0; t < tiles_.size(); ++t) {
        const TileRecord& r = tiles_[t];
        if (r.kind != kind || r.number != number) continue;
        if (r.picture == picture) return byLook_[key] = static_cast<int>(t);
        ++looks;
    }
    tiles_.push_back({kind, number, under, underSymbol, looks, phaseX, phaseY, std::move(picture)});
    return byLook_[key] = static_cast<int>(tiles_.size() - 1);
}

// Fills four lists with one entry a location: 0 for an empty cell, otherwise the tile's place plus
// one. A location's own tile and the default go to different lists, so that the export still tells
// a tile set by hand from one only shown.
void Exporter::paintTiles(std::vector<int>* defaults, std::vector<int>* terrain, std::vector<int>* symbols,
                          std::vector<int>* modifiers) {
    const size_t n = static_cast<size_t>(locations());
    defaults->assign(n, 0);
    terrain->assign(n, 0);
    symbols->assign(n, 0);
    modifiers->assign(n, 0);
    // Each look is painted once, where first met: hexagon rows and columns
    // shifted or not lay a location alike.
    for (int row = 1; row <= map_.height; ++row)
        for (int column = 1; column <= map_.width; ++column) {
            const int32_t index = locationIndex(map_, column, row);
            // The map's indices start at 1 and the lists at 0. tileLayer reads the lists row after
            // row, so locationIndex has to count in that order too.
            const size_t cell = static_cast<size_t>(index - 1);
            int64_t dx = 0, dy = 0;
            const LocationShape& shape = places_.shape(static_cast<int16_t>(column), static_cast<int16_t>(row), &dx, &dy);
            // The box's corner in the whole map's picture decides the pattern's phase.
            const int phaseX = static_cast<int>(((shape.topLeft.x + dx + grid_.originX) % 8 + 8) % 8);
            // The origin that Places::shape took off is added back. The remainder of a negative
            // number is negative in C++, so 8 is added and the remainder taken again: -3 gives 5.
            // The result is always 0 to 7.
            const int phaseY = static_cast<int>(((shape.topLeft.y + dy + grid_.originY) % 8 + 8) % 8);
            const uint8_t own = map_.tile[index];
            // What the location shows under its symbols: its tile, the default, or the blank cell.
            LocationContent base;
            // Stays -1 when the location has no tile, no usable default and the grid is off; both
            // lists then keep 0, and a symbol there is recorded as painted on nothing.
            int baseTile = -1;
            if (own != 0) {
                // Numbers past the key's 101 entries show as a blank location.
                const int entry = own < map_.tileKey.size() ? own : 0;
                // A number past the key falls to 0 and becomes a blank tile, yet it still goes to
                // the terrain list, because the location does have a value of its own.
                base.tile = static_cast<uint8_t>(entry);
                baseTile = tileFor(entry == 0 ? TileKind::Blank : TileKind::Entry, entry, column, row, base, phaseX,
                                   phaseY);
                (*terrain)[cell] = 1 + baseTile;
            } else if (map_.defaultTile != 0 && map_.defaultTile < map_.tileKey.size()) {
                base.tile = map_.defaultTile;
                baseTile = tileFor(TileKind::Entry, map_.defaultTile, column, row, base, phaseX, phaseY);
                (*defaults)[cell] = 1 + baseTile;
            } else if (view_.gridOn) {
                // With no tile to show, the blank cell is exported only while the grid is on, and
                // it counts as a default, not as terrain.
                baseTile = tileFor(TileKind::Blank, 0, column, row, base, phaseX, phaseY);
                (*defaults)[cell] = 1 + baseTile;
            }
            // Content is built up in steps: base, then with the symbol, then with the modifier.
            // Each step is painted with the one before it passed along as what lies below, and
            // that lower part is in the key as well, so one symbol on two different tiles is
            // looked up twice. Numbers outside 1 to kLastDrawnSymbol leave the cell empty.
            LocationContent withSymbol = base;
            if (const uint8_t f = map_.foreground[index]; f >= 1 && f <= kLastDrawnSymbol) {
                withSymbol.foreground = f;
                (*symbols)[cell] =
                    1 + tileFor(TileKind::Symbol, f, column, row, withSymbol, phaseX, phaseY, baseTile, 0, base);
            }
            if (const uint8_t m = map_.modifier[index]; m >= 1 && m <= kLastDrawnSymbol) {
                LocationContent withModifier = withSymbol;
                withModifier.modifier = m;
                (*modifiers)[cell] = 1 + tileFor(TileKind::Modifier, m, column, row, withModifier, phaseX, phaseY,
                                                 baseTile, withSymbol.foreground, withSymbol);
            }
        }
}

// Describes the tiles in the order of their list, so it can be called only when painting is over.
std::string Exporter::tilesetText() const {
    const int count = static_cast<int>(tiles_.size());
    // Must match the arithmetic of the picture in run. 35 tiles give 16 columns and 3 rows, 5
    // tiles give 5 columns and 1 row. Without a tile both are held at 1, which avoids a division
    // by zero and a picture of no size.
    const int columns = std::max(1, std::min(kTilesetColumns, count));
    const int rows = std::max(1, (count + columns - 1) / columns);
    XmlWriter w;
    w.open("tileset");
    w.attribute("version", kFormatVersion);
    w.attribute("tiledversion", kTiledVersion);
    w.attribute("name", name_ + " tiles");
    w.attribute("tilewidth", grid_.tileWidth + 1);
    w.attribute("tileheight", grid_.tileHeight + 1);
    w.attribute("tilecount", count);
    w.attribute("columns", columns);
    // Tiled puts a tile's picture on its cell's bottom left corner; the
    // picture reaches a pixel past the cell on the right and below.
    w.open("tileoffset");
    w.attribute("x", 0);
    // Since the picture is one pixel higher than the cell and stands on its bottom edge, the extra
    // row would stick out above; one pixel down puts it below.
    w.attribute("y", 1);
    w.close();
    w.open("image");
    w.attribute("source", name_ + "-tiles.png");
    w.attribute("width", int64_t{columns} * (grid_.tileWidth + 1));
    w.attribute("height", int64_t{rows} * (grid_.tileHeight + 1));
    w.close();
    for (int t = 0; t < count; ++t) {
        const TileRecord& r = tiles_[static_cast<size_t>(t)];
        w.open("tile");
        w.attribute("id", t);
        std::string type;
        switch (r.kind) {
        case TileKind::Entry: type = utf8Of(map_.tileKey[static_cast<size_t>(r.number)].name.str()); break;
        case TileKind::Blank: type = "(blank)"; break;
        case TileKind::Symbol: type = "symbol " + std::to_string(r.number); break;
        case TileKind::Modifier: type = "modifier " + std::to_string(r.number); break;
        }
        w.attribute("type", type);
        w.open("properties");
        switch (r.kind) {
        case TileKind::Entry: {
            // The number is within the key, because paintTiles makes entry tiles only for numbers
            // it has checked against the key's size.
            const TileDefinition& e = map_.tileKey[static_cast<size_t>(r.number)];
            property(w, "key entry", r.number);
            property(w, "name", utf8Of(e.name.str()));
            property(w, "fill", e.fillPattern);
            property(w, "symbol", e.foregroundSymbol);
            property(w, "fill colour", colourText(e.fillColour));
            property(w, "symbol colour", e.foregroundColour >= 16 ? std::to_string(e.foregroundColour) + " own colours"
                                                                  : colourText(e.foregroundColour));
            break;
        }
        case TileKind::Blank: property(w, "key entry", 0); break;
        case TileKind::Symbol:
        case TileKind::Modifier: {
            property(w, r.kind == TileKind::Symbol ? "symbol" : "modifier", r.number);
            // Indexed by the symbol's number, up to kLastDrawnSymbol, so the table of names has to
            // reach that far.
            const std::string symbolName = utf8Of(foregroundNames()[static_cast<size_t>(r.number)].str());
            if (!symbolName.empty()) property(w, "name", symbolName);
            break;
        }
        }
        // Which of its looks this is: a tile's depends on where its box lies on
        // the fill pattern's 8 x 8 cells, a symbol's on the tile under it.
        property(w, "look", r.look);
        // Phases that came out alike share one tile, so this is the phase of the location where
        // the picture was first met, not of all that use it.
        if (r.kind == TileKind::Entry || r.kind == TileKind::Blank)
            property(w, "pattern phase", std::to_string(r.phaseX) + "," + std::to_string(r.phaseY));
        w.close();
        w.close();
    }
    w.close();
    return w.take();
}

void Exporter::tileLayer(XmlWriter& w, const char* name, const std::vector<int>& gids) {
    w.open("layer");
    // Ids are handed out in the order of writing, so the order of the calls in run decides them.
    w.attribute("id", nextLayerId_++);
    w.attribute("name", name);
    w.attribute("width", map_.width);
    w.attribute("height", map_.height);
    w.open("data");
    w.attribute("encoding", "csv");
    std::string csv = "\n";
    csv.reserve(gids.size() * 4);
    for (int row = 0; row < map_.height; ++row) {
        for (int column = 0; column < map_.width; ++column) {
            csv += std::to_string(gids[static_cast<size_t>(row) * map_.width + column]);
            // A comma follows every number but the very last of the layer, also at the end of a
            // row: two rows of two give "1,2," and then "3,4".
            if (row + 1 < map_.height || column + 1 < map_.width) csv += ",";
        }
        csv += "\n";
    }
    w.text(csv);
    w.close();
    w.close();
}

void Exporter::mapProperties(XmlWriter& w) {
    w.open("properties");
    property(w, "title", utf8Of(map_.title));
    property(w, "caption", utf8Of(map_.caption));
    property(w, "grid kind", map_.gridKind);
    property(w, "magnification", view_.magnificationX);
    property(w, "label offset x", map_.labelOffsetX);
    property(w, "label offset y", map_.labelOffsetY);
    property(w, "north", map_.northDirection);
    property(w, "road width", map_.roadWidth);
    property(w, "river width", map_.riverWidth);
    property(w, "default tile", map_.defaultTile);
    property(w, "left button tile", map_.leftTile);
    property(w, "right button tile", map_.rightTile);
    property(w, "editor byte", map_.editorFlag);
    property(w, "key file", utf8Of(map_.keyFileName));
    property(w, "fill library", utf8Of(map_.fillLibraryName));
    property(w, "symbol library", utf8Of(map_.foregroundLibraryName));
    static const char* const edges[] = {"north link", "south link", "east link", "west link", "out link"};
    // The names above are matched by position, so the map may have no more edge links than there
    // are names.
    for (size_t e = 0; e < map_.edgeLinks.size(); ++e) property(w, edges[e], utf8Of(map_.edgeLinks[e].str()));
    // The display settings it was drawn with.
    boolProperty(w, "notes on", view_.notesOn);
    boolProperty(w, "big notes on", view_.bigNotesOn);
    boolProperty(w, "grid on", view_.gridOn);
    boolProperty(w, "labels on", view_.labelsOn);
    boolProperty(w, "letter labels", view_.alphaLabels);
    boolProperty(w, "full size notes", view_.fullSizeNotes);
    boolProperty(w, "mono", view_.monoMode);
    property(w, "note text size", view_.noteTextSize);
    property(w, "grid colour", colourText(view_.gridColour));
    w.close();
}

// Leaves the group's element open on purpose: properties and objects go inside it, and run closes
// it after the last band.
void Exporter::openGroup(XmlWriter& w, int layerId, const char* name, std::optional<int> colour) const {
    w.open("objectgroup");
    w.attribute("id", layerId);
    w.attribute("name", name);
    if (colour) w.attribute("color", hexColour(rgb_[static_cast<size_t>(*colour & 0xFF)]));
}

// Writes the roads, rivers or borders of some rows, an object for each line. What dx and dy add
// moves roads one pixel up and left and rivers to the right and down, so that the two do not
// coincide where they share a direction. The number of objects for a location must equal what
// lineCount says, because the next band's first id was worked out from it.
int Exporter::lineObjects(XmlWriter& w, const uint8_t* layer, int dx, int dy, bool borders, int firstRow, int lastRow,
                           int objectId) const {
    const bool squares = effectiveGridKind(map_) == 1;
    std::vector<Point> points;
    std::vector<size_t> starts;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 1; column <= map_.width; ++column) {
            const uint8_t bits = layer[locationIndex(map_, column, row)];
            if (bits == 0) continue;
            int64_t ox = 0, oy = 0;
            const LocationShape& s = places_.shape(static_cast<int16_t>(column), static_cast<int16_t>(row), &ox, &oy);
            const auto at = [&](ScreenPoint p) { return Point{p.x + ox + dx, p.y + oy + dy}; };
            // The lines, one after another: where each starts in `points`.
            points.clear();
            starts.clear();
            if (borders) {
                // Runs of neighbouring edges as one line each, round the corners.
                const int edges = squares ? 4 : 6;
                // The walk round the location starts at a clear edge, so that a run passing from
                // the last edge to edge 0 is not cut in two. Hexagon edges 5, 0 and 1 give a start
                // at 2, and the walk yields one line through corners 5, 0, 1 and 2.
                int first = 0;
                while (first < edges && (bits >> first & 1) != 0) ++first;
                for (int k = 0; k < edges; ++k) {
                    const int e = (first + k) % edges;
                    if ((bits >> e & 1) == 0) continue;
                    // In a full ring the first edge visited also has a set predecessor, but no
                    // line exists yet for it to join; hence the test on k. The ring then ends on
                    // the corner it began with.
                    const bool joins = k > 0 && (bits >> ((e + edges - 1) % edges) & 1) != 0 && !starts.empty();
                    if (!joins) {
                        starts.push_back(points.size());
                        points.push_back(at(s.corners[e]));
                    }
                    points.push_back(at(s.corners[(e + 1) % edges]));
                }
            } else {
                // From the centre to every direction and back: the star the renderer draws.
                points.push_back(at(s.centre));
                // The centre is put in again before each further direction, so the star can be
                // drawn without lifting the pen. Directions 0 and 2 give centre, midpoint 0,
                // centre, midpoint 2. On squares, bits 4 to 7 go to corners 1, 2, 3 and 0; on
                // hexagons, bits 6 and 7 have no target and are passed over.
                for (int k = 0; k < 8; ++k) {
                    if ((bits >> k & 1) == 0) continue;
                    ScreenPoint target;
                    if (squares)
                        target = k < 4 ? s.edgeMidpoints[k] : s.corners[(k - 3) % 4];
                    else if (k < 6)
                        target = s.edgeMidpoints[k];
                    else
                        continue;
                    if (points.size() > 1) points.push_back(at(s.centre));
                    points.push_back(at(target));
                }
                // A centre alone means that no bit had a direction, and no object is written.
                if (points.size() > 1) starts.push_back(0);
            }
            const LocationName name(column, row);
            for (size_t l = 0; l < starts.size(); ++l) {
                // A line reaches to the start of the next one, the last to the end of the points.
                const size_t from = starts[l], to = l + 1 < starts.size() ? starts[l + 1] : points.size();
                w.open("object");
                w.attribute("id", objectId++);
                w.attribute("name", name.view());
                w.attribute("x", points[from].x);
                w.attribute("y", points[from].y);
                w.open("properties");
                // The location's whole byte, so two border runs of one location carry the same
                // value and not just their own edges.
                property(w, borders ? "edges" : "directions", bits);
                w.close();
                polyline(w, points.data() + from, to - from);
                w.close();
            }
        }
    return objectId;
}

int Exporter::noteObjects(XmlWriter& w, int firstRow, int lastRow, int objectId) const {
    const std::string noteColour = hexColour(rgb_[noteColour_ & 0xFF]);
    // Twice the magnification but never under 8 pixels: 3 gives 8, and 5 gives 10.
    const int noteSize = std::max(8, 2 * view_.magnificationY);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 1; column <= map_.width; ++column) {
            const int32_t index = locationIndex(map_, column, row);
            const uint16_t ref = map_.noteRef[index];
            if (ref == 0) continue;
            std::string text, stored;
            std::array<std::string, 6> big;
            bool shown = false, isBig = false, bold = false;
            char marker = 0;
            if (ref >= kBigNoteBase) {
                isBig = true;
                // at throws for a note that was not read, so run has to have fetched every big
                // note before a band is written.
                big = bigNotes_.at(static_cast<uint16_t>(ref - kBigNoteBase));
                text = utf8Of(big[0]);
                shown = view_.bigNotesOn;
            } else if (const PString<60>* note = map_.note(ref)) {
                stored = note->str();
                // One of these four characters at the front makes a note visible and is cut from
                // the text shown; '*' and '+' make it bold as well. The test for an empty note
                // comes first, so that its missing first character is not looked up.
                if (!stored.empty() && std::string_view("#@*+").find(stored[0]) != std::string_view::npos) {
                    marker = stored[0];
                    shown = true;
                    bold = marker == '*' || marker == '+';
                    text = utf8Of(stored.substr(1));
                } else {
                    text = utf8Of(stored);
                }
            } else {
                // A reference without a note gives no object and uses no id, in step with
                // objectsAt.
                continue;
            }
            int64_t ox = 0, oy = 0;
            const LocationShape& s = places_.shape(static_cast<int16_t>(column), static_cast<int16_t>(row), &ox, &oy);
            w.open("object");
            w.attribute("id", objectId++);
            w.attribute("name", LocationName(column, row).view());
            w.attribute("x", s.topLeft.x + ox);
            w.attribute("y", s.topLeft.y + oy);
            w.attribute("width", grid_.tileWidth);
            w.attribute("height", grid_.tileHeight);
            // Notes not shown are exported all the same, only hidden, so that their text is kept
            // in the file.
            if (!shown) w.attribute("visible", 0);
            w.open("properties");
            if (isBig) {
                property(w, "big note", ref - kBigNoteBase);
                property(w, "heading", utf8Of(big[0]));
                std::string all;
                // The lines are joined with line breaks and the empty ones at the end dropped,
                // while gaps between them stay: "A", "", "B" and three empty lines become "A", a
                // blank line and "B".
                for (size_t k = 0; k < big.size(); ++k) all += (k == 0 ? "" : "\n") + utf8Of(big[k]);
                while (!all.empty() && all.back() == '\n') all.pop_back();
                property(w, "text", all);
            } else {
                // The note as stored is the marker and the text.
                property(w, "note entry", ref);
                if (marker != 0) property(w, "marker", std::string(1, marker));
            }
            w.close();
            w.open("text");
            w.attribute("pixelsize", noteSize);
            w.attribute("wrap", 1);
            if (bold) w.attribute("bold", 1);
            w.attribute("color", noteColour);
            w.attribute("halign", "center");
            w.attribute("valign", "center");
            // A big note without a heading would be an empty text, so a fixed word stands in for
            // it.
            w.text(isBig && !text.empty() ? text : isBig ? "*BIG*" : text);
            w.close();
            w.close();
        }
    return objectId;
}

int Exporter::linkObjects(XmlWriter& w, int firstRow, int lastRow, int objectId) const {
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 1; column <= map_.width; ++column) {
            const uint16_t ref = map_.linkRef[locationIndex(map_, column, row)];
            const PString<8>* link = map_.linkName(ref);
            // The same test as in objectsAt; the two must change together or the ids go wrong.
            if (link == nullptr) continue;
            int64_t ox = 0, oy = 0;
            const LocationShape& s = places_.shape(static_cast<int16_t>(column), static_cast<int16_t>(row), &ox, &oy);
            w.open("object");
            w.attribute("id", objectId++);
            w.attribute("name", utf8Of(link->str()));
            w.attribute("type", "location link");
            w.attribute("x", s.topLeft.x + ox);
            w.attribute("y", s.topLeft.y + oy);
            w.attribute("width", grid_.tileWidth);
            w.attribute("height", grid_.tileHeight);
            w.open("properties");
            property(w, "location", LocationName(column, row).view());
            property(w, "link entry", ref);
            w.close();
            w.close();
        }
    return objectId;
}

// Foretells how many objects the writers will make for a location, without writing them. Any rule
// in lineObjects, noteObjects or linkObjects for leaving something out needs its counterpart here.
int Exporter::objectsAt(ObjectLayer k, int32_t i) const {
    const bool squares = effectiveGridKind(map_) == 1;
    switch (k) {
    case ObjectLayer::Roads: return lineCount(map_.roads[i], squares, false);
    case ObjectLayer::Rivers: return lineCount(map_.rivers[i], squares, false);
    case ObjectLayer::Borders: return lineCount(map_.borders[i], squares, true);
    case ObjectLayer::Notes: {
        const uint16_t note = map_.noteRef[i];
        // noteObjects passes over reference 0 before it looks the note up, so the two agree only
        // if the map gives no note for 0.
        return note >= kBigNoteBase || map_.note(note) != nullptr ? 1 : 0;
    }
    case ObjectLayer::Links: return map_.linkName(map_.linkRef[i]) != nullptr ? 1 : 0;
    }
    return 0;
}

// Several threads run this at the same time on one Exporter. It and the methods it calls may
// therefore only read the members; all they change is the writer handed in and their own locals.
int Exporter::writeObjects(ObjectLayer k, XmlWriter& w, int firstRow, int lastRow, int objectId) const {
    const int riverDown = view_.magnificationX > 3 ? 3 : 1;
    switch (k) {
    case ObjectLayer::Roads: return lineObjects(w, map_.roads, -1, -1, false, firstRow, lastRow, objectId);
    case ObjectLayer::Rivers: return lineObjects(w, map_.rivers, 1, riverDown, false, firstRow, lastRow, objectId);
    case ObjectLayer::Borders: return lineObjects(w, map_.borders, 0, 0, true, firstRow, lastRow, objectId);
    case ObjectLayer::Notes: return noteObjects(w, firstRow, lastRow, objectId);
    case ObjectLayer::Links: return linkObjects(w, firstRow, lastRow, objectId);
    }
    return objectId;
}

void Exporter::groupHeader(XmlWriter& w, ObjectLayer k, int layerId) const {
    // Either the map's own setting or a magnification above 3 makes the lines three pixels wide;
    // otherwise they are one.
    const bool wideRoads = map_.roadWidth == 3 || view_.magnificationX > 3;
    const bool wideRivers = map_.riverWidth == 3 || view_.magnificationX > 3;
    const auto lines = [&](const char* name, int colour, int width) {
        openGroup(w, layerId, name, colour);
        w.open("properties");
        property(w, "colour", colourText(colour));
        property(w, "width", width);
        w.close();
    };
    switch (k) {
    case ObjectLayer::Roads: lines("Roads", kRoadColour, wideRoads ? 3 : 1); break;
    case ObjectLayer::Rivers: lines("Rivers", kRiverColour, wideRivers ? 3 : 1); break;
    case ObjectLayer::Borders: lines("Borders", noteColour_, 3); break;
    case ObjectLayer::Notes: openGroup(w, layerId, "Notes", std::nullopt); break;
    case ObjectLayer::Links: openGroup(w, layerId, "Links", std::nullopt); break;
    }
}

// The order matters: tiles are painted, then the picture and tileset made from them, then objects
// counted and big notes read, and only then are the bands written. On failure the error is set,
// but the output may already be partly filled, so it counts only when true comes back.
bool Exporter::run(TmxFiles* out, std::string* error) {
    if (map_.width < 1 || map_.height < 1 || map_.tile == nullptr) {
        *error = "no map is loaded";
        return false;
    }
    std::vector<int> defaults, terrain, symbols, modifiers;
    {
        TilePainter painter(map_, view_, grid_);
        if (!painter.ready()) {
            *error = "the graphics library refused a canvas for the tiles";
            return false;
        }
        for (size_t i = 0; i < rgb_.size(); ++i) rgb_[i] = machine().video.rgbOf(static_cast<uint8_t>(i));
        painter_ = &painter;
        paintTiles(&defaults, &terrain, &symbols, &modifiers);
        // The painter ends with this block, so the pointer is cleared before it can dangle.
        painter_ = nullptr;
    }

    // The tileset's picture: the tiles in rows of kTilesetColumns.
    const int count = static_cast<int>(tiles_.size());
    const int columns = std::max(1, std::min(kTilesetColumns, count));
    PalettePicture sheet;
    const int tileWidth = grid_.tileWidth + 1, tileHeight = grid_.tileHeight + 1;
    sheet.width = columns * tileWidth;
    sheet.height = std::max(1, (count + columns - 1) / columns) * tileHeight;
    // Cells that no tile fills keep kNothing: with 35 tiles in rows of 16, the last 13 cells of
    // the third row.
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, kNothing);
    for (int t = 0; t < count; ++t) {
        const TilePicture& p = tiles_[static_cast<size_t>(t)].picture;
        // Tile 17 in rows of 16 lands in the second column of the second row. A picture may not be
        // larger than its cell, or its rows would run into the neighbouring tile.
        const int x0 = (t % columns) * tileWidth, y0 = (t / columns) * tileHeight;
        for (int y = 0; y < p.height; ++y)
            std::copy_n(p.pixels.begin() + static_cast<ptrdiff_t>(y) * p.width, p.width,
                        sheet.pixels.begin() + static_cast<ptrdiff_t>(y0 + y) * sheet.width + x0);
    }
    out->png = palettePng(sheet, rgb_);
    if (out->png.empty()) {
        *error = "the tileset's picture could not be made";
        return false;
    }
    out->tsx = tilesetText();

    // Set before the bands start, as the threads read it for the notes and groupHeader for the
    // borders.
    noteColour_ = graph::GetMaxColor();
    // The objects of each layer and band, so that each band knows its first id.
    const int rowsPerBand = (map_.height + kBands - 1) / kBands;
    // The rows are divided rounding up, so 10 rows make bands of 3, 3, 3 and 1, and row 10 falls
    // in band (10 - 1) / 3 = 3. A map of 2 rows uses two bands and leaves the others at zero.
    std::array<std::array<int, kBands>, kObjectLayers.size()> counts{};
    for (int row = 1; row <= map_.height; ++row)
        for (int column = 1; column <= map_.width; ++column)
            for (size_t k = 0; k < kObjectLayers.size(); ++k)
                counts[k][static_cast<size_t>((row - 1) / rowsPerBand)] +=
                    objectsAt(kObjectLayers[k], locationIndex(map_, column, row));
    int objects = 0;
    for (const auto& layer : counts)
        for (int n : layer) objects += n;
    // Big notes come from the map's file, one at a time, before the layers
    // are written side by side.
    for (int32_t i = 1; i <= locations(); ++i)
        if (const uint16_t ref = map_.noteRef[i]; ref >= kBigNoteBase && !bigNotes_.count(ref - kBigNoteBase))
            bigNotes_[static_cast<uint16_t>(ref - kBigNoteBase)] = bigNote_(static_cast<uint16_t>(ref - kBigNoteBase));

    XmlWriter w;
    w.open("map");
    w.attribute("version", kFormatVersion);
    w.attribute("tiledversion", kTiledVersion);
    w.attribute("orientation", grid_.orientation());
    w.attribute("renderorder", "right-down");
    w.attribute("width", map_.width);
    w.attribute("height", map_.height);
    w.attribute("tilewidth", grid_.tileWidth);
    w.attribute("tileheight", grid_.tileHeight);
    if (grid_.hexagonal) {
        w.attribute("hexsidelength", grid_.hexSideLength);
        w.attribute("staggeraxis", std::string(1, grid_.staggerAxis));
        w.attribute("staggerindex", grid_.staggerIndex());
    }
    w.attribute("infinite", 0);
    w.attribute("nextlayerid", kLayers + 1);
    // The total is needed here, ahead of any object, which is one reason for counting first.
    w.attribute("nextobjectid", objects + 1);
    mapProperties(w);
    w.open("tileset");
    // Makes tile id 0 number 1 in the layers, matching the 1 that paintTiles adds.
    w.attribute("firstgid", 1);
    w.attribute("source", name_ + "-tiles.tsx");
    w.close();
    // Tiled draws layers in file order, the first at the bottom, so symbols cover terrain and
    // modifiers cover symbols.
    tileLayer(w, "Default", defaults);
    tileLayer(w, "Terrain", terrain);
    tileLayer(w, "Symbols", symbols);
    tileLayer(w, "Modifiers", modifiers);
    // Each band of each object layer is a part of its own, written on a
    // thread of its own: on the largest maps they are most of the file.
    struct Band {
        ObjectLayer layer;
        int firstRow, lastRow, firstId, count;
        XmlWriter part{2};
        // The id after the last object written, compared later with the one expected.
        int end = 0;
    };
    std::vector<Band> bands;
    // Runs on through all layers and bands in file order, so the ids have no gaps. If the road
    // bands count 5, 0, 2 and 1, they start at 1, 6, 6 and 8, and the rivers at 9.
    int id = 1;
    for (size_t k = 0; k < kObjectLayers.size(); ++k)
        for (int b = 0; b < kBands; ++b) {
            const int first = 1 + b * rowsPerBand, last = std::min<int>(map_.height, (b + 1) * rowsPerBand);
            bands.push_back({kObjectLayers[k], first, last, id, counts[k][static_cast<size_t>(b)]});
            id += counts[k][static_cast<size_t>(b)];
        }
    const auto write = [this](Band& b) {
        // About what an object takes, so that no part is copied as it grows.
        b.part.reserve(256 + size_t{320} * static_cast<size_t>(b.count));
        b.end = writeObjects(b.layer, b.part, b.firstRow, b.lastRow, b.firstId);
    };
    // The threads hold references into bands, which must not grow from here on. Being declared
    // after it, the futures go first if something throws, and a future from std::async waits for
    // its thread, so no band vanishes while it is being written.
    std::vector<std::future<void>> running;
    // Bands without objects get no thread, and the first band is left for this one, so that it
    // works instead of only waiting.
    for (size_t k = 1; k < bands.size(); ++k)
        if (bands[k].count > 0) running.push_back(std::async(std::launch::async, write, std::ref(bands[k])));
    if (bands[0].count > 0) write(bands[0]);
    for (std::future<void>& r : running) r.get();  // a failure on a thread is thrown here
    for (size_t k = 0; k < kObjectLayers.size(); ++k) {
        // A group is written even when it has no objects, which keeps the number of layers fixed.
        groupHeader(w, kObjectLayers[k], nextLayerId_++);
        for (int b = 0; b < kBands; ++b) {
            Band& band = bands[k * kBands + static_cast<size_t>(b)];
            if (band.count == 0) continue;
            // A band that wrote more or fewer objects than counted would give double ids or gaps,
            // so the export is refused.
            if (band.end != band.firstId + band.count) {
                *error = "the map file's objects were miscounted";
                return false;
            }
            w.append(std::move(band.part));
        }
        w.close();
    }
    w.close();
    out->tmxPieces = w.takePieces();
    // The header has already promised the next free layer id; this makes sure that the layers
    // written agree with it.
    if (nextLayerId_ != kLayers + 1) {
        *error = "the map file's layers were miscounted";
        return false;
    }
    out->grid = grid_;
    out->pixelWidth = tiledWidth(grid_, map_.width, map_.height);
    out->pixelHeight = tiledHeight(grid_, map_.width, map_.height);
    out->tileCount = count;
    return true;
}

}  // namespace

// Joins the pieces into one string, so the whole map is in memory twice while both exist; a caller
// that can write piece by piece need not call it.
std::string TmxFiles::tmx() const {
    std::string whole;
    for (const std::string& piece : tmxPieces) whole += piece;
    return whole;
}

std::string utf8Of(const std::string& cp437) {
    std::string s;
    s.reserve(cp437.size());
    // char may be signed, so the cast keeps bytes from 128 up from turning negative. One byte may
    // become several, and the space reserved is only a lower guess.
    for (char c : cp437) s += cp437ToUtf8(static_cast<uint8_t>(c));
    return s;
}

// Staggered columns overlap, so each adds its pitch and the last one also its slanted side: tile
// width 28, side 14, pitch 21 and 3 columns give 63 + 7 = 70. With staggered rows, the shifted row
// reaches half a tile further, which needs at least two rows.
int64_t tiledWidth(const TmxGrid& grid, int width, int height) {
    if (!grid.hexagonal) return int64_t{grid.tileWidth} * width;
    if (grid.staggerAxis == 'x') return int64_t{grid.columnPitch} * width + (grid.tileWidth - grid.hexSideLength) / 2;
    return int64_t{grid.tileWidth} * width + (height > 1 ? grid.tileWidth / 2 : 0);
}

// The mirror of tiledWidth: staggered columns add half a tile once there are two, and staggered
// rows advance by their pitch and end with the slanted part of the last.
int64_t tiledHeight(const TmxGrid& grid, int width, int height) {
    if (!grid.hexagonal) return int64_t{grid.tileHeight} * height;
    if (grid.staggerAxis == 'x') return int64_t{grid.tileHeight} * height + (width > 1 ? grid.tileHeight / 2 : 0);
    return int64_t{grid.rowPitch} * height + (grid.tileHeight - grid.hexSideLength) / 2;
}

// The exporter lives only for this call, so nothing of one export reaches the next. The big note
// reader is called on the caller's thread, once for each different big note on the map.
bool exportTmx(const MapData& map, const ViewState& view, const std::string& name, const BigNoteReader& bigNote,
               TmxFiles* out, std::string* error) {
    Exporter exporter(map, view, name, bigNote);
    return exporter.run(out, error);
}

std::string worldText(const std::vector<WorldEntry>& maps) {
    const auto quoted = [](const std::string& s) {
        std::string q = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') q += '\\';
            // Without the cast, bytes from 128 up could count as negative and be taken for control
            // characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char digits[] = "0123456789abcdef";
                q += "\\u00";
                q += digits[(c >> 4) & 0xF];
                q += digits[c & 0xF];
                continue;
            }
            q += c;
        }
        return q + "\"";
    };
    std::string s = "{\n    \"maps\": [\n";
    for (size_t i = 0; i < maps.size(); ++i) {
        const WorldEntry& m = maps[i];
        // JSON allows no comma after the last entry, hence the test at the end; with no maps at
        // all the list is simply empty.
        s += "        {\n            \"fileName\": " + quoted(m.fileName) + ",\n            \"height\": " +
             std::to_string(m.height) + ",\n            \"width\": " + std::to_string(m.width) +
             ",\n            \"x\": " + std::to_string(m.x) + ",\n            \"y\": " + std::to_string(m.y) +
             "\n        }" + (i + 1 < maps.size() ? "," : "") + "\n";
    }
    s += "    ],\n    \"onlyShowAdjacentMaps\": false,\n    \"type\": \"world\"\n}\n";
    return s;
}

}  // namespace kv::tmx
