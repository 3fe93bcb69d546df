// Laying out every location of a whole 640 x 480 view at magnification 1, as
// the redraw does once per pass and location before it draws. The layout has
// to stay a small fraction of the drawing: a few tens of nanoseconds a
// location, well under 0.2 ms for the whole view.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_program.h"
#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/view_state.h"

namespace {

void showWholeView(uint8_t kind) {
    kv::bench::startFreshProgram();
    kv::installMachine(kv::makeBareMachine());
    kv::dos::heap().reset(100000);
    kv::graph::resetGraph();
    kv::graph::setDetectedAdapter(kv::graph::Adapter::VGA);
    kv::GraphDriver() = kv::graph::VGA;
    kv::GraphMode() = kv::graph::VGAHi;
    kv::graph::InitGraph(kv::GraphDriver(), kv::GraphMode(), "");
    kv::map().width = kv::map().height = 200;
    kv::map().gridKind = kind;
    kv::view().magnificationX = kv::view().magnificationY = 1;
    kv::view().originColumn = kv::view().originRow = 1;
    kv::layOutView();
    kv::recordVisibleRange();
}

void LayOutWholeView(benchmark::State& state) {
    showWholeView(static_cast<uint8_t>(state.range(0)));
    const int16_t columns = kv::view().visibleColumns, rows = kv::view().visibleRows;
    for (auto _ : state) {
        int32_t sum = 0;
        for (int16_t i = 1; i <= columns; ++i)
            for (int16_t j = 1; j <= rows; ++j) {
                const kv::LocationShape shape = kv::locationShape(i, j);
                sum += shape.centre.x + shape.edgeMidpoints[1].y;
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * columns * rows);
    state.counters["locations"] = columns * rows;
    kv::map().width = kv::map().height = 0;
}
BENCHMARK(LayOutWholeView)->ArgName("kind")->DenseRange(1, 5);

}  // namespace
