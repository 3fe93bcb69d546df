// Any bytes as "kormap.scr": the splash must neither crash nor read outside
// its buffers, must give back every buffer it took, and must leave graphics.
#include <cstdlib>
#include <string>

#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "machine/machine.h"
#include "reader_fixture.h"
#include "shell/splash.h"

namespace {

void openGraphicsOnce() {
    static const bool opened = [] {
        kv::graph::resetGraph();
        kv::graph::setDetectedAdapter(kv::graph::Adapter::VGA);
        kv::RegisterBuiltInGraphics();
        kv::RegisterBuiltInFonts();
        kv::GraphDriver() = kv::graph::VGA;
        kv::GraphMode() = kv::graph::VGAHi;
        kv::graph::InitGraph(kv::GraphDriver(), kv::GraphMode(), "");
        if (kv::graph::GraphResult() != kv::graph::grOk) std::abort();
        kv::graph::RestoreCrtMode();
        return true;
    }();
    (void)opened;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv::dos::MemoryDrive& drive = kv::fuzz::readerDrive();
    openGraphicsOnce();
    drive.addFile("kormap.scr", std::string(reinterpret_cast<const char*>(data), size));
    const size_t blocks = kv::dos::heap().blocks();
    kv::showSplash();
    if (kv::dos::heap().blocks() != blocks || kv::machine().video.graphics()) __builtin_trap();
    return 0;
}
