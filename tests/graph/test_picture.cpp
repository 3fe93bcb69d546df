/*
 * Draws one fixed picture of lines, fills, polygons, circles, text, image copies and clipping in
 * the graphics mode that is current. A mode must already be running, because the limits and the
 * highest colour are read from it. The drawing state is global, so parts set the styles they need
 * and later ones rely on earlier resets. The full-screen viewport is back at the end, but the last
 * colours and styles stay in force.
 */
#include "test_picture.h"

#include <string>
#include <vector>

#include "graph/graph.h"

namespace kv::graph {

namespace {

// Each hexagon stands on a point, 10 * m wide and high, but rows are only 7 * m apart, so the
// sloping edges of one row coincide with those of the next. Odd rows shift by half a width to fit
// the gaps.
void hexRow(int x0, int y0, int m, int cols, int rows) {
    for (int v = 0; v < rows; ++v)
        for (int u = 0; u < cols; ++u) {
            const int s = (v % 2) ? 5 * m : 0;
            const int x = x0 + 10 * m * u + s, top = y0 + 7 * m * v;
            const PointType p[6] = {{int16_t(x + 5 * m), int16_t(top)},          {int16_t(x + 10 * m), int16_t(top + 3 * m)},
                                    {int16_t(x + 10 * m), int16_t(top + 7 * m)}, {int16_t(x + 5 * m), int16_t(top + 10 * m)},
                                    {int16_t(x), int16_t(top + 7 * m)},          {int16_t(x), int16_t(top + 3 * m)}};
            // The modulo plus one keeps the colour within 1 to GetMaxColor(), so no hexagon is
            // filled in colour 0.
            SetFillStyle((u + v) % 12, 1 + (u * 3 + v) % GetMaxColor());
            SetColor(GetMaxColor());
            FillPoly(6, p);
        }
}

}  // namespace

void drawTestPicture() {
    const int maxX = GetMaxX(), maxY = GetMaxY();
    SetColor(GetMaxColor());
    Rectangle(0, 0, maxX, maxY);
    SetTextStyle(DefaultFont, HorizDir, 1);
    OutTextXY(4, 4, GetDriverName() + " " + GetModeName(GetGraphMode()) + "  The quick brown fox 0123");

    // The twelve fills and a user pattern.
    for (int i = 0; i <= 12; ++i) {
        if (i == 12)
            SetFillPattern(FillPatternType{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x00}, LightGreen);
        else
            SetFillStyle(i, 1 + i % GetMaxColor());
        Bar3D(4 + i * 36, 16, 34 + i * 36, 40, 0, false);
    }

    hexRow(480, 14, 1, 14, 5);
    hexRow(4, 48, 2, 8, 3);

    // Lines in the eight octants, thin, thick and dotted.
    for (int k = 0; k < 3; ++k) {
        SetLineStyle(k == 2 ? DottedLn : SolidLn, 0, k == 1 ? ThickWidth : NormWidth);
        const int cx = 220 + k * 70, cy = 75;
        const int d[8][2] = {{30, 10}, {10, 30}, {-10, 30}, {-30, 10}, {-30, -10}, {-10, -30}, {10, -30}, {30, -10}};
        for (auto& e : d) Line(cx, cy, cx + e[0], cy + e[1]);
    }
    SetLineStyle(SolidLn, 0, NormWidth);
    for (int r = 2; r <= 30; r += 7) Circle(450, 75, r);
    SetLineStyle(SolidLn, 0, ThickWidth);
    Circle(520, 75, 25);
    SetLineStyle(SolidLn, 0, NormWidth);
    SetFillStyle(SolidFill, Yellow);
    SetColor(Red);
    Circle(590, 75, 20);
    // The fill spreads until it meets Red, so the circle has to be drawn in that colour first.
    FloodFill(590, 75, Red);
    SetColor(GetMaxColor());

    // Text: the Small font at every size, the Triplex font, the bitmap font.
    int x = 4;
    for (int size = 1; size <= 10; ++size) {
        SetTextStyle(SmallFont, HorizDir, size);
        OutTextXY(x, 110, "Ag" + std::to_string(size));
        x += TextWidth("Ag" + std::to_string(size)) + 6;
    }
    SetTextStyle(TriplexFont, HorizDir, 1);
    OutTextXY(4, 140, "Triplex 1: Map Viewer");
    SetTextStyle(TriplexFont, HorizDir, 4);
    OutTextXY(200, 130, "Triplex 4");
    SetTextStyle(DefaultFont, HorizDir, 2);
    OutTextXY(420, 135, "Bitmap 2");

    // A CGA-sized button with its label, and the mode box.
    SetTextStyle(SmallFont, HorizDir, 4);
    SetTextJustify(LeftText, TopText);
    Rectangle(4, 160, 98, 172);
    OutTextXY(5, 161, "Set Links");
    Rectangle(110, 160, 125, 179);
    SetTextStyle(TriplexFont, HorizDir, 1);
    OutTextXY(112, 160, "V");
    SetTextStyle(SmallFont, VertDir, 4);
    OutTextXY(140, 190, "Vertical");

    // Justification around a cross.
    SetTextStyle(SmallFont, HorizDir, 5);
    const int jx = 320, jy = 230;
    SetColor(LightRed);
    Line(jx - 100, jy, jx + 100, jy);
    Line(jx, jy - 30, jx, jy + 30);
    SetColor(GetMaxColor());
    // The pairs are (0, 2), (1, 1) and (2, 0), so the word lands below right of the cross, centred
    // on it, and above left of it.
    for (uint16_t h = 0; h <= 2; ++h) {
        SetTextJustify(h, uint16_t(2 - h));
        OutTextXY(jx, jy, "Just");
    }
    SetTextJustify(LeftText, TopText);

    // An image copied, XORed and inverted.
    std::vector<uint8_t> img(ImageSize(0, 48, 60, 90));
    GetImage(0, 48, 60, 90, img.data());
    PutImage(500, 200, img.data(), CopyPut);
    PutImage(570, 200, img.data(), NotPut);
    PutImage(500, 250, img.data(), XORPut);

    // Clipping to a viewport.
    SetViewPort(400, maxY * 5 / 8, 500, maxY * 5 / 8 + 40, ClipOn);
    SetFillStyle(HatchFill, LightCyan);
    Bar(-20, -20, 200, 200);
    SetTextStyle(TriplexFont, HorizDir, 3);
    OutTextXY(-10, 0, "Clipped");
    SetViewPort(0, 0, maxX, maxY, ClipOn);
}

}  // namespace kv::graph
