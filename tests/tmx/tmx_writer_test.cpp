// The Tiled writer: the grid kinds as Tiled is told them, the escaping of
// every character a map may hold, and what the map file says for maps made
// to show one thing each.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "kvmake/mapset_writer.h"
#include "machine/cp437.h"
#include "mapdata/big_notes.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "tmx/map_export.h"
#include "tmx/tileset_png.h"
#include "tmx/tmx_grid.h"
#include "tmx/xml_writer.h"
#include "support/in_process.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using kv::tmx::TmxFiles;

// What an XML reader gives back for escaped text (the references the writer makes).
std::string unescaped(const std::string& s) {
    // No reference here is the start of another, so their order does not matter. Each is replaced
    // once in a single pass: "&amp;lt;" gives "&lt;" and not "<", because the scan goes on behind
    // the "&amp;" it has just read.
    static const std::vector<std::pair<std::string, std::string>> refs = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#9;", "\t"}, {"&#10;", "\n"},
        {"&#13;", "\r"}, {"&amp;", "&"}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool matched = false;
        for (const auto& [ref, ch] : refs)
            if (s.compare(i, ref.size(), ref) == 0) {
                out += ch;
                i += ref.size();
                matched = true;
                break;
            }
        // A reference outside the table is copied character by character, so an unexpected one
        // stays visible and fails the comparison with the unescaped text.
        if (!matched) out += s[i++];
    }
    return out;
}

// Whether `s` holds nothing an attribute value cannot hold raw: no '<',
// no quote, no C0 control, and '&' only to begin a reference.
bool plainInAttribute(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        // The cast matters where char is signed: the bytes of UTF-8 text from 0x80 up would be
        // negative, fall below 0x20 and be refused as controls.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == '<' || c == '"') return false;
        // This asks just for some ';' after the '&'. Whether the reference is a right one is left
        // to the round trip through unescaped().
        if (c == '&' && s.find(';', i) == std::string::npos) return false;
    }
    return true;
}

// `c` scales across and `m` down. Squares and hexagons in rows take 10c x 10m, with a side of 4m
// for the hexagons; hexagons in columns take 14c x 10m with a side of 6c, and begin 2c further
// left. Kind 3 with c = 6 and m = 3 is thus 84 x 30, side 36, origin 20 - 12 = 8.
TEST(TmxGrid, EveryGridKindAsTiledLaysItOut) {
    struct Case {
        uint8_t kind;
        int c, m;
        bool hexagonal;
        char axis;
        bool odd;
        int tileWidth, tileHeight, side, originX;
    };
    const std::vector<Case> cases = {
        {1, 4, 4, false, 0, false, 40, 40, 0, 20},
        {2, 4, 4, true, 'y', true, 40, 40, 16, 20},   // even rows from 1 indented: Tiled's odd ones
        {4, 4, 4, true, 'y', false, 40, 40, 16, 20},  // odd rows from 1: Tiled's even ones
        {3, 4, 4, true, 'x', true, 56, 40, 24, 12},   // even columns from 1 down: Tiled's odd ones
        {5, 4, 4, true, 'x', false, 56, 40, 24, 12},
        {2, 6, 3, true, 'y', true, 60, 30, 12, 20},   // the CGA's double columns
        {3, 6, 3, true, 'x', true, 84, 30, 36, 8},
        {0, 1, 1, false, 0, false, 10, 10, 0, 20},    // a stored kind outside 1..5 is drawn as squares
        {9, 2, 2, false, 0, false, 20, 20, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " c " + std::to_string(c.c) + " m " + std::to_string(c.m));
        const kv::tmx::TmxGrid g = kv::tmx::tmxGrid(c.kind, c.c, c.m);
        EXPECT_EQ(g.hexagonal, c.hexagonal);
        EXPECT_EQ(g.staggerAxis, c.axis);
        // Squares have no stagger axis, so whether odd or even rows shift means nothing for them
        // and is not compared.
        if (c.hexagonal) {
            EXPECT_EQ(g.staggerOdd, c.odd);
        }
        EXPECT_EQ(g.tileWidth, c.tileWidth);
        EXPECT_EQ(g.tileHeight, c.tileHeight);
        EXPECT_EQ(g.hexSideLength, c.side);
        EXPECT_EQ(g.originX, c.originX);
        EXPECT_EQ(g.originY, 10);
    }
}

