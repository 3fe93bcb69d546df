/*
 * Hands out zeroed host memory and separately records where each block lies in a simulated heap of
 * fixed size. getMem cuts a block from the lowest free range that is large enough, and freeMem
 * puts the range back and joins it with its neighbours. Live blocks and free ranges together
 * always cover size_ bytes. Until reset gives the heap a size, every request fails.
 */
#include "dos/heap.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace kv::dos {

namespace {
// 13 becomes 16, and 16 stays 16. Sizes within 7 of the 32-bit limit wrap to 0, which getMem
// detects as need < size.
uint32_t rounded(uint32_t size) { return (size + Heap::kGranule - 1) / Heap::kGranule * Heap::kGranule; }
constexpr uint64_t kRealModeTop = uint64_t{1} << 20;
}  // namespace

Heap::~Heap() {
    for (auto& [p, b] : live_) std::free(p);
}

void Heap::reset(uint32_t freeBytes) {
    for (auto& [p, b] : live_) std::free(p);
    live_.clear();
    free_.clear();
    size_ = freeBytes;
    if (size_ > 0) free_.emplace(0, size_);
    used_ = 0;
    nextSeq_ = 1;
}

uint32_t Heap::maxAvail() const {
    uint32_t largest = 0;
    for (const auto& [at, size] : free_) largest = std::max(largest, size);
    return largest;
}

void* Heap::getMem(uint32_t size) {
    // A request for 0 bytes still takes one granule, so it gets a block of its own.
    const uint32_t need = rounded(size == 0 ? 1 : size);
    if (need < size || need > memAvail()) return nullptr;
    auto range = std::find_if(free_.begin(), free_.end(), [&](const auto& r) { return r.second >= need; });
    if (range == free_.end()) return nullptr;
    // Done before the accounts change, so a failed host allocation leaves them as they were.
    void* p = std::calloc(1, need);
    if (!p) return nullptr;
    const uint32_t at = range->first, left = range->second - need;
    range = free_.erase(range);
    if (left > 0) free_.emplace_hint(range, at + need, left);
    live_.emplace(p, Block{need, nextSeq_++, at});
    used_ += need;
    return p;
}

void Heap::freeMem(void* block) {
    auto it = live_.find(block);
    // Null, unknown and already freed pointers are ignored.
    if (it == live_.end()) return;
    const Block b = it->second;
    used_ -= b.size;
    std::free(it->first);
    live_.erase(it);

    // Back among the free ranges, joined with the ones it touches.
    auto range = free_.emplace(b.at, b.size).first;
    const auto next = std::next(range);
    // Freeing 8 to 16 between free ranges 0 to 8 and 16 to 40 first makes 8 to 40, then 0 to 40.
    if (next != free_.end() && range->first + range->second == next->first) {
        range->second += next->second;
        free_.erase(next);
    }
    if (range != free_.begin()) {
        const auto prev = std::prev(range);
        if (prev->first + prev->second == range->first) {
            prev->second += range->second;
            free_.erase(range);
        }
    }
}

uint64_t Heap::serialOf(const void* block) const {
    const auto it = live_.find(const_cast<void*>(block));
    return it == live_.end() ? 0 : it->second.seq;
}

std::optional<uint64_t> Heap::addressOf(const void* block) const {
    const auto it = live_.find(const_cast<void*>(block));
    if (it == live_.end()) return std::nullopt;
    return uint64_t{kBase} + it->second.at;
}

std::optional<FarPointer> Heap::farPointerOf(const void* block) const {
    const std::optional<uint64_t> linear = addressOf(block);
    if (!linear || *linear >= kRealModeTop) return std::nullopt;
    // Offset 24 in the heap is address 0x20018, giving segment 0x2001 and offset 8. The limit
    // above keeps the segment within 16 bits.
    return FarPointer{static_cast<uint16_t>(*linear >> 4), static_cast<uint16_t>(*linear & 0xF)};
}

void Heap::release(Mark m) {
    // The blocks come in an order that hangs on host addresses, but freeing
    // them in any order leaves the same free ranges, so none of it shows.
    std::vector<void*> doomed;
    // A mark holds the next number to be given, hence >=. Blocks are collected first because
    // freeMem erases from live_, which would break this loop.
    for (auto& [p, b] : live_)
        if (b.seq >= m.seq) doomed.push_back(p);
    for (void* p : doomed) freeMem(p);
}

Heap& heap() {
    static Heap h;
    return h;
}

}  // namespace kv::dos
