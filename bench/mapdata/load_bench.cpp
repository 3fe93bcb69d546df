// Loading the largest map the capacities allow, with every layer in use,
// 1000 notes and 255 links (the largest capacity), from an in-memory drive and from a host file.
// Target: under 2 ms a load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_program.h"
#include "crt/crt.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "dos/memory_drive.h"
#include "input/pointer.h"
#include "kvmake/mapset_writer.h"
#include "machine/machine.h"
#include "mapdata/big_notes.h"
#include "mapdata/key_file.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "mapdata/map_loader.h"
#include "viewer/open_map.h"
#include "render/view_state.h"
#include "shell/settings.h"

namespace {

// 217 x 151 = 32767 locations.
std::string bigMap() {
    std::string d = "map BIG 217 151\ngrid 2\n";
    // One area over the whole grid gives all 32,767 locations a non-zero value in each of these
    // layers before the notes and links go on top.
    d += "area 1 1 217 151 tile=3 fg=4 mod=5 road=0x21 river=0x12 border=0x0C\n";
    // The notes fill the rows from the top, one to a cell: i = 0 lands on 1,1 and i = 999 on
    // column 132 (999 % 217 + 1), row 5 (999 / 217 + 1). No cell comes up twice, so there are 1000
    // separate notes.
    for (int i = 0; i < 1000; ++i)
        d += "cell " + std::to_string(1 + i % 217) + " " + std::to_string(1 + i / 217) + " note=\"Note number " +
             std::to_string(i) + " of the big map, kept short\"\n";
    // The links start at row 100, clear of the notes in rows 1 to 5; the last, i = 254, falls on
    // column 38, row 101.
    for (int i = 0; i < 255; ++i)
        d += "cell " + std::to_string(1 + i % 217) + " " + std::to_string(100 + i / 217) + " link=MAP" +
             std::to_string(i) + "\n";
    d += "title \"Benchmark\"\n";
    const kv::mapset::BuildResult r = kv::mapset::buildMapSet(d);
    if (!r.ok()) throw std::runtime_error(r.error);
    return r.files[0].bytes;
}

void setUp() {
    kv::bench::startFreshProgram();
    kv::installMachine(kv::makeBareMachine());
    kv::crt::resetCrt();
    kv::dos::heap().reset(1'100'000);
    kv::dos::reset();
    kv::resetSettings();
    kv::clearLibraries();
    kv::giveBackMapBlocks();
    // The limits are set before resetMap() and match bigMap() exactly. A larger map there needs
    // larger limits here, and perhaps a larger heap above.
    kv::map().maxLocations = 32767;
    kv::map().maxNoteEntries = 1000;
    kv::map().maxLinkEntries = 255;
    if (!kv::resetMap()) throw std::runtime_error("no room for the map");
}

// Expects setUp() to have run and drive C to hold BIG.KOM. Nothing is reset between rounds, so
// from the second round on each load replaces a map already loaded.
void load(benchmark::State& state) {
    for (auto _ : state) {
        kv::loadMap("C:\\BIG.KOM");
        benchmark::DoNotOptimize(kv::map().noteRef[1]);
    }
    // Checked once after the timing, on what the last load left behind. The exact counts also
    // catch notes or links piling up from round to round.
    if (kv::map().mapName != "C:\\BIG" || kv::map().noteCount != 1000 || kv::map().linkCount != 255)
        state.SkipWithError("the map did not load");
    state.SetLabel("vs ReadFileIntoBuffer");
}

void BM_LoadMapFromMemoryDrive(benchmark::State& state) {
    setUp();
    auto drive = std::make_shared<kv::dos::MemoryDrive>();
    // The map is built and stored here, ahead of the timed loop, so only the loading is measured.
    drive->addFile("BIG.KOM", bigMap());
    kv::dos::mountDrive('C', drive);
    load(state);
}
BENCHMARK(BM_LoadMapFromMemoryDrive)->Name("LoadMapFromMemoryDrive")->Unit(benchmark::kMicrosecond);

void BM_LoadMapFromHostFile(benchmark::State& state) {
    setUp();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_mapdata_bench";
    std::filesystem::create_directories(dir);
    {
        const std::string bytes = bigMap();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the drive is mounted and read.
        std::ofstream(dir / "BIG.KOM", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string error;
    if (!kv::dos::mountHostDrive('C', dir.string(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    load(state);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadMapFromHostFile)->Name("LoadMapFromHostFile")->Unit(benchmark::kMicrosecond);

// Reference: the same file read whole from the host into a buffer, unparsed.
void BM_ReadFileIntoBuffer(benchmark::State& state) {
    // A folder of its own, since LoadMapFromHostFile deletes the one it uses.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_mapdata_bench_read";
    std::filesystem::create_directories(dir);
    const std::string bytes = bigMap();
    const std::filesystem::path file = dir / "BIG.KOM";
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::vector<char> buffer(bytes.size());
    for (auto _ : state) {
        // Opening and closing count towards the time; the buffer is allocated once, outside it.
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (f == nullptr) {
            state.SkipWithError("cannot open the file");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        std::fclose(f);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadFileIntoBuffer)->Name("ReadFileIntoBuffer")->Unit(benchmark::kMicrosecond);

}  // namespace