TEST(XmlEscaping, MarkupControlsAndBrokenText) {
    struct Case {
        std::string text;
        bool attribute;
        std::string escaped;
    };
    // A carriage return is escaped in text as well, since an XML reader turns a raw one into a
    // newline. The literal is split before "b" because \x would take the b as a further hex digit,
    // and the lengths are given where a string holds a NUL or its size matters. In the broken
    // UTF-8, 0xC3 before "(" becomes one replacement character and the cut-off pair at the end one
    // for each byte.
    const std::vector<Case> cases = {
        {"<&>\"'", true, "&lt;&amp;&gt;&quot;&apos;"},
        {"<&>\"'", false, "&lt;&amp;&gt;&quot;&apos;"},
        {"a\tb\nc\rd", true, "a&#9;b&#10;c&#13;d"},  // a reader would make spaces of them
        {"a\tb\nc\rd", false, "a\tb\nc&#13;d"},
        {std::string("a\x01\x1F" "b", 4), true, "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},  // no XML 1.0 document holds these
        {std::string(1, '\0'), false, "\xEF\xBF\xBD"},
        {"\xC3(\xE2\x82", false, "\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD"},  // broken UTF-8
        {"\xEF\xBF\xBE", true, "\xEF\xBF\xBD"},                            // U+FFFE
        {"\xE2\x95\xAC\xF0\x9F\x98\x80", true, "\xE2\x95\xAC\xF0\x9F\x98\x80"},  // kept as it is
    };
    for (const Case& c : cases) EXPECT_EQ(kv::tmx::xmlEscaped(c.text, c.attribute), c.escaped) << c.text;
}

TEST(XmlEscaping, EveryCodePage437CharacterComesBackAsUnicodeShowsIt) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string text = kv::tmx::utf8Of(std::string(1, static_cast<char>(b)));
        EXPECT_EQ(text, std::string(kv::cp437ToUtf8(static_cast<uint8_t>(b))));
        // Three checks build on each other: the text is what the viewer's own table gives, its
        // escaped form may stand in an attribute, and reading that form back yields the same text.
        const std::string escaped = kv::tmx::xmlEscaped(text, true);
        EXPECT_TRUE(plainInAttribute(escaped)) << escaped;
        EXPECT_EQ(unescaped(escaped), text);
    }
}

TEST(XmlWriter, NestsAndEscapesWhatItIsGiven) {
    // close() takes no name and ends the innermost open element, so opens and closes must pair up.
    // The expected text shows the layout: children are indented by a space for each level, an
    // element without content shrinks to <b/>, and one holding text stays on a line, as added
    // blanks would become part of the text.
    kv::tmx::XmlWriter w;
    w.open("a");
    w.attribute("x", "1<2");
    w.open("b");
    w.close();
    w.open("c");
    w.text("t&t");
    w.close();
    w.close();
    EXPECT_EQ(w.take(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a x=\"1&lt;2\">\n <b/>\n <c>t&amp;t</c>\n</a>\n");
}

// The tileset's picture: its colours as given, transparent where nothing
// was drawn, read back by libpng.
TEST(TilesetPicture, ColoursAndTransparency) {
    kv::Palette rgb{};
    // Each channel gets a different multiple of the index, so swapped channels show up: entry 7 is
    // 0x070E15, that is 7, 14 and 21.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint32_t>(i * 0x010203);
    rgb[15] = 0xFFFFFF;
    struct Case {
        std::vector<int16_t> pixels;
    };
    // -1 is a pixel nothing was drawn on, while 0 is a drawn colour that happens to be black and
    // must come out opaque. The three pictures are mixed, wholly transparent and wholly opaque;
    // index 200 goes past the first sixteen colours.
    const std::vector<Case> cases = {{{0, 15, -1, 7, -1, 200}}, {{-1, -1, -1, -1, -1, -1}}, {{1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        const std::string bytes = kv::tmx::palettePng({3, 2, c.pixels}, rgb);
        EXPECT_TRUE(kv::testing::isWholePng(bytes));
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()));
        png.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
        ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr));
        ASSERT_EQ(png.width, 3u);
        ASSERT_EQ(png.height, 2u);
        for (size_t i = 0; i < c.pixels.size(); ++i) {
            SCOPED_TRACE(i);
            const uint8_t* p = &rgba[i * 4];
            // For an undrawn pixel just the alpha is checked; the colour stored beneath it is left
            // open.
            if (c.pixels[i] < 0) {
                EXPECT_EQ(p[3], 0);
            } else {
                const uint32_t want = rgb[static_cast<size_t>(c.pixels[i])];
                EXPECT_EQ(p[3], 255);
                EXPECT_EQ(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2], want);
            }
        }
    }
}

