// The keyboard poll the program makes in every waiting loop must stay far
// below a microsecond with the headless backend installed: no allocation and
// no system call on that path.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "headless/script_backend.h"
#include "machine/machine.h"

// Counts the allocations made while measuring (reported per poll).
std::atomic<uint64_t> gAllocations{0};

// GCC pairs the inlined malloc with std::free below and warns wrongly: a
// replaced operator new and delete are a matched pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

void reportAllocations(benchmark::State& state, uint64_t before) {
    state.counters["allocs/poll"] = benchmark::Counter(static_cast<double>(gAllocations - before),
                                                       benchmark::Counter::kAvgIterations);
}

void install(const char* script) {
    kv::headless::RunOptions o;
    o.idlePollLimit = ~0ull;
    std::string error;
    kv::headless::installScript(kv::headless::ScriptBackend::fromText(script, o, &error));
}

// An idle program (drawing nothing) polling while the script waits.
void BM_KeyWaitingIdle(benchmark::State& state) {
    install("wait 200000000000000");
    kv::Machine& m = kv::machine();
    const uint64_t before = gAllocations;
    for (auto _ : state) benchmark::DoNotOptimize(m.keyWaiting());
    reportAllocations(state, before);
    state.SetLabel("vs FunctionPointerCall");
    kv::installMachine(nullptr);
}
BENCHMARK(BM_KeyWaitingIdle)->Name("KeyWaitingIdle");

// A program that draws between polls while the script waits for it to be idle.
void BM_KeyWaitingWhileDrawing(benchmark::State& state) {
    install("key a");
    kv::Machine& m = kv::machine();
    const uint64_t before = gAllocations;
    for (auto _ : state) {
        m.touch();
        benchmark::DoNotOptimize(m.keyWaiting());
    }
    reportAllocations(state, before);
    state.SetLabel("vs FunctionPointerCall");
    kv::installMachine(nullptr);
}
BENCHMARK(BM_KeyWaitingWhileDrawing)->Name("KeyWaitingWhileDrawing");

// Reference: the cheapest thing a poll could be, one call through a pointer
// the compiler cannot see through.
bool __attribute__((noinline)) noKeyWaiting(int* calls) { return ++*calls < 0; }
void BM_FunctionPointerCall(benchmark::State& state) {
    bool (*volatile call)(int*) = noKeyWaiting;
    int calls = 0;
    for (auto _ : state) benchmark::DoNotOptimize(call(&calls));
}
BENCHMARK(BM_FunctionPointerCall)->Name("FunctionPointerCall");

}  // namespace
