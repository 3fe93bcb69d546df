// --export-tmx in process on the largest map the program holds: 32,767
// locations (151 x 217 hexagons in columns) with every layer filled (tiles of
// patterned fills and symbols, placed symbols, modifiers, roads, rivers,
// borders, a note and a link on every location), from the loaded map to the
// three files' bytes. Set against the whole-map PNG export of the same map
// at the same magnification (the picture drawn and encoded).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/map_picture.h"
#include "common/png_writer.h"
#include "kvmake/mapset_writer.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "tmx/map_export.h"
#include "tool_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 151, kHeight = 217;

std::string largestMap() {
    std::ostringstream d;
    d << "map BIG " << kWidth << " " << kHeight << "\ngrid 3\n";
    d << "tile 1 name=\"Sea\" fill=1 fillcolour=1\n"
         "tile 2 name=\"Meadow\" fill=14 fillcolour=2\n"
         "tile 3 name=\"Wood\" fill=1 fillcolour=2 symbol=3 fgcolour=16\n"
         "tile 4 name=\"Hills\" fill=16 fillcolour=6 symbol=7 fgcolour=14\n";
    d << "linkname";
    for (int k = 1; k <= 200; ++k) d << " L" << k;
    d << "\narea 1 1 " << kWidth << " " << kHeight
      << " tile=1 fg=2 mod=4 road=0x09 river=0x12 border=0x03 note=\"#Place\" linkref=7\n";
    for (int band = 0; band < kHeight; band += 6)
        d << "area 1 " << band + 1 << " " << kWidth << " " << std::min(kHeight, band + 3) << " tile=" << 2 + band % 3
          << "\n";
    const kv::mapset::BuildResult r = kv::mapset::buildMapSet(d.str());
    if (!r.ok()) throw std::runtime_error(r.error);
    const fs::path folder = fs::temp_directory_path() / "kv_tmx_bench";
    fs::create_directories(folder);
    for (const kv::mapset::OutputFile& f : r.files) std::ofstream(folder / f.name, std::ios::binary) << f.bytes;
    return (folder / "BIG.kom").string();
}

void loadOnce() {
    static bool loaded = false;
    if (loaded) return;
    const std::string file = largestMap();
    kv::bench::startToolProgram(
        {"--memory", "4000000", "--export-tmx", file, "--out", "unused", "/NOTES=1000", "/LINKS=255"});
    kv::bench::loadToolMap(file);
    if (kv::map().width * kv::map().height != kWidth * kHeight) throw std::runtime_error("the map did not load whole");
    loaded = true;
}

void ExportTmx(benchmark::State& state) {
    loadOnce();
    kv::ViewState v = kv::view();
    v.magnificationX = v.magnificationY = static_cast<int16_t>(state.range(0));
    const auto noBigNotes = [](uint16_t) { return std::array<std::string, 6>{}; };
    for (auto _ : state) {
        kv::tmx::TmxFiles files;
        std::string error;
        if (!kv::tmx::exportTmx(kv::map(), v, "BIG", noBigNotes, &files, &error)) state.SkipWithError(error.c_str());
        size_t bytes = 0;
        for (const std::string& piece : files.tmxPieces) bytes += piece.size();
        benchmark::DoNotOptimize(files.tmxPieces.data());
        state.counters["tmx_bytes"] = static_cast<double>(bytes);
    }
    state.SetLabel("vs ExportPng/mag:" + std::to_string(state.range(0)));
}
BENCHMARK(ExportTmx)->ArgName("mag")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Reference: the whole map's picture, drawn and encoded as --export writes it.
void ExportPng(benchmark::State& state) {
    loadOnce();
    const int mag = static_cast<int>(state.range(0));
    for (auto _ : state) {
        kv::IndexedImage picture;
        std::string error;
        if (!kv::tools::drawWholeMap(mag, &picture, &error)) state.SkipWithError(error.c_str());
        std::FILE* sink = std::fopen("/dev/null", "wb");
        kv::writePng(picture, sink, &error);
        std::fclose(sink);
    }
}
BENCHMARK(ExportPng)->ArgName("mag")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