TEST(WorldFile, PlacesTheMapsByTheirFileNames) {
    // The numbers are x, y, width and height, so 10, 20, 30, 40 must come out as x 10, y 20, width
    // 30, height 40. The second name holds a quote and a backslash, which JSON needs escaped. The
    // order of the keys matters beyond this test, as the export test's pattern for world files
    // relies on it.
    const std::string text = kv::tmx::worldText({{"A.tmx", 10, 20, 30, 40}, {"B\"\\.tmx", -5, 0, 1, 2}});
    EXPECT_NE(text.find("\"fileName\": \"A.tmx\",\n            \"height\": 40,\n            \"width\": 30,\n"
                        "            \"x\": 10,\n            \"y\": 20\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"fileName\": \"B\\\"\\\\.tmx\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"type\": \"world\""), std::string::npos);
}

// Maps made for one thing each, written in process.
class TmxWriter : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(KV_WORK) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // written() adds files and removes none, so a map left from an earlier run could otherwise
        // be loaded in place of one that the description failed to make.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    // `description` made with the map-set writer, its map NAME loaded and written at `mag`.
    TmxFiles written(const std::string& description, const std::string& name, int mag = 2,
                     const std::vector<std::string>& options = {}, const std::vector<std::string>& parameters = {}) {
        const kv::mapset::BuildResult built = kv::mapset::buildMapSet(description);
        // An ASSERT cannot be used in a function that returns a value, so a bad description is
        // recorded as a failure and the function goes on.
        EXPECT_TRUE(built.ok()) << built.error;
        // The stream is a temporary that is closed at the end of the statement, so each file is
        // complete on disk before loadInProcess opens it.
        for (const kv::mapset::OutputFile& f : built.files) std::ofstream(folder_ / f.name, std::ios::binary) << f.bytes;
        kv::testing::loadInProcess("--export-tmx", "unused", folder_, name + ".kom", options, parameters);
        return write(mag);
    }

    TmxFiles write(int mag) {
        // The magnification is set in a copy, so the loaded view keeps its own. The map and the
        // other settings are taken as they stand in kv::map() and kv::view(), which lets a test
        // change a setting after written() and call this again without loading.
        kv::ViewState v = kv::view();
        v.magnificationX = v.magnificationY = static_cast<int16_t>(mag);
        TmxFiles files;
        std::string error;
        const auto bigNote = [](uint16_t k) {
            kv::readBigNote(k);
            std::array<std::string, 6> lines;
            for (size_t i = 0; i < lines.size(); ++i) lines[i] = kv::BigNoteBuffer()[i + 1].str();
            return lines;
        };
        EXPECT_TRUE(kv::tmx::exportTmx(kv::map(), v, "NAME", bigNote, &files, &error)) << error;
        return files;
    }

    fs::path folder_;
};

// The attribute `name` of the first element that matches `element` (a regex of its start).
std::string attributeOf(const std::string& text, const std::string& element, const std::string& name) {
    std::smatch m;
    // `element` may go on into the attributes, as in `tile id="0"`, to pick one element among
    // several. Stopping at the first '>' finds the end of the tag because the writer escapes that
    // character inside values.
    if (!std::regex_search(text, m, std::regex("<" + element + "[^>]*")) ) return "(no element)";
    // The tag is kept in a named string because the match found in it holds iterators into it.
    const std::string tag = m.str();
    std::smatch a;
    // The blank before the name keeps "width" from matching inside "tilewidth". A missing element
    // or attribute gives a marker text instead of a failure, and NotesWithEveryMarkerAndBigNotes
    // uses that to check that a property is absent.
    if (!std::regex_search(tag, a, std::regex(" " + name + "=\"([^\"]*)\""))) return "(no attribute)";
    return unescaped(a[1].str());
}

