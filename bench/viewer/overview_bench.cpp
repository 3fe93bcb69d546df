// The overview of the largest map (217 x 151 = 32767 locations, every one
// with a tile): the sketch outlines each location, so it is the one screen
// whose drawing grows with the map. Esc is in the buffer before each run,
// so the command draws, polls once and leaves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_program.h"
#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/view_state.h"
#include "viewer/navigation.h"

namespace {

namespace g = kv::graph;

constexpr uint16_t kWidth = 217, kHeight = 151;
constexpr kv::BiosKey kEsc = kv::biosKey(0x01, 27);

struct LargestMap {
    std::vector<uint8_t> tile = std::vector<uint8_t>(size_t{kWidth} * kHeight + 1, 3);
    LargestMap() {
        kv::map().width = kWidth;
        kv::map().height = kHeight;
        kv::map().tile = tile.data();
    }
    ~LargestMap() { kv::map() = kv::MapData{}; }
};

void openVga() {
    kv::bench::startFreshProgram();
    kv::installMachine(kv::makeBareMachine());
    kv::machine().mouse.installed = false;
    kv::dos::heap().reset(400000);
    g::resetGraph();
    g::setDetectedAdapter(g::Adapter::VGA);
    kv::GraphDriver() = g::VGA;
    kv::GraphMode() = g::VGAHi;
    g::InitGraph(kv::GraphDriver(), kv::GraphMode(), "");
    kv::releasePointerImages();
    kv::view().buttonHeight = 30;
}

// Pixels of the screen that are not black.
int64_t litPixels() {
    int64_t n = 0;
    for (int y = 0; y <= g::GetMaxY(); ++y)
        for (int x = 0; x <= g::GetMaxX(); ++x) n += g::GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) != 0;
    return n;
}

void OverviewOfLargestMap(benchmark::State& state) {
    openVga();
    LargestMap largest;
    kv::view().magnificationX = kv::view().magnificationY = 1;
    kv::view().originColumn = kv::view().originRow = 1;
    kv::layOutView();
    for (auto _ : state) {
        kv::machine().pushKey(kEsc);
        kv::overviewZoom();
        benchmark::DoNotOptimize(kv::machine().video.frame.data());
    }
    state.counters["pixels"] = static_cast<double>(litPixels());
    state.SetLabel("vs PutPixelSameCount");
}
BENCHMARK(OverviewOfLargestMap)->Unit(benchmark::kMillisecond);

// Reference: as many single pixels put with PutPixel as the overview lights
// (measured from one overview drawn first), spread over the same area.
void PutPixelSameCount(benchmark::State& state) {
    openVga();
    int64_t pixels = 0;
    {
        LargestMap largest;
        kv::layOutView();
        kv::machine().pushKey(kEsc);
        kv::overviewZoom();
        pixels = litPixels();
    }
    const int width = 524;
    for (auto _ : state) {
        for (int64_t i = 0; i < pixels; ++i)
            g::PutPixel(static_cast<int16_t>(i % width), static_cast<int16_t>(i / width % 460), 7);
        benchmark::DoNotOptimize(kv::machine().video.frame.data());
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(PutPixelSameCount)->Unit(benchmark::kMillisecond);

}  // namespace
