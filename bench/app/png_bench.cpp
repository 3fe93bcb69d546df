// Writing the program's pictures as PNG files: the six demo maps drawn as
// --export draws them, at the magnification the viewer opens them at and
// at 5, plus the viewer's screen of each. WritePng/... writes all of them
// with one choice of filter, zlib level and strategy, and colour numbers
// packed at 4 bits or a byte each; "bytes" is what the files come to. The
// program's own choice (defaultPngSettings) is set against the pictures
// turned into colours and written by libpng as RGB.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/map_picture.h"
#include "common/png_writer.h"
#include "common/screen_image.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "machine/machine.h"
#include "render/redraw.h"
#include "render/view_state.h"
#include "tool_program.h"

namespace {

const std::vector<kv::IndexedImage>& pictures() {
    static std::vector<kv::IndexedImage> all;
    if (!all.empty()) return all;
    const std::string demo = KV_DEMO;
    const std::string first = demo + "/VALE.kom";
    kv::bench::startToolProgram({"--drive", "C=" + demo, "--export", first, "--out", "unused.png"});
    std::string error;
    for (const char* name : {"MERROW", "VALE", "FELLS", "DELTA", "CAPES", "KESTREL"}) {
        kv::bench::loadToolMap(demo + "/" + name + ".kom");
        for (int mag : {kv::tools::fittedMagnification(), 5}) {
            kv::IndexedImage picture;
            if (!kv::tools::drawWholeMap(mag, &picture, &error)) throw std::runtime_error(error);
            all.push_back(std::move(picture));
        }
        kv::graph::SetGraphMode(kv::GraphMode());
        kv::redrawMap();
        all.push_back(kv::screenColours(kv::machine().video));
        kv::graph::RestoreCrtMode();
    }
    return all;
}

// Writes every picture into memory with `write`; the bytes written.
template <class Write>
size_t writeAll(Write write) {
    size_t bytes = 0;
    for (const kv::IndexedImage& p : pictures()) {
        char* data = nullptr;
        size_t size = 0;
        std::FILE* f = open_memstream(&data, &size);
        if (f == nullptr || !write(p, f)) throw std::runtime_error("cannot write");
        std::fclose(f);
        bytes += size;
        std::free(data);
    }
    return bytes;
}

void pictureCounters(benchmark::State& state, size_t bytes) {
    size_t pixels = 0;
    for (const kv::IndexedImage& p : pictures()) pixels += p.pixels.size();
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["pixels"] = static_cast<double>(pixels);
}

constexpr kv::PngFilter kFilters[] = {kv::PngFilter::None, kv::PngFilter::Sub, kv::PngFilter::Up,
                                      kv::PngFilter::Paeth, kv::PngFilter::Adaptive};
constexpr const char* kFilterNames[] = {"none", "sub", "up", "paeth", "adaptive"};
constexpr int kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE};
constexpr const char* kStrategyNames[] = {"default", "filtered", "rle"};

void WritePng(benchmark::State& state) {
    const kv::PngSettings s{static_cast<int>(state.range(1)), kStrategies[state.range(2)], kFilters[state.range(0)],
                            state.range(3) != 0};
    size_t bytes = 0;
    for (auto _ : state)
        bytes = writeAll([&](const kv::IndexedImage& p, std::FILE* f) { return kv::writePng(p, f, nullptr, s); });
    pictureCounters(state, bytes);
    const kv::PngSettings d = kv::defaultPngSettings();
    const bool own = s.level == d.level && s.strategy == d.strategy && s.filter == d.filter && s.packed == d.packed;
    state.SetLabel(own ? "vs WriteRgbPng"
                       : std::string(kFilterNames[state.range(0)]) + ", " + kStrategyNames[state.range(2)]);
}
BENCHMARK(WritePng)
    ->ArgNames({"filter", "level", "strategy", "packed"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 3, 6, 9}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Reference: the pictures as colours, written by libpng in RGB.
void WriteRgbPng(benchmark::State& state) {
    size_t bytes = 0;
    std::vector<uint8_t> rgb;
    for (auto _ : state)
        bytes = writeAll([&](const kv::IndexedImage& p, std::FILE* f) {
            rgb.resize(p.pixels.size() * 3);
            for (size_t i = 0; i < p.pixels.size(); ++i) {
                const uint32_t c = p.palette[p.pixels[i]];
                rgb[i * 3] = static_cast<uint8_t>(c >> 16);
                rgb[i * 3 + 1] = static_cast<uint8_t>(c >> 8);
                rgb[i * 3 + 2] = static_cast<uint8_t>(c);
            }
            png_image png{};
            png.version = PNG_IMAGE_VERSION;
            png.width = static_cast<png_uint_32>(p.width);
            png.height = static_cast<png_uint_32>(p.height);
            png.format = PNG_FORMAT_RGB;
            const int ok = png_image_write_to_stdio(&png, f, 0, rgb.data(), p.width * 3, nullptr);
            png_image_free(&png);
            return ok != 0;
        });
    pictureCounters(state, bytes);
}
BENCHMARK(WriteRgbPng)->Unit(benchmark::kMillisecond);

}  // namespace
