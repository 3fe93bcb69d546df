#include "redraw_timing.h"

#include <chrono>
#include <memory>

#include "machine/machine.h"
#include "render/redraw.h"

namespace kv::page {

namespace {

// Input that never comes and a clock that stands still: the redraws are
// all that runs, whichever backend the run had.
class StillBackend final : public Backend {
public:
    void pump(bool) override {}
    void present() override {}
    uint64_t now() override { return 0; }
    void sleep(uint32_t) override {}
    void speaker(uint32_t) override {}
};

}  // namespace

double millisecondsPerRedraw(int n) {
    machine().setBackend(std::make_unique<StillBackend>());
    // Timed as a whole: a browser's clock is too coarse for one redraw.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        machine().clearKeys();  // a key waiting would stop the redraw
        redrawMap();
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return n > 0 ? took.count() / n : 0;
}

}  // namespace kv::page