// The CSV numbers of tile layer `name`.
std::vector<int> layerData(const std::string& tmx, const std::string& name) {
    // Starts at the first tile layer, so that an equal name in a property of the map, written
    // before it, is not taken for the layer.
    const size_t at = tmx.find("<layer id=\"");
    const size_t layer = tmx.find("name=\"" + name + "\"", at);
    const size_t from = tmx.find("<data encoding=\"csv\">", layer), to = tmx.find("</data>", from);
    std::vector<int> gids;
    // 21 is the length of <data encoding="csv">, which `from` points at.
    std::string csv = tmx.substr(from + 21, to - from - 21);
    // With separators and line ends made blanks, the stream reads plain numbers: "1,1,\n0,2" gives
    // 1, 1, 0, 2.
    for (char& c : csv) c = c == ',' || c == '\n' ? ' ' : c;
    std::istringstream in(csv);
    for (int g; in >> g;) gids.push_back(g);
    return gids;
}

// The property `name` in `text` (the first), unescaped.
std::string propertyOf(const std::string& text, const std::string& name) {
    // Takes the first property of that name in the text it is given, so callers that mean one
    // object pass the body of that object and not the whole file.
    return attributeOf(text, "property name=\"" + name + "\"", "value");
}

TEST_F(TmxWriter, TheGridKindAndItsMeasuresInTheMapFile) {
    struct Case {
        int kind, mag;
        std::string orientation, axis, index, width, height, side;
    };
    // The measures are strings since they are compared with attribute text, and an empty one means
    // that the attribute is absent. Kind 3 at magnification 2 has tiles of 14 x 2 = 28 by 10 x 2 =
    // 20 and a side of 6 x 2 = 12.
    const std::vector<Case> cases = {
        {1, 3, "orthogonal", "", "", "30", "30", ""},
        {2, 2, "hexagonal", "y", "odd", "20", "20", "8"},
        {3, 2, "hexagonal", "x", "odd", "28", "20", "12"},
        {4, 5, "hexagonal", "y", "even", "50", "50", "20"},
        {5, 1, "hexagonal", "x", "even", "14", "10", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        const TmxFiles f = written("map K 3 2\ngrid " + std::to_string(c.kind) + "\n", "K", c.mag);
        EXPECT_EQ(attributeOf(f.tmx(), "map", "orientation"), c.orientation);
        EXPECT_EQ(attributeOf(f.tmx(), "map", "tilewidth"), c.width);
        EXPECT_EQ(attributeOf(f.tmx(), "map", "tileheight"), c.height);
        if (c.axis.empty()) {
            // Searches the whole file, so a stagger axis or a stagger index left in a map of
            // squares would be caught alike.
            EXPECT_EQ(f.tmx().find("stagger"), std::string::npos);
        } else {
            EXPECT_EQ(attributeOf(f.tmx(), "map", "staggeraxis"), c.axis);
            EXPECT_EQ(attributeOf(f.tmx(), "map", "staggerindex"), c.index);
            EXPECT_EQ(attributeOf(f.tmx(), "map", "hexsidelength"), c.side);
        }
        // The tileset's tiles reach a pixel past the cell, and are put back on it.
        EXPECT_EQ(attributeOf(f.tsx, "tileset", "tilewidth"), std::to_string(std::stoi(c.width) + 1));
        EXPECT_EQ(attributeOf(f.tsx, "tileoffset", "y"), "1");
    }
}

TEST_F(TmxWriter, AnEmptyMapStaysEmpty) {
    // With the grid on, the blank cell is what every location shows.
    TmxFiles f = written("map E 3 2\ngrid 2\n", "E");
    // In a layer's data 0 is an empty cell and 1 the first tile of the tileset; the map has 3 x 2
    // = 6 locations. The terrain layer is empty while the default layer shows tile 1, the blank
    // cell with its grid lines.
    EXPECT_EQ(layerData(f.tmx(), "Terrain"), std::vector<int>(6, 0));
    EXPECT_EQ(layerData(f.tmx(), "Default"), std::vector<int>(6, 1));
    EXPECT_EQ(attributeOf(f.tsx, "tileset", "tilecount"), "1");
    EXPECT_EQ(attributeOf(f.tsx, "tile id", "type"), "(blank)");
    EXPECT_EQ(f.tmx().find("<object "), std::string::npos);
    // Object ids count from 1, so a next id of 1 means that none was given out.
    EXPECT_EQ(attributeOf(f.tmx(), "map", "nextobjectid"), "1");
    // Without it, nothing at all.
    kv::view().gridOn = false;
    // The map is still loaded and write() copies the view afresh, so the changed grid setting
    // takes effect without another load. The blank cell then draws nothing and is left out of the
    // tileset.
    f = write(2);
    EXPECT_EQ(layerData(f.tmx(), "Default"), std::vector<int>(6, 0));
    EXPECT_EQ(attributeOf(f.tsx, "tileset", "tilecount"), "0");
}

TEST_F(TmxWriter, KeyEntriesOfOneNameStayApart) {
    // The two entries share a name and differ in colours and symbol. Merging tiles by name would
    // lose one of them, so the test follows each location's number back to the entry it came from.
    const TmxFiles f = written(
        "map R 2 1\ntile 3 name=\"Field\" fill=1 fillcolour=2\ntile 7 name=\"Field\" fill=1 fillcolour=6 symbol=5 "
        "fgcolour=4\ncell 1 1 tile=3\ncell 2 1 tile=7\n",
        "R");
    const std::vector<int> terrain = layerData(f.tmx(), "Terrain");
    ASSERT_EQ(terrain.size(), 2u);
    EXPECT_NE(terrain[0], terrain[1]);
    // `[^]*?` also crosses line ends and stops at the nearest "key entry", which keeps the match
    // within the tile it began in.
    const std::regex tile("<tile id=\"(\\d+)\" type=\"Field\">[^]*?key entry\" type=\"int\" value=\"(\\d+)\"");
    std::vector<std::pair<int, int>> entries;  // gid, key entry
    // Tile ids in the tileset start at 0 and the numbers in a layer at 1, so id 0 belongs to layer
    // number 1; hence the 1 added.
    for (auto it = std::sregex_iterator(f.tsx.begin(), f.tsx.end(), tile); it != std::sregex_iterator(); ++it)
        entries.emplace_back(std::stoi((*it)[1]) + 1, std::stoi((*it)[2]));
    EXPECT_EQ(entries, (std::vector<std::pair<int, int>>{{terrain[0], 3}, {terrain[1], 7}}));
    EXPECT_NE(f.tsx.find("<property name=\"symbol colour\" value=\"4 Red\"/>"), std::string::npos);
    EXPECT_NE(f.tsx.find("<property name=\"fill colour\" value=\"6 Brown\"/>"), std::string::npos);
}

TEST_F(TmxWriter, NotesWithEveryMarkerAndBigNotes) {
    const TmxFiles f = written(
        "map N 7 1\ncell 1 1 note=\"#Plain\"\ncell 2 1 note=\"@Boxed\"\ncell 3 1 note=\"*Bold\"\n"
        "cell 4 1 note=\"+Both\"\ncell 5 1 note=\"!Unseen\"\ncell 6 1 note=\"No marker\"\ncell 7 1 bignote=2\n"
        "bignotecount 2\nbignotes N\nrecord 2 \"The heading\" \"Line <2>\" \"\" \"Line & 4\"\n",
        "N");
    struct Case {
        std::string text, marker;
        bool visible, bold;
    };
    // The markers #, @, * and + are taken off the text, and * and + also make it bold. "!Unseen"
    // keeps its first character, since '!' is no marker here, and like the note without a marker
    // it is written but hidden.
    const std::vector<Case> cases = {
        {"Plain", "#", true, false}, {"Boxed", "@", true, false},    {"Bold", "*", true, true},
        {"Both", "+", true, true},   {"!Unseen", "", false, false}, {"No marker", "", false, false},
    };
    // Each at its location, named by its column and row.
    const std::regex object("<object id=\"\\d+\" name=\"(\\d+),1\" x=\"[^\"]*\" y=\"[^\"]*\" width=\"20\" "
                            "height=\"20\"( visible=\"0\")?>([^]*?)</object>");
    std::vector<std::smatch> objects;
    // The matches hold iterators into the text, so it is kept in a named string that lives as long
    // as `objects`.
    const std::string tmx = f.tmx();
    for (auto it = std::sregex_iterator(tmx.begin(), tmx.end(), object); it != std::sregex_iterator(); ++it)
        objects.push_back(*it);
    ASSERT_EQ(objects.size(), 7u);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        const std::string body = objects[i][3].str();
        EXPECT_EQ(objects[i][1].str(), std::to_string(i + 1));
        // The second group is the optional visible="0", so it is matched exactly when the note is
        // hidden.
        EXPECT_EQ(objects[i][2].matched, !c.visible);
        // The note as stored is the marker and the text.
        EXPECT_EQ(propertyOf(body, "note entry"), std::to_string(i + 1));
        EXPECT_EQ(propertyOf(body, "marker"), c.marker.empty() ? "(no element)" : c.marker);
        EXPECT_EQ(body.find("bold=\"1\"") != std::string::npos, c.bold);
        EXPECT_NE(body.find(">" + c.text + "</text>"), std::string::npos) << body;
    }
    // The seventh object is the big note, which the loop over the six cases does not reach.
    const std::string big = objects[6][3].str();
    EXPECT_EQ(propertyOf(big, "big note"), "2");
    EXPECT_EQ(propertyOf(big, "heading"), "The heading");
    // The record gives four lines of the six that the buffer holds. The empty one in the middle is
    // kept as a blank line, while the two unused ones at the end add nothing.
    EXPECT_EQ(propertyOf(big, "text"), "The heading\nLine <2>\n\nLine & 4");
    EXPECT_NE(big.find(">The heading</text>"), std::string::npos);
}

