// Draws a panel of sample buttons in each graphics mode and writes them as
// PNG files, for looking at what the toolkit draws:
//   button_gallery OUTDIR
#include <cstdio>
#include <string>

#include "common/screen_image.h"
#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/buttons.h"
#include "gui/gui_parts.h"
#include "gui/graphics_startup.h"
#include "input/pointer.h"
#include "machine/machine.h"

namespace {

namespace g = kv::graph;

// A column of raised buttons the height the viewer uses on the screen,
// with labels, arrows, a disabled one, a flat box and a filled one.
void drawSamples(int16_t h) {
    g::SetFillStyle(g::SolidFill, 1);
    g::Bar(0, 0, g::GetMaxX(), g::GetMaxY());
    const int16_t w = 90;
    int16_t y = 4;
    int16_t i = 1;
    const auto next = [&]() {
        y = static_cast<int16_t>(y + h + 2);
        ++i;
    };
    kv::DefineRaisedButton(i, 4, y, 4 + w, y + h, "");
    kv::AddLabel(i, 10, 2, 0, 0, "Load_File");
    next();
    for (int16_t type = 1; type <= 8; ++type) {
        const int16_t x = static_cast<int16_t>(4 + (type - 1) % 4 * (h + 2));
        kv::DefineRaisedButton(i, x, y, x + h, y + h, "");
        kv::AddArrow(i, type, static_cast<int16_t>(h / 4), 0);
        ++i;
        if (type == 4) y = static_cast<int16_t>(y + h + 2);
    }
    y = static_cast<int16_t>(y + h + 2);
    const int16_t disabled = i;
    kv::DefineRaisedButton(i, 4, y, 4 + w, y + h, "");
    kv::AddLabel(i, 10, 2, 0, 0, "Disabled");
    next();
    kv::DefineButton(i, 4, y, 4 + w, y + h, "B 99");
    kv::AddLabel(i, 3, 1, 0, 99, "Flat_box");
    next();
    kv::DefineButton(i, 4, y, 4 + w, y + h, "F 9 14 0 C 20 10 6 12 L 40 2 80 10 10 R 50 4 70 9 2");
    next();
    kv::DrawAllButtons();
    kv::DisableButton(disabled);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    struct Case {
        g::Adapter adapter;
        int16_t driver, mode, buttonHeight;
        const char* name;
    };
    const Case cases[] = {{g::Adapter::CGA, g::CGA, g::CGAHi, 12, "cga"},
                          {g::Adapter::EGA, g::EGA, g::EGAHi, 20, "ega"},
                          {g::Adapter::VGA, g::VGA, g::VGAHi, 30, "vga"},
                          {g::Adapter::IBM8514, g::IBM8514, g::IBM8514HI, 40, "ibm8514"}};
    int status = 0;
    for (const Case& c : cases) {
        // Each picture as the program would draw it just started.
        const kv::GuiParts program;
        kv::installMachine(kv::makeBareMachine());
        kv::dos::heap().reset(600000);
        g::resetGraph();
        g::setDetectedAdapter(c.adapter);
        kv::RegisterBuiltInGraphics();
        kv::RegisterBuiltInFonts();
        kv::releasePointerImages();
        int16_t driver = c.driver, mode = c.mode;
        g::InitGraph(driver, mode, "");
        if (g::GraphResult() != g::grOk) {
            std::fprintf(stderr, "%s: %s\n", c.name, g::GraphErrorMsg(driver).c_str());
            status = 1;
            continue;
        }
        kv::TopColour() = static_cast<uint8_t>(g::GetMaxColor());
        kv::BevelWidth() = c.buttonHeight > 20 ? 6 : 3;
        kv::PointerShownFlag() = 0;  // no pointer in the pictures
        drawSamples(c.buttonHeight);
        if (!kv::writePng(kv::screenImage(kv::machine().video), dir + "/buttons_" + c.name + ".png")) status = 1;
        g::CloseGraph();
    }
    return status;
}
