#include <gtest/gtest.h>

#include "dos/heap.h"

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

}  // namespace
}  // namespace kv::dos
