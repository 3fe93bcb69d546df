// A button definition and its rectangle: the first line holds x1 y1 x2 y2,
// the rest is the definition. DefineButton and DrawButton must neither crash
// nor draw outside the screen's memory, whatever the words say.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graph/graph.h"
#include "gui/buttons.h"
#include "gui/graphics_startup.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mouse/mouse.h"
#include "reader_fixture.h"

namespace {

// The static's initialiser runs on the first call alone, so all inputs share one start-up and draw
// on the same screen.
void openScreenOnce() {
    static const bool opened = [] {
        kv::fuzz::readerDrive();
        kv::graph::resetGraph();
        kv::graph::setDetectedAdapter(kv::graph::Adapter::VGA);
        kv::RegisterBuiltInGraphics();
        kv::RegisterBuiltInFonts();
        kv::mouse::resetMouseModule();
        kv::releasePointerImages();
        int16_t driver = kv::graph::VGA, mode = kv::graph::VGAHi;
        kv::graph::InitGraph(driver, mode, "");
        if (kv::graph::GraphResult() != kv::graph::grOk) std::abort();
        kv::TopColour() = static_cast<uint8_t>(kv::graph::GetMaxColor());
        kv::machine().mouse.installed = false;
        kv::resetPointer();
        return true;
    }();
    (void)opened;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    openScreenOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Without a newline the whole input is the first line and the definition is empty.
    const size_t eol = text.find('\n');
    const std::string head = text.substr(0, eol);
    const std::string definition = eol == std::string::npos ? std::string() : text.substr(eol + 1);
    // Numbers that sscanf does not reach keep these values: "5 7" gives the rectangle 5, 7, 100,
    // 40.
    int x1 = 10, y1 = 10, x2 = 100, y2 = 40;
    std::sscanf(head.c_str(), "%d %d %d %d", &x1, &y1, &x2, &y2);
    // The screen outlives each input, so the viewport, text style and error code are put back
    // before the next definition.
    kv::graph::SetViewPort(0, 0, kv::graph::GetMaxX(), kv::graph::GetMaxY(), true);
    kv::graph::SetTextStyle(kv::graph::DefaultFont, kv::graph::HorizDir, 1);
    kv::ButtonError() = 0;
    // The casts keep the low 16 bits, so 70000 arrives as 4464, and corners may be negative or
    // reversed.
    kv::DefineButton(1, static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                     static_cast<int16_t>(y2), definition);
    kv::DrawButton(1);
    kv::RemoveButton(1);
    // An error code from 1 to 9 is an accepted outcome; anything outside 0 to 9 traps.
    if (kv::ButtonError() < 0 || kv::ButtonError() > 9) __builtin_trap();
    return 0;
}
