// Start-up to the main menu: in process (the program's start-up on a bare
// machine and an in-memory drive) and as a whole process (the real binary,
// headless, with a script that quits as soon as the menu is up), and --find
// over the demo world as a whole process. Each is measured against starting
// something that does nothing the same way.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_program.h"
#include "crt/crt.h"
#include "crt/menu.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "dos/memory_drive.h"
#include "graph/graph.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "shell/startup.h"

extern char** environ;

namespace {

namespace g = kv::graph;

// What every start begins with: a new machine, the modules at their
// start-up values and drive C: mounted.
void bareMachine() {
    kv::bench::startFreshProgram();
    kv::installMachine(kv::makeBareMachine());
    kv::crt::resetCrt();
    kv::crt::resetMenus();
    kv::giveBackMapBlocks();
    kv::releasePointerImages();
    g::resetGraph();
    g::setDetectedAdapter(g::Adapter::VGA);
    kv::dos::heap().reset(1'100'000);
    kv::dos::reset();
    kv::dos::mountDrive('C', std::make_shared<kv::dos::MemoryDrive>());
    kv::dos::setProgramName("C:\\KORVIEW.EXE");
    kv::dos::setCommandLine({});
}

void StartUpInProcess(benchmark::State& state) {
    for (auto _ : state) {
        bareMachine();
        try {
            kv::startUp();
        } catch (const kv::RunEnded&) {
            state.SkipWithError("start-up stopped the program");
            break;
        }
    }
    state.SetLabel("vs BareMachineInProcess");
}
BENCHMARK(StartUpInProcess)->Unit(benchmark::kMicrosecond);

// Reference: the same set-up with nothing run on it.
void BareMachineInProcess(benchmark::State& state) {
    for (auto _ : state) {
        bareMachine();
        benchmark::DoNotOptimize(&kv::machine());
    }
}
BENCHMARK(BareMachineInProcess)->Unit(benchmark::kMicrosecond);

// Runs a program to its end; false when it could not be started or did not exit with 0.
bool run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Times `measured` in every iteration, with `other` run just before it
// untimed: the programs measured against each other take turns, so a machine
// that gets busier or quieter meanwhile weighs on both alike.
void alternate(benchmark::State& state, const std::vector<std::string>& measured,
               const std::vector<std::string>& other) {
    for (auto _ : state) {
        const bool ran = run(other);
        const auto start = std::chrono::steady_clock::now();
        if (!ran || !run(measured)) {
            state.SkipWithError("a program did not run");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

const std::vector<std::string> kEmptyProgram = {KV_EMPTY_PROGRAM_PATH};

// The headless run: drive C: a folder of its own holding the script.
std::vector<std::string> headlessToMenu() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path d = std::filesystem::temp_directory_path() / "kv_startup_bench";
        std::filesystem::create_directories(d);
        std::ofstream(d / "quit.kvs") << "expect Main Menu\nquit\n";
        return d;
    }();
    return {KV_KORVIEW_PATH, "--headless", "--script", (dir / "quit.kvs").string(), "--drive", "C=" + dir.string()};
}

void KorviewHeadlessToMenu(benchmark::State& state) {
    alternate(state, headlessToMenu(), kEmptyProgram);
    state.SetLabel("vs EmptyProgram/manual_time");
}
BENCHMARK(KorviewHeadlessToMenu)->UseManualTime()->Unit(benchmark::kMillisecond);

// --find over every map of the demo world (a text found in several).
void KorviewFindInDemoWorld(benchmark::State& state) {
    alternate(state, {KV_KORVIEW_PATH, "--drive", std::string("C=") + KV_DEMO_PATH, "--find", "awen"}, kEmptyProgram);
    state.SetLabel("vs EmptyProgram/manual_time");
}
BENCHMARK(KorviewFindInDemoWorld)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reference: starting a bare C++ program that does nothing, taking turns
// with the headless run.
void EmptyProgram(benchmark::State& state) { alternate(state, kEmptyProgram, headlessToMenu()); }
BENCHMARK(EmptyProgram)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
