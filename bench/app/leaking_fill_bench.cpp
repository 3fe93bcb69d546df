// Maps whose every location has a symbol with a flood fill that finds no
// border: each fill runs out over the whole map area. The largest map
// (217 x 151 hexagons, three tiles, roads and rivers) exported whole (drawn
// and written as a PNG) and redrawn on the viewer's 640 x 480 screen, each
// set against the same map whose symbol has the same lines and no fill.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/map_picture.h"
#include "common/png_writer.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "kvmake/mapset_writer.h"
#include "mapdata/map_data.h"
#include "render/redraw.h"
#include "render/view_state.h"
#include "tool_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 217, kHeight = 151;

// The map NAME with the symbol library NAME: a line, a circle and, when
// `leaks`, a fill from above the centre up to a colour drawn nowhere.
std::string description(const std::string& name, bool leaks) {
    std::ostringstream d;
    d << "symbols " << name << "\nsymbol 1\nline 20 27 34 27 colour=4\ncircle 27 27 10 colour=14\n";
    if (leaks) d << "flood 27 20 9 colour=12\n";
    d << "map " << name << " " << kWidth << " " << kHeight << "\ngrid 2\nfglib " << name << "\n";
    d << "tile 1 name=\"Sea\" fill=1 fillcolour=1 symbol=1 fgcolour=16\n"
         "tile 2 name=\"Meadow\" fill=9 fillcolour=2 symbol=1 fgcolour=16\n"
         "tile 3 name=\"Hills\" fill=1 fillcolour=6 symbol=1 fgcolour=16\n";
    for (int y = 1; y <= kHeight; ++y)
        for (int x = 1; x <= kWidth; ++x)
            d << "cell " << x << " " << y << " tile=" << 1 + (x * 7 + y * 13 + x * y) % 3
              << " road=" << ((x + y) % 5 == 0 ? 0x11 : 0) << " river=" << ((x * y) % 7 == 0 ? 0x24 : 0) << "\n";
    return d.str();
}

fs::path folder() { return fs::temp_directory_path() / "kv_leaking_fill_bench"; }

void writeMaps() {
    fs::create_directories(folder());
    for (const auto& [name, leaks] : {std::pair{"LEAKY", true}, std::pair{"SEALED", false}}) {
        const kv::mapset::BuildResult r = kv::mapset::buildMapSet(description(name, leaks));
        if (!r.ok()) throw std::runtime_error(r.error);
        for (const kv::mapset::OutputFile& f : r.files) std::ofstream(folder() / f.name, std::ios::binary) << f.bytes;
    }
}

// The program started as korview --export starts it, with map NAME loaded.
void load(const std::string& name) {
    static bool started = false;
    if (!started) {
        writeMaps();
        const std::string first = (folder() / "LEAKY.kom").string();
        kv::bench::startToolProgram({"--export", first, "--out", "unused.png"});
        started = true;
    }
    kv::bench::loadToolMap((folder() / (name + ".kom")).string());
}

// The rows written as a PNG into nothing.
class PngSink : public kv::tools::PictureSink {
public:
    explicit PngSink(std::FILE* f) : png_(f) {}
    bool start(int width, int height, const kv::Palette& palette, int colours) override {
        return png_.begin(width, height, palette, colours);
    }
    bool rows(const uint8_t* first, int count, ptrdiff_t stride) override {
        return png_.writeRows(first, count, stride);
    }
    bool finish() { return png_.finish(); }

private:
    kv::PngWriter png_;
};

void exportMap(benchmark::State& state, const std::string& name, const std::string& reference) {
    load(name);
    const int mag = static_cast<int>(state.range(0));
    std::FILE* nowhere = std::fopen("/dev/null", "wb");
    std::string error;
    for (auto _ : state) {
        PngSink sink(nowhere);
        if (!kv::tools::drawWholeMap(mag, sink, &error) || !sink.finish()) state.SkipWithError("export failed");
    }
    std::fclose(nowhere);
    if (!reference.empty()) state.SetLabel("vs " + reference + "/mag:" + std::to_string(mag));
}

void ExportLeakingFill(benchmark::State& state) { exportMap(state, "LEAKY", "ExportSealedFill"); }
void ExportSealedFill(benchmark::State& state) { exportMap(state, "SEALED", ""); }
BENCHMARK(ExportLeakingFill)->ArgName("mag")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportSealedFill)->ArgName("mag")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One redraw of the screen the viewer shows, origin 1,1.
void redraw(benchmark::State& state, const std::string& name, const std::string& reference) {
    load(name);
    const kv::ViewState saved = kv::view();
    kv::graph::SetGraphMode(kv::GraphMode());
    kv::view().originColumn = kv::view().originRow = 1;
    kv::view().magnificationX = kv::view().magnificationY = static_cast<int16_t>(state.range(0));
    for (auto _ : state) kv::redrawMap();
    kv::graph::RestoreCrtMode();
    kv::view() = saved;
    if (!reference.empty()) state.SetLabel("vs " + reference + "/mag:" + std::to_string(state.range(0)));
}

void RedrawLeakingFill(benchmark::State& state) { redraw(state, "LEAKY", "RedrawSealedFill"); }
void RedrawSealedFill(benchmark::State& state) { redraw(state, "SEALED", ""); }
BENCHMARK(RedrawLeakingFill)->ArgName("mag")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(RedrawSealedFill)->ArgName("mag")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
