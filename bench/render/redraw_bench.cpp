// A full redraw of the 640 x 480 view of a busy map: every location has a
// tile with a fill and a symbol, roads, a river and a note, and notes are
// shown. The "layer" variant has every feature: symbols of the location's
// own on the foreground and modifier layers, and borders. Targets: under
// 3 ms at magnification 1 (2009 locations on squares) and under 1 ms at
// magnification 4. Each is set against the same cells filled as plain
// rectangles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_program.h"
#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/redraw.h"
#include "render/view_state.h"

namespace {

constexpr uint16_t kWidth = 60, kHeight = 60;
constexpr int kNotes = 8;

struct BusyMap {
    std::vector<uint8_t> tile, foreground, modifier, roads, rivers, borders;
    std::vector<uint16_t> noteRef;
    std::vector<kv::PString<60>> notes;

    BusyMap() {
        const size_t cells = size_t{kWidth} * kHeight + 1;
        tile.assign(cells, 0);
        foreground.assign(cells, 0);
        modifier.assign(cells, 0);
        roads.assign(cells, 0);
        rivers.assign(cells, 0);
        borders.assign(cells, 0);
        noteRef.assign(cells, 0);
        notes.assign(kNotes + 1, {});
        const char* texts[kNotes] = {"#Town", "#Harbour", "@Keep", "*Capital", "#Ford", "+Abbey", "#Mill", "#Pass"};
        for (int i = 0; i < kNotes; ++i) notes[i + 1].set(texts[i]);

        // Twenty tiles over the twelve standard fills and the built-in user
        // patterns, each with one of the built-in symbols.
        for (uint8_t t = 1; t <= 20; ++t) {
            kv::TileDefinition& d = kv::map().tileKey[t];
            d.fillPattern = static_cast<uint8_t>(t <= 11 ? t : 12 + (t - 12));
            d.fillColour = static_cast<uint8_t>(1 + t % 15);
            d.foregroundSymbol = static_cast<uint8_t>(1 + (t * 7) % 40);
            d.foregroundColour = static_cast<uint8_t>(t % 3 == 0 ? 16 : t % 16);
        }
        for (int i = 1; i < static_cast<int>(cells); ++i) {
            tile[i] = static_cast<uint8_t>(1 + i % 20);
            roads[i] = static_cast<uint8_t>(0x11 << (i % 4));  // a through road
            rivers[i] = static_cast<uint8_t>(1u << (i % 8));
            noteRef[i] = static_cast<uint16_t>(1 + i % kNotes);
        }
        kv::map().width = kWidth;
        kv::map().height = kHeight;
        kv::map().tile = tile.data();
        kv::map().foreground = foreground.data();
        kv::map().modifier = modifier.data();
        kv::map().roads = roads.data();
        kv::map().rivers = rivers.data();
        kv::map().borders = borders.data();
        kv::map().noteRef = noteRef.data();
        kv::map().notes = notes.data();
        kv::map().noteCount = kNotes;
        kv::map().maxNoteEntries = kNotes;
        kv::map().mapName = "WORLD";
    }
    ~BusyMap() {
        kv::map() = kv::MapData{};
    }
};

void openVga() {
    kv::bench::startFreshProgram();
    kv::installMachine(kv::makeBareMachine());
    kv::dos::heap().reset(200000);
    kv::graph::resetGraph();
    kv::graph::setDetectedAdapter(kv::graph::Adapter::VGA);
    kv::GraphDriver() = kv::graph::VGA;
    kv::GraphMode() = kv::graph::VGAHi;
    kv::graph::InitGraph(kv::GraphDriver(), kv::GraphMode(), "");
    kv::releasePointerImages();
    kv::clearLibraries();
    kv::installBuiltInSymbols();
    kv::view().buttonHeight = 30;
}

void RedrawBusyMap(benchmark::State& state) {
    openVga();
    BusyMap busy;
    kv::map().gridKind = static_cast<uint8_t>(state.range(1));
    kv::view().magnificationX = kv::view().magnificationY = static_cast<int16_t>(state.range(0));
    kv::view().originColumn = kv::view().originRow = 1;
    kv::view().notesOn = true;
    if (state.range(2) != 0)
        for (size_t i = 1; i < busy.foreground.size(); ++i) {
            busy.foreground[i] = static_cast<uint8_t>(1 + (i * 3) % 40);
            busy.modifier[i] = static_cast<uint8_t>(1 + (i * 5) % 40);
            busy.borders[i] = static_cast<uint8_t>(1u << (i % 4));
        }
    kv::redrawMap();  // as after the first redraw of a session: caches warm
    for (auto _ : state) {
        kv::redrawMap();
        benchmark::DoNotOptimize(kv::machine().video.frame.data());
    }
    state.counters["locations"] = kv::view().visibleColumns * kv::view().visibleRows;
    state.SetLabel("vs RedrawAsRectangles/mag:" + std::to_string(state.range(0)) +
                   "/kind:" + std::to_string(state.range(1)));
}
BENCHMARK(RedrawBusyMap)
    ->ArgNames({"mag", "kind", "layer"})
    ->Args({1, 1, 0})
    ->Args({1, 2, 0})
    ->Args({1, 1, 1})
    ->Args({1, 2, 1})
    ->Args({2, 1, 1})
    ->Args({2, 2, 1})
    ->Args({4, 1, 0})
    ->Args({4, 2, 0})
    ->Args({4, 1, 1})
    ->Args({4, 2, 1})
    ->Unit(benchmark::kMillisecond);

// Reference: the same view's locations, each filled as a plain solid
// rectangle over its bounding box, with nothing else drawn.
void RedrawAsRectangles(benchmark::State& state) {
    openVga();
    BusyMap busy;
    kv::map().gridKind = static_cast<uint8_t>(state.range(1));
    kv::view().magnificationX = kv::view().magnificationY = static_cast<int16_t>(state.range(0));
    kv::view().originColumn = kv::view().originRow = 1;
    kv::layOutView();
    kv::recordVisibleRange();
    struct Box {
        int16_t l, t, r, b;
    };
    std::vector<Box> boxes;
    for (int16_t i = 1; i <= kv::view().visibleColumns; ++i)
        for (int16_t j = 1; j <= kv::view().visibleRows; ++j) {
            const kv::LocationShape shape = kv::locationShape(i, j);
            boxes.push_back({shape.topLeft.x, shape.topLeft.y, shape.bottomRight.x, shape.bottomRight.y});
        }
    kv::graph::SetFillStyle(kv::graph::SolidFill, 2);
    for (auto _ : state) {
        for (const Box& b : boxes) kv::graph::Bar(b.l, b.t, b.r, b.b);
        benchmark::DoNotOptimize(kv::machine().video.frame.data());
    }
    state.counters["locations"] = static_cast<double>(boxes.size());
}
BENCHMARK(RedrawAsRectangles)
    ->ArgNames({"mag", "kind"})
    ->ArgsProduct({{1, 2, 4}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
