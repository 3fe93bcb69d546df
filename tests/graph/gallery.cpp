// Draws one test picture in each of the four graphics modes and writes them
// as PNG files, for looking at what the library draws:
//   graph_gallery OUTDIR
#include <cstdio>
#include <string>
#include <vector>

#include "common/screen_image.h"
#include "dos/heap.h"
#include "graph/graph.h"
#include "machine/machine.h"
#include "test_picture.h"

using namespace kv::graph;

namespace {

// A part of the picture enlarged, for looking at single pixels.
kv::Image zoom(const kv::Image& in, int x0, int y0, int w, int h, int k) {
    kv::Image out;
    out.width = w * k;
    out.height = h * k;
    // The zero fill is what remains wherever the enlarged part reaches past the right or bottom
    // edge of the picture.
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Integer division gives each source pixel a k x k block: with x0 = 10 and k = 4,
            // output columns 0 to 3 read column 10 and columns 4 to 7 read column 11.
            const int sx = x0 + x / k, sy = y0 + y / k;
            if (sx < in.width && sy < in.height)
                out.pixels[static_cast<size_t>(y) * out.width + x] = in.pixels[static_cast<size_t>(sy) * in.width + sx];
        }
    return out;
}

}  // namespace

// After OUTDIR may come x y w h and a magnification, 4 by default, which add an enlarged part of
// each picture.
int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    struct Case {
        Adapter adapter;
        int16_t driver, mode;
        const char* name;
    };
    const Case cases[] = {{Adapter::CGA, CGA, CGAHi, "cga"},
                          {Adapter::EGA, EGA, EGAHi, "ega"},
                          {Adapter::VGA, VGA, VGAHi, "vga"},
                          {Adapter::IBM8514, IBM8514, IBM8514HI, "ibm8514"}};
    int status = 0;
    for (const Case& c : cases) {
        // Every mode gets a new machine, heap and library state. The heap must be ready before
        // InitGraph, which takes its buffers from it.
        kv::installMachine(kv::makeBareMachine());
        kv::dos::heap().reset(600000);
        resetGraph();
        setDetectedAdapter(c.adapter);
        int16_t driver = c.driver, mode = c.mode;
        InitGraph(driver, mode, "");
        // Reading GraphResult clears the code, so the message is looked up through driver, where a
        // failed InitGraph leaves the error.
        if (GraphResult() != grOk) {
            std::fprintf(stderr, "%s: %s\n", c.name, GraphErrorMsg(driver).c_str());
            status = 1;
            continue;
        }
        drawTestPicture();
        const std::string path = dir + "/graph_" + c.name + ".png";
        // The picture must be taken before CloseGraph, which leaves graphics mode.
        const kv::Image shot = kv::screenImage(kv::machine().video);
        if (!kv::writePng(shot, path)) status = 1;
        if (argc > 5) {
            const kv::Image part = zoom(shot, std::stoi(argv[2]), std::stoi(argv[3]), std::stoi(argv[4]),
                                        std::stoi(argv[5]), argc > 6 ? std::stoi(argv[6]) : 4);
            kv::writePng(part, dir + "/graph_" + c.name + "_zoom.png");
        }
        CloseGraph();
    }
    return status;
}
