#include <gtest/gtest.h>

#include "dos/heap.h"

#include <optional>

namespace kv::dos {
namespace {

TEST(Heap, KeepsTheAccounts) {
    Heap h;
    h.reset(1000);
    EXPECT_EQ(h.memAvail(), 1000u);
    void* a = h.getMem(10);  // rounded up to the granule
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(h.memAvail(), 984u);
    void* b = h.getMem(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(h.used(), 24u);

    EXPECT_EQ(h.getMem(977), nullptr);  // rounds to 984, more than the 976 left
    EXPECT_EQ(h.getMem(0xFFFFFFFFu), nullptr);  // rounding must not wrap to a small block
    EXPECT_EQ(h.memAvail(), 976u);
    void* c = h.getMem(976);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(h.memAvail(), 0u);
    EXPECT_EQ(h.getMem(1), nullptr);

    h.freeMem(a);
    h.freeMem(a);        // a second free changes nothing
    h.freeMem(nullptr);  // nor does a block the heap never gave
    EXPECT_EQ(h.memAvail(), 16u);
    EXPECT_EQ(h.blocks(), 2u);
    h.reset(500);
    EXPECT_EQ(h.blocks(), 0u);
    EXPECT_EQ(h.memAvail(), 500u);
}

TEST(Heap, ReleaseFreesWhatCameAfterTheMark) {
    Heap h;
    h.reset(10000);
    void* before = h.getMem(100);
    const Heap::Mark outer = h.mark();
    void* x = h.getMem(200);
    const Heap::Mark inner = h.mark();
    h.getMem(300);
    void* y = h.getMem(400);
    h.freeMem(y);  // already freed blocks are not freed again
    h.release(inner);
    EXPECT_EQ(h.used(), 304u);  // 104 + 200
    EXPECT_EQ(h.blocks(), 2u);
    h.freeMem(x);
    h.getMem(50);
    h.release(outer);
    EXPECT_EQ(h.used(), 104u);
    EXPECT_EQ(h.blocks(), 1u);
    h.freeMem(before);
    EXPECT_EQ(h.memAvail(), 10000u);
}

TEST(Heap, SerialsTellABlockFromALaterOneAtTheSameAddress) {
    Heap h;
    h.reset(1000);
    void* a = h.getMem(16);
    const uint64_t serial = h.serialOf(a);
    EXPECT_NE(serial, 0u);
    h.freeMem(a);
    EXPECT_EQ(h.serialOf(a), 0u);
    void* b = h.getMem(16);
    EXPECT_NE(h.serialOf(b), serial);  // whether or not b == a
    EXPECT_EQ(h.serialOf(nullptr), 0u);
}

TEST(Heap, BlocksTakeTheFirstFreePlaceInTheMachinesMemory) {
    Heap h;
    h.reset(1000);
    void* a = h.getMem(100);
    void* b = h.getMem(50);
    void* c = h.getMem(200);
    EXPECT_EQ(h.addressOf(a), Heap::kBase);
    EXPECT_EQ(h.addressOf(b), Heap::kBase + 104);
    EXPECT_EQ(h.addressOf(c), Heap::kBase + 160);
    h.freeMem(b);
    EXPECT_EQ(h.addressOf(b), std::nullopt);
    void* d = h.getMem(40);
    EXPECT_EQ(h.addressOf(d), Heap::kBase + 104);  // the hole b left
    void* e = h.getMem(17);
    EXPECT_EQ(h.addressOf(e), Heap::kBase + 360);  // the 16 bytes after d are too few

    // Holes count as free memory but not as one block.
    h.freeMem(a);
    EXPECT_EQ(h.memAvail(), 1000u - 40 - 200 - 24);
    EXPECT_EQ(h.maxAvail(), 1000u - 384);
    EXPECT_EQ(h.getMem(h.maxAvail() + 8), nullptr);
    for (void* p : {c, d, e}) h.freeMem(p);
    EXPECT_EQ(h.maxAvail(), 1000u);  // the ranges join up again
    EXPECT_EQ(h.addressOf(h.getMem(1000)), Heap::kBase);
}

TEST(Heap, FarPointersReachTheFirstMegabyteOnly) {
    Heap h;
    h.reset(0x100000);
    void* low = h.getMem(0x100000 - Heap::kBase - 16);
    void* edge = h.getMem(9);  // 16 bytes up to the first megabyte's end
    void* above = h.getMem(16);
    ASSERT_NE(above, nullptr);
    const std::optional<FarPointer> first = h.farPointerOf(low);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->segment, Heap::kBase >> 4);
    EXPECT_EQ(first->offset, 0);
    const std::optional<FarPointer> last = h.farPointerOf(edge);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->segment, 0xFFFF);
    EXPECT_EQ(last->offset, 0);
    EXPECT_EQ(h.addressOf(above), 0x100000u);
    EXPECT_FALSE(h.farPointerOf(above).has_value());
    h.freeMem(edge);
    EXPECT_FALSE(h.farPointerOf(edge).has_value());
    EXPECT_FALSE(h.farPointerOf(&h).has_value());
}

}  // namespace
}  // namespace kv::dos
