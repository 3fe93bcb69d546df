// --export in process: the whole picture of a map of 32,761 locations (181 x
// 181 hexagons with tiles, symbols, roads, rivers and notes), from the loaded
// map to the finished image, at magnifications 1, 2 and 5 (the last is drawn
// in pieces, 9,091 x 6,370 pixels). Each is set against one full-screen redraw of the same map in
// the viewer's 640 x 480 mode at the same magnification; both report their
// cost per location drawn ("per_location").
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/map_picture.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "kvmake/mapset_writer.h"
#include "mapdata/map_data.h"
#include "render/redraw.h"
#include "render/view_state.h"
#include "tool_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 181;

std::string bigMap() {
    std::ostringstream d;
    d << "map BIG " << kSide << " " << kSide << "\ngrid 2\n";
    d << "tile 1 name=\"Sea\" fill=1 fillcolour=1\n"
         "tile 2 name=\"Meadow\" fill=38 fillcolour=2\n"
         "tile 3 name=\"Wood\" fill=1 fillcolour=2 symbol=41 fgcolour=16\n"
         "tile 4 name=\"Hills\" fill=38 fillcolour=6 symbol=7 fgcolour=14\n";
    d << "area 1 1 " << kSide << " " << kSide << " tile=1\n";
    for (int band = 0; band < kSide; band += 6)
        d << "area 1 " << band + 1 << " " << kSide << " " << std::min(kSide, band + 3) << " tile=" << 2 + band % 3
          << " road=0x11 river=0x24\n";
    for (int i = 0; i < 900; ++i)
        d << "cell " << 1 + (i * 37) % kSide << " " << 1 + (i * 11) % kSide << " note=\""
          << "#*@+"[i % 4] << "Place " << i << "\"\n";
    const kv::mapset::BuildResult r = kv::mapset::buildMapSet(d.str());
    if (!r.ok()) throw std::runtime_error(r.error);
    const fs::path folder = fs::temp_directory_path() / "kv_export_bench";
    fs::create_directories(folder);
    for (const kv::mapset::OutputFile& f : r.files) std::ofstream(folder / f.name, std::ios::binary) << f.bytes;
    return (folder / "BIG.kom").string();
}

// The program started as korview --export starts it, with the big map loaded.
void loadOnce() {
    static bool loaded = false;
    if (loaded) return;
    const std::string file = bigMap();
    kv::bench::startToolProgram({"--export", file, "--out", "unused.png"});
    kv::bench::loadToolMap(file);
    kv::view().notesOn = true;
    loaded = true;
}

void perLocation(benchmark::State& state, double locations) {
    state.counters["locations"] = locations;
    state.counters["per_location"] =
        benchmark::Counter(locations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ExportWholeMap(benchmark::State& state) {
    loadOnce();
    const int mag = static_cast<int>(state.range(0));
    kv::IndexedImage picture;
    std::string error;
    for (auto _ : state) {
        if (!kv::tools::drawWholeMap(mag, &picture, &error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    perLocation(state, double{kSide} * kSide);
    state.SetLabel("vs RedrawScreen/mag:" + std::to_string(mag));
}
BENCHMARK(ExportWholeMap)->ArgName("mag")->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

// Reference: one redraw of the screen the viewer shows, origin 1,1.
void RedrawScreen(benchmark::State& state) {
    loadOnce();
    const kv::ViewState saved = kv::view();
    kv::graph::SetGraphMode(kv::GraphMode());
    kv::view().originColumn = kv::view().originRow = 1;
    kv::view().magnificationX = kv::view().magnificationY = static_cast<int16_t>(state.range(0));
    for (auto _ : state) kv::redrawMap();
    perLocation(state, static_cast<double>(kv::view().visibleColumns) * kv::view().visibleRows);
    kv::graph::RestoreCrtMode();
    kv::view() = saved;
}
BENCHMARK(RedrawScreen)->ArgName("mag")->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