// Roads, rivers and borders through the renderer's own points: the centre
// and the edge midpoints or corners, roads a pixel up and left, rivers a
// pixel down and right, borders along runs of edges.
TEST_F(TmxWriter, LinesThroughTheRenderersPoints) {
    struct Case {
        std::string description, layer, object;
    };
    // At magnification 2 a square is 20 x 20, so location 2,2 starts at 20,20 with its centre at
    // 30,30; its road starts at 29,29 and its river at 31,31. Border 0x0B is the top, right and
    // left edges, which join into one line from the lower left corner up, across and down. Border
    // 0x09 on a hexagon is two opposite edges that do not meet, so two objects are expected.
    const std::vector<Case> cases = {
        {"grid 1\ncell 2 2 road=0x81", "Roads", "name=\"2,2\" x=\"29\" y=\"29\">[^]*points=\"0,0 0,-10 0,0 -10,-10\""},
        {"grid 1\ncell 2 2 river=0x02", "Rivers", "name=\"2,2\" x=\"31\" y=\"31\">[^]*points=\"0,0 10,0\""},
        {"grid 1\ncell 2 2 border=0x0B", "Borders",
         "name=\"2,2\" x=\"20\" y=\"40\">[^]*points=\"0,0 0,-20 20,-20 20,0\""},
        // Hexagons in columns reach 2c left of the grid, where Tiled's map begins.
        {"grid 3\ncell 1 1 road=0x04", "Roads", "name=\"1,1\" x=\"13\" y=\"9\">[^]*points=\"0,0 10,5\""},
        {"grid 3\ncell 1 1 border=0x09", "Borders", "name=\"1,1\" x=\"[^\"]*\"[^]*?</object>[^]*name=\"1,1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const TmxFiles f = written("map P 2 2\n" + c.description + "\n", "P");
        // Cuts out this layer's part up to its closing tag, so that an object of the same name in
        // another layer cannot satisfy the pattern.
        const size_t layer = f.tmx().find("name=\"" + c.layer + "\"");
        ASSERT_NE(layer, std::string::npos);
        const std::string rest = f.tmx().substr(layer, f.tmx().find("</objectgroup>", layer) - layer);
        EXPECT_TRUE(std::regex_search(rest, std::regex(c.object))) << rest;
    }
}

TEST_F(TmxWriter, LinksOfEveryKind) {
    const TmxFiles f = written(
        "map L 3 1\nlink north=NORTH south=SOUTH east=EAST west=WEST out=OUTER\ncell 1 1 link=ALPHA\n"
        "cell 3 1 link=BETA tile=0\n",
        "L");
    for (const auto& [edge, name] : std::vector<std::pair<std::string, std::string>>{
             {"north", "NORTH"}, {"south", "SOUTH"}, {"east", "EAST"}, {"west", "WEST"}, {"out", "OUTER"}})
        EXPECT_EQ(propertyOf(f.tmx(), edge + " link"), name);
    const std::regex object("<object id=\"\\d+\" name=\"(\\w+)\" type=\"location link\" x=\"(-?\\d+)\"[^]*?</object>");
    // Each entry reads name@x, then the location and the link's entry number. "BETA@40 3,1 2" is
    // the second link, in the third column, which starts at 2 x 20 = 40.
    std::vector<std::string> found;
    const std::string tmx = f.tmx();
    for (auto it = std::sregex_iterator(tmx.begin(), tmx.end(), object); it != std::sregex_iterator(); ++it) {
        const std::string body = it->str();
        found.push_back((*it)[1].str() + "@" + (*it)[2].str() + " " + propertyOf(body, "location") + " " +
                        propertyOf(body, "link entry"));
    }
    // Locations without a tile still carry their links.
    EXPECT_EQ(found, (std::vector<std::string>{"ALPHA@0 1,1 1", "BETA@40 3,1 2"}));
}

TEST_F(TmxWriter, TextsOfCodePage437AndMarkupInEveryPlace) {
    // The doubled backslashes reach the description as \x82 and so on, which it turns into single
    // bytes. These must come out as UTF-8 for the code page's characters: 0x82 as é, 0xE9 as Θ,
    // and 0x01 as a smiling face rather than a control.
    const TmxFiles f = written(
        "map T 1 1\ntitle \"<\\x82t\\xE9>&\"\ncaption \"\\\"q'\\x01\"\ntile 1 name=\"\\xB0<&>\\\"'\\xFE\"\n"
        "cell 1 1 tile=1 note=\"#\\x9B&<\" link=\"A&B\"\n",
        "T");
    EXPECT_EQ(propertyOf(f.tmx(), "title"), "<\xC3\xA9t\xCE\x98>&");
    EXPECT_EQ(propertyOf(f.tmx(), "caption"), "\"q'\xE2\x98\xBA");
    EXPECT_EQ(attributeOf(f.tsx, "tile id=\"0\"", "type"), "\xE2\x96\x91<&>\"'\xE2\x96\xA0");
    EXPECT_EQ(propertyOf(f.tmx(), "marker"), "#");
    // This is an element's text and not an attribute, so it is compared in its escaped form
    // without going through unescaped().
    EXPECT_NE(f.tmx().find(">\xC2\xA2&amp;&lt;</text>"), std::string::npos);
    EXPECT_EQ(attributeOf(f.tmx(), "object id=\"\\d+\" name=\"[^\"]*\" type=\"location link\"", "name"), "A&B");
    EXPECT_EQ(f.tmx().find('\x01'), std::string::npos);
}

TEST_F(TmxWriter, AMapAtTheCapacityLimits) {
    // 32,767 locations with every layer, the most links a map holds and a
    // note on every location. (Of 255 link names the file keeps the first
    // 226 whole: the block is 8 bytes a name of 9.)
    std::string links = "linkname";
    for (int k = 1; k <= 255; ++k) links += " L" + std::to_string(k);
    // 151 x 217 is 32,767, the largest signed 16-bit number. The 255 names get 255 x 8 = 2,040
    // bytes, which hold 226 names of 9 bytes with 6 left over, so linkref=226 uses the last whole
    // one.
    std::string description = "map BIG 151 217\ngrid 3\ntile 1 name=\"Land\" fill=14 fillcolour=2 symbol=3\n" + links +
                              "\narea 1 1 151 217 tile=1 fg=2 mod=4 road=0x3F river=0x21 border=0x3F note=\"#N\" "
                              "linkref=226\n";
    const TmxFiles f = written(description, "BIG", 1, {"--memory", "4000000"}, {"/NOTES=1000", "/LINKS=255"});
    // Confirms that the map was loaded at its full size and with the full link count; otherwise
    // the counts below would be measured against a smaller map.
    ASSERT_EQ(kv::map().width * kv::map().height, 32767);
    ASSERT_EQ(kv::map().linkCount, 255);
    EXPECT_EQ(layerData(f.tmx(), "Terrain").size(), 32767u);
    // Roads, rivers, one border line all round, a note and a link on every location.
    EXPECT_EQ(attributeOf(f.tmx(), "map", "nextobjectid"), std::to_string(5 * 32767 + 1));
    EXPECT_NE(f.tmx().find("name=\"L226\" type=\"location link\""), std::string::npos);
    EXPECT_GT(f.tileCount, 2);
}

}  // namespace
