#include "dos/heap.h"

#include <cstdlib>
#include <vector>

namespace kv::dos {

namespace {
uint32_t rounded(uint32_t size) { return (size + Heap::kGranule - 1) / Heap::kGranule * Heap::kGranule; }
}  // namespace

Heap::~Heap() {
    for (auto& [p, b] : live_) std::free(p);
}

void Heap::reset(uint32_t freeBytes) {
    for (auto& [p, b] : live_) std::free(p);
    live_.clear();
    size_ = freeBytes;
    used_ = 0;
    nextSeq_ = 1;
}

void* Heap::getMem(uint32_t size) {
    const uint32_t need = rounded(size == 0 ? 1 : size);
    if (need < size || need > memAvail()) return nullptr;
    void* p = std::calloc(1, need);
    if (!p) return nullptr;
    live_.emplace(p, Block{need, nextSeq_++});
    used_ += need;
    return p;
}

void Heap::freeMem(void* block) {
    auto it = live_.find(block);
    if (it == live_.end()) return;
    used_ -= it->second.size;
    std::free(it->first);
    live_.erase(it);
}

uint64_t Heap::serialOf(const void* block) const {
    const auto it = live_.find(const_cast<void*>(block));
    return it == live_.end() ? 0 : it->second.seq;
}

void Heap::release(Mark m) {
    std::vector<void*> doomed;
    for (auto& [p, b] : live_)
        if (b.seq >= m.seq) doomed.push_back(p);
    for (void* p : doomed) freeMem(p);
}

Heap& heap() {
    static Heap h;
    return h;
}

}  // namespace kv::dos
