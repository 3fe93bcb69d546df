// A whole map view at magnification 1 on the 640 x 480 screen: every cell a
// small hexagon (or square) filled with a tile pattern and outlined, as the
// map redraw paints them. The target is well under a millisecond per view.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "graph/graph.h"
#include "machine/machine.h"

using namespace kv::graph;

namespace {

void openVga() {
    kv::installMachine(kv::makeBareMachine());
    kv::dos::heap().reset(100000);
    resetGraph();
    setDetectedAdapter(Adapter::VGA);
    int16_t driver = VGA, mode = VGAHi;
    InitGraph(driver, mode, "");
}

// Columns and rows of the map area (639 - 95 by 479 - 20) at magnification 1.
constexpr int kColumns = (639 - 95) / 11, kHexRows = (479 - 20) / 8, kSquareRows = (479 - 20) / 11;

int paintHexagons() {
    int cells = 0;
    for (int u = 0; u < kColumns; ++u)
        for (int v = 0; v < kHexRows; ++v) {
            const int x = 20 + 10 * u + (v % 2 ? 5 : 0), t = 10 + 7 * v;
            const PointType p[6] = {{int16_t(x + 5), int16_t(t)},      {int16_t(x + 10), int16_t(t + 3)},
                                    {int16_t(x + 10), int16_t(t + 7)}, {int16_t(x + 5), int16_t(t + 10)},
                                    {int16_t(x), int16_t(t + 7)},      {int16_t(x), int16_t(t + 3)}};
            SetFillStyle((u * 7 + v) % 12, (u + v) % 15 + 1);
            SetColor(15);
            FillPoly(6, p);
            ++cells;
        }
    return cells;
}

int paintSquares() {
    int cells = 0;
    for (int u = 0; u < kColumns; ++u)
        for (int v = 0; v < kSquareRows; ++v) {
            const int l = 20 + 10 * u, t = 10 + 10 * v;
            const PointType p[4] = {{int16_t(l), int16_t(t)}, {int16_t(l + 10), int16_t(t)},
                                    {int16_t(l + 10), int16_t(t + 10)}, {int16_t(l), int16_t(t + 10)}};
            SetFillStyle((u * 7 + v) % 12, (u + v) % 15 + 1);
            SetColor(15);
            FillPoly(4, p);
            ++cells;
        }
    return cells;
}

void BM_MapView(benchmark::State& state, int (*paint)(), const char* reference) {
    openVga();
    SetViewPort(0, 0, 639 - 95, 479 - 20, ClipOn);
    int cells = 0;
    for (auto _ : state) {
        ClearViewPort();
        cells = paint();
        benchmark::DoNotOptimize(kv::machine().video.frame.data());
    }
    state.counters["cells"] = cells;
    state.counters["ns_per_cell"] =
        benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    state.SetLabel(std::string("vs ") + reference);
}

// Reference: the same number of 10 x 10 cells filled with memset, row by
// row, into a framebuffer of the screen's size (one byte a pixel).
template <int Rows>
void BM_MemsetCells(benchmark::State& state) {
    std::vector<uint8_t> frame(640 * 480);
    for (auto _ : state) {
        std::memset(frame.data(), 0, frame.size());
        for (int u = 0; u < kColumns; ++u)
            for (int v = 0; v < Rows; ++v) {
                const int l = 20 + 10 * u, t = 10 + (Rows == kHexRows ? 7 : 10) * v;
                for (int y = t; y < t + 10; ++y)
                    std::memset(&frame[size_t(y) * 640 + size_t(l)], (u + v) % 15 + 1, 10);
            }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = kColumns * Rows;
}

BENCHMARK_CAPTURE(BM_MapView, hex, paintHexagons, "MemsetHexagonCells")
    ->Name("HexagonView640x480")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MapView, square, paintSquares, "MemsetSquareCells")
    ->Name("SquareView640x480")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemsetCells<kHexRows>)->Name("MemsetHexagonCells")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemsetCells<kSquareRows>)->Name("MemsetSquareCells")->Unit(benchmark::kMicrosecond);

}  // namespace
