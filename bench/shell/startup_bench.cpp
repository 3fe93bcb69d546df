// Start-up to the main menu: in process (the program's start-up on a bare
// machine and an in-memory drive) and as a whole process (the real binary,
// headless, with a script that quits as soon as the menu is up). Each is
// measured against starting something that does nothing the same way.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
    kv::installMachine(kv::makeBareMachine());
    kv::crt::resetCrt();
    kv::crt::resetMenus();
    kv::resetMapModule();
    kv::resetPointerModule();
    g::resetGraph();
    g::setDetectedAdapter(g::Adapter::VGA);
    kv::dos::heap().reset(1'100'000);
    kv::dos::reset();
    kv::dos::mountDrive('C', std::make_shared<kv::dos::MemoryDrive>());
    kv::dos::setProgramName("C:\\KORVIEW.EXE");
    kv::dos::setCommandLine({});
    kv::resetStartup();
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

void KorviewHeadlessToMenu(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_startup_bench";
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "quit.kvs").string();
    std::ofstream(script) << "expect Main Menu\nquit\n";
    const std::vector<std::string> args = {KV_KORVIEW_PATH, "--headless", "--script", script,
                                           "--drive", "C=" + dir.string()};
    for (auto _ : state)
        if (!run(args)) {
            state.SkipWithError("korview did not run");
            break;
        }
    std::filesystem::remove_all(dir);
    state.SetLabel("vs EmptyProgram");
}
BENCHMARK(KorviewHeadlessToMenu)->Unit(benchmark::kMillisecond);

// Reference: starting a program that does nothing.
void EmptyProgram(benchmark::State& state) {
    for (auto _ : state)
        if (!run({"/bin/true"})) {
            state.SkipWithError("/bin/true did not run");
            break;
        }
}
BENCHMARK(EmptyProgram)->Unit(benchmark::kMillisecond);

}  // namespace
