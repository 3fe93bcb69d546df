// Draws the demo world's splash picture on a 640 x 480 screen and saves it
// as "kormap.scr": four 16-colour images, one after the other, exactly where
// the splash screen puts them back. The splash fades in colours 2, 9, 12 and
// 15 only, so the picture uses no other colour.
//
//   kv_demo_splash OUT.scr [PREVIEW.png]
//
// PREVIEW shows the screen as the splash leaves it once the fades are done:
// the four blocks put back on a cleared screen and the maker's mark.
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "common/screen_image.h"
#include "dos/heap.h"
#include "graph/graph.h"
#include "machine/machine.h"

using namespace kv::graph;

namespace {

constexpr uint16_t kGreen = 2, kBlue = 9, kRed = 12, kWhite = 15;

// Where the splash screen puts each block on a 640 x 480 screen, and the
// block's fixed size in bytes.
struct Block {
    int16_t x, y, w, h;
    uint16_t bytes;
};
constexpr std::array<Block, 4> kBlocks = {{
    {220, 100, 176, 171, 15054},  // the hexagon island
    {234, 5, 176, 47, 4142},      // the title
    {112, 389, 416, 33, 6870},    // what the program is
    {188, 439, 264, 29, 3834},    // the demo world's name
}};
// The first block starts 99 pixels left of the screen's middle, so its
// pictures are centred on this column rather than on the block.
constexpr int16_t kMiddleX = 319;

PointType point(double x, double y) {
    return PointType{static_cast<int16_t>(std::lround(x)), static_cast<int16_t>(std::lround(y))};
}

// A hexagon with a point at the top, centred on (cx, cy), r from the centre to a point.
std::array<PointType, 6> hexagon(double cx, double cy, double r) {
    std::array<PointType, 6> p;
    for (int k = 0; k < 6; ++k) {
        const double a = (-90.0 + 60.0 * k) * std::numbers::pi / 180.0;
        p[static_cast<size_t>(k)] = point(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return p;
}

// Text drawn `weight` times a pixel apart, so thin strokes read as bold.
void boldText(int16_t x, int16_t y, const std::string& s, int weight = 2) {
    for (int i = 0; i < weight; ++i) OutTextXY(static_cast<int16_t>(x + i), y, s);
}

// The largest user size of `font` at which `text` fits w x h.
void fitText(uint16_t font, const std::string& text, int w, int h) {
    int best = 1;
    for (int m = 1; m <= 40; ++m) {
        SetTextStyle(font, HorizDir, 0);
        SetUserCharSize(static_cast<uint16_t>(m), 8, static_cast<uint16_t>(m), 8);
        if (TextWidth(text) + 2 > w || TextHeight(text) > h) break;
        best = m;
    }
    SetTextStyle(font, HorizDir, 0);
    SetUserCharSize(static_cast<uint16_t>(best), 8, static_cast<uint16_t>(best), 8);
}

void drawTitle(const Block& b) {
    const std::string title = "KORView";
    fitText(TriplexFont, title, b.w - 4, b.h - 12);
    SetTextJustify(CenterText, TopText);
    const int16_t x = static_cast<int16_t>(b.x + b.w / 2 - 2), y = static_cast<int16_t>(b.y + 4);
    SetColor(kRed);  // a shadow below and right of the letters
    boldText(static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 2), title, 3);
    boldText(static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 1), title, 3);
    SetColor(kWhite);
    boldText(x, y, title, 3);
}

// Nineteen hexagons in rows of 3, 4, 5, 4 and 3: an island of green land in
// a blue sea, a red road between two towns, white mountains and a river.
void drawIsland(const Block& b) {
    const double r = 17.0, w = r * std::sqrt(3.0), rowStep = 1.5 * r;
    const double cx = kMiddleX, cy = b.y + b.h / 2.0 + 4;
    // Row by row, left to right: L land, M mountains, T town, S sea.
    const std::array<std::string, 5> rows = {"SMS", "LMLS", "STLLS", "SLTL", "SSL"};
    std::vector<PointType> centres;
    for (size_t row = 0; row < rows.size(); ++row) {
        const double n = static_cast<double>(rows[row].size());
        for (size_t i = 0; i < rows[row].size(); ++i) {
            const double x = cx + (static_cast<double>(i) - (n - 1) / 2.0) * w;
            const double y = cy + (static_cast<double>(row) - 2.0) * rowStep;
            const char kind = rows[row][i];
            const auto hex = hexagon(x, y, r);
            SetColor(kWhite);
            SetFillStyle(kind == 'S' ? InterleaveFill : SolidFill, kind == 'S' ? kBlue : kGreen);
            FillPoly(6, hex.data());
            const int16_t px = static_cast<int16_t>(std::lround(x)), py = static_cast<int16_t>(std::lround(y));
            if (kind == 'M') {  // two white peaks
                SetColor(kWhite);
                Line(px - 11, py + 6, px - 3, py - 7);
                Line(px - 3, py - 7, px + 3, py + 2);
                Line(px - 1, py - 1, px + 5, py - 8);
                Line(px + 5, py - 8, px + 12, py + 6);
            } else if (kind == 'S') {  // a wave
                SetColor(kWhite);
                Line(px - 8, py + 1, px - 5, py - 2);
                Line(px - 5, py - 2, px - 2, py + 1);
                Line(px - 2, py + 1, px + 1, py - 2);
                Line(px + 1, py - 2, px + 4, py + 1);
                Line(px + 4, py + 1, px + 7, py - 2);
            } else if (kind == 'T') {
                centres.push_back(PointType{px, py});
            }
        }
    }
    // The river: from the mountains down to the sea in the south-west.
    SetColor(kBlue);
    SetLineStyle(SolidLn, 0, ThickWidth);
    const PointType river[] = {point(cx - 0.5 * w + 2, cy - 2 * rowStep + 10), point(cx - 0.5 * w, cy - rowStep + 6),
                               point(cx - 1.0 * w + 6, cy), point(cx - 1.5 * w + 4, cy + rowStep - 4),
                               point(cx - 1.5 * w - 6, cy + 2 * rowStep - 2)};
    DrawPoly(5, river);
    // The road between the two towns, and the towns on it.
    SetColor(kRed);
    Line(centres[0].x, centres[0].y, centres[1].x, centres[1].y);
    SetLineStyle(SolidLn, 0, NormWidth);
    for (const PointType& c : centres) {
        SetFillStyle(SolidFill, kRed);
        SetColor(kRed);
        Bar(c.x - 5, c.y - 4, c.x + 5, c.y + 4);
        SetColor(kWhite);
        Rectangle(c.x - 5, c.y - 4, c.x + 5, c.y + 4);
        Line(c.x - 5, c.y - 4, c.x, c.y - 9);
        Line(c.x, c.y - 9, c.x + 5, c.y - 4);
    }
    // A north arrow on the sea to the right.
    const int16_t ax = static_cast<int16_t>(cx + 2.4 * w), ay = static_cast<int16_t>(cy - 1.6 * rowStep);
    SetColor(kWhite);
    Line(ax, ay - 12, ax - 5, ay);
    Line(ax, ay - 12, ax + 5, ay);
    Line(ax, ay - 12, ax, ay + 12);
    SetTextStyle(SmallFont, HorizDir, 4);
    SetTextJustify(CenterText, TopText);
    OutTextXY(ax, static_cast<int16_t>(ay + 15), "N");
}

// A line of text centred in the block, as large as fits w x h.
void drawLine(const Block& b, const std::string& text, uint16_t font, uint16_t colour, int w, int h) {
    fitText(font, text, w, h);
    SetTextJustify(CenterText, CenterText);
    SetColor(colour);
    boldText(static_cast<int16_t>(b.x + b.w / 2), static_cast<int16_t>(b.y + b.h / 2), text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: kv_demo_splash OUT.scr [PREVIEW.png]\n");
        return 2;
    }
    kv::installMachine(kv::makeBareMachine());
    kv::dos::heap().reset(600000);
    resetGraph();
    setDetectedAdapter(Adapter::VGA);
    int16_t driver = VGA, mode = VGAHi;
    InitGraph(driver, mode, "");
    if (GraphResult() != grOk) {
        std::fprintf(stderr, "kv_demo_splash: %s\n", GraphErrorMsg(driver).c_str());
        return 1;
    }

    drawIsland(kBlocks[0]);
    drawTitle(kBlocks[1]);
    drawLine(kBlocks[2], "The KORMap Viewer", TriplexFont, kBlue, kBlocks[2].w - 8, kBlocks[2].h - 8);
    // Short enough to leave room for the maker's mark written left of it.
    drawLine(kBlocks[3], "The Isles of Merrow", SmallFont, kGreen, 180, kBlocks[3].h - 10);

    std::vector<std::vector<uint8_t>> images;
    for (const Block& b : kBlocks) {
        const int16_t x2 = static_cast<int16_t>(b.x + b.w - 1), y2 = static_cast<int16_t>(b.y + b.h - 1);
        std::vector<uint8_t> image(ImageSize(b.x, b.y, x2, y2));
        if (image.size() != b.bytes) {
            std::fprintf(stderr, "kv_demo_splash: a %d x %d block takes %zu bytes, not %u\n", b.w, b.h, image.size(),
                         b.bytes);
            return 1;
        }
        GetImage(b.x, b.y, x2, y2, image.data());
        images.push_back(std::move(image));
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    for (const auto& image : images)
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
        std::fprintf(stderr, "kv_demo_splash: cannot write %s\n", argv[1]);
        return 1;
    }

    if (argc == 3) {
        ClearDevice();
        for (size_t i = 0; i < kBlocks.size(); ++i) PutImage(kBlocks[i].x, kBlocks[i].y, images[i].data(), CopyPut);
        SetColor(kWhite);
        SetTextStyle(SmallFont, HorizDir, 4);
        SetTextJustify(LeftText, TopText);
        OutTextXY(2, static_cast<int16_t>(GetMaxY() - 30), "KORMap - the map-making family");
        if (!kv::writePng(kv::screenImage(kv::machine().video), argv[2])) return 1;
    }
    return 0;
}
