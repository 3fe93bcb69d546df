// Draws the 40 built-in foreground symbols on a VGA screen and writes it as
// a PNG, for looking at them while they are designed:
//
//   symbol_sheet OUT.png [ZOOM] [--on-fill]
//
// Each cell shows one symbol at scale 5 and, below it, at scales 1, 2 and 3
// (scale 4 on the right), with its number and name. ZOOM (default 1)
// enlarges the picture for looking at single pixels. --on-fill puts every
// symbol on a green hatched location, as a tile would show it.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/screen_image.h"
#include "dos/heap.h"
#include "graph/graph.h"
#include "machine/machine.h"
#include "mapdata/libraries.h"
#include "render/paint.h"
#include "render/render_parts.h"

using namespace kv::graph;

namespace {

// A location square behind a symbol, filled as a tile with a green hatch.
void location(int cx, int cy, int d) {
    const int h = (9 * d) / 2 + 2;
    SetFillStyle(HatchFill, Green);
    SetColor(DarkGray);
    const PointType corners[4] = {{int16_t(cx - h), int16_t(cy - h)},
                                  {int16_t(cx + h), int16_t(cy - h)},
                                  {int16_t(cx + h), int16_t(cy + h)},
                                  {int16_t(cx - h), int16_t(cy + h)}};
    FillPoly(4, corners);
}

kv::Image zoom(const kv::Image& in, int k) {
    kv::Image out;
    out.width = in.width * k;
    out.height = in.height * k;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                in.pixels[static_cast<size_t>(y / k) * in.width + x / k];
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: symbol_sheet OUT.png [ZOOM] [--on-fill]\n");
        return 2;
    }
    int k = 1;
    bool onFill = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--on-fill") == 0)
            onFill = true;
        else
            k = std::max(1, std::atoi(argv[i]));
    }

    const kv::RenderParts program;  // the symbol table and the view the drawing reads
    kv::installMachine(kv::makeBareMachine());
    kv::dos::heap().reset(600000);
    resetGraph();
    setDetectedAdapter(Adapter::VGA);
    int16_t driver = VGA, mode = VGAHi;
    InitGraph(driver, mode, "");
    if (GraphResult() != grOk) {
        std::fprintf(stderr, "%s\n", GraphErrorMsg(driver).c_str());
        return 1;
    }
    kv::installBuiltInSymbols();
    kv::setBuiltInForegroundNames();

    constexpr int kCellW = 80, kCellH = 96;
    SetTextStyle(SmallFont, HorizDir, 3);
    SetTextJustify(CenterText, TopText);
    for (int n = 1; n <= kv::kBuiltInSymbols; ++n) {
        const int col = (n - 1) % 8, row = (n - 1) / 8;
        const int x0 = col * kCellW, y0 = row * kCellH;
        SetColor(DarkGray);
        Rectangle(x0, y0, x0 + kCellW - 1, y0 + kCellH - 1);
        struct At {
            int x, y, d;
        };
        const At places[] = {{x0 + 25, y0 + 27, 5}, {x0 + 60, y0 + 27, 4}, {x0 + 10, y0 + 62, 1},
                             {x0 + 26, y0 + 62, 2}, {x0 + 52, y0 + 62, 3}};
        for (const At& a : places) {
            if (onFill) location(a.x, a.y, a.d);
            kv::drawSymbol(static_cast<int16_t>(n), static_cast<int16_t>(a.x), static_cast<int16_t>(a.y),
                           static_cast<int16_t>(a.d), true);
        }
        SetColor(LightCyan);
        OutTextXY(x0 + kCellW / 2, y0 + kCellH - 18,
                  std::to_string(n) + " " + kv::foregroundNames()[static_cast<size_t>(n)].str());
    }

    const kv::Image shot = kv::screenImage(kv::machine().video);
    return kv::writePng(k > 1 ? zoom(shot, k) : shot, argv[1]) ? 0 : 1;
}
