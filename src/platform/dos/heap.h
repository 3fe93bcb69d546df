// The DOS program's heap: a fixed amount of free memory (--memory) from which
// the program and the graphics library obtain their buffers. Blocks are real
// host allocations; the heap keeps the accounts so that free memory, the
// largest block and mark/release behave as on the original machine. Each
// block also has a place in the machine's own memory, found first-fit among
// the free ranges, so what the program hands on as an address is the same on
// every run and host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

namespace kv::dos {

// A real-mode pointer, normalised: offset 0 to 15.
struct FarPointer {
    uint16_t segment = 0;
    uint16_t offset = 0;
};

class Heap {
public:
    static constexpr uint32_t kGranule = 8;  // blocks are rounded up to this
    // The machine address of the heap's first byte: the paragraph above the
    // program's code, data and stack.
    static constexpr uint32_t kBase = 0x2000 << 4;

    void reset(uint32_t freeBytes);
    // nullptr when the block does not fit (the program tests MaxAvail first).
    void* getMem(uint32_t size);
    void freeMem(void* block);
    uint32_t memAvail() const { return size_ - used_; }
    uint32_t maxAvail() const;  // the largest free block
    uint32_t used() const { return used_; }
    size_t blocks() const { return live_.size(); }
    // The serial number a live block was given when obtained (they only grow
    // between resets), 0 when the block is not live. Lets an owner that keeps
    // a block across a release tell its own block from a newer one that
    // happens to sit at the same address.
    uint64_t serialOf(const void* block) const;
    // Where a live block starts in the machine's memory (kBase and up);
    // nullopt when the block is not live.
    std::optional<uint64_t> addressOf(const void* block) const;
    // The same as a real-mode pointer; nullopt when the block is not live or
    // lies above what one can reach (the first megabyte).
    std::optional<FarPointer> farPointerOf(const void* block) const;

    struct Mark {
        uint64_t seq = 0;
    };
    Mark mark() const { return Mark{nextSeq_}; }
    // Frees every block obtained after the mark.
    void release(Mark m);

    ~Heap();

private:
    struct Block {
        uint32_t size;
        uint64_t seq;
        uint32_t at;  // from the start of the heap
    };
    uint32_t size_ = 0;
    uint32_t used_ = 0;
    uint64_t nextSeq_ = 1;
    std::unordered_map<void*, Block> live_;
    std::map<uint32_t, uint32_t> free_;  // start (from the start of the heap) -> size, never touching
};

Heap& heap();

}  // namespace kv::dos
