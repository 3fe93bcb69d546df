// Any bytes as a map, and the same bytes as its key file and both
// libraries, drawn by the renderer onto a canvas of each adapter's screen
// at every magnification and grid kind: no sanitizer report, no write
// outside the canvas, no hang. The canvas is allocated afresh for every
// redraw at exactly its size, so the sanitizer's red zones on either side
// of it are guard bytes that any stray write lands in.
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "machine/machine.h"
#include "mapdata/key_file.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "mapdata/map_loader.h"
#include "reader_fixture.h"
#include "render/geometry.h"
#include "render/paint.h"
#include "render/redraw.h"
#include "render/view_state.h"

namespace {

namespace g = kv::graph;

constexpr g::Adapter kAdapters[] = {g::Adapter::VGA, g::Adapter::EGA, g::Adapter::CGA, g::Adapter::IBM8514};

void require(bool ok) {
    if (!ok) __builtin_trap();
}

// Opens graphics on `adapter` as the program's start-up detects it.
void openGraphics(g::Adapter adapter) {
    g::resetGraph();
    g::setDetectedAdapter(adapter);
    int16_t driver = g::Detect, mode = 0;
    g::InitGraph(driver, mode, "");
    require(g::GraphResult() == g::grOk);
    kv::GraphDriver() = driver;
    kv::GraphMode() = mode;
}

void drawOnCanvas(int16_t mag) {
    const int width = g::GetMaxX() + 1, height = g::GetMaxY() + 1;
    kv::ViewState& view = kv::view();
    view.magnificationX = view.magnificationY = mag;
    std::vector<uint8_t>().swap(kv::machine().video.frame);
    require(kv::redrawMap(kv::map(), view, kv::Surface::canvas(width, height), nullptr));
    require(kv::machine().video.frame.size() == static_cast<size_t>(width) * static_cast<size_t>(height));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    kv::dos::MemoryDrive& drive = kv::fuzz::readerDrive();
    for (const char* name : {"F.KOM", "F.KOK", "F.KOB", "F.KOF"}) drive.addFile(name, bytes);

    if (!kv::readMap(kv::map(), "F.KOM", true).loaded()) return 0;
    kv::loadKeyFile(kv::map(), "F");
    kv::loadFillLibrary(kv::map(), "F");
    kv::loadForegroundLibrary(kv::map(), "F");
    kv::fuzz::checkMapInvariants();

    // The last byte chooses the display switches, the one before it the
    // origin; the map reads neither unless its tail reaches them.
    const uint8_t flags = size > 0 ? data[size - 1] : 0;
    const uint8_t origin = size > 1 ? data[size - 2] : 0;
    kv::ViewState& view = kv::view();
    view.notesOn = flags & 1;
    view.bigNotesOn = flags & 2;
    view.labelsOn = flags & 4;
    view.alphaLabels = flags & 8;
    view.monoMode = flags & 16;
    view.fullSizeNotes = flags & 32;
    view.gridOn = flags & 64;
    view.noteTextSize = (flags & 128) ? 6 : 4;

    const uint8_t storedKind = kv::map().gridKind;
    // Each opening of graphics takes its buffers from the DOS heap, which the
    // library forgets rather than frees when it is reset.
    const kv::dos::Heap::Mark mark = kv::dos::heap().mark();
    for (const g::Adapter adapter : kAdapters) {
        openGraphics(adapter);
        for (const uint8_t kind : {storedKind, uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{4}, uint8_t{5}}) {
            kv::map().gridKind = kind;
            view.originColumn = static_cast<uint16_t>(origin & 0x0F);
            view.originRow = static_cast<uint16_t>(origin >> 4);
            for (int16_t mag = 1; mag <= 10; ++mag) drawOnCanvas(mag);
        }
    }
    kv::map().gridKind = storedKind;
    g::resetGraph();
    kv::dos::heap().release(mark);
    return 0;
}
