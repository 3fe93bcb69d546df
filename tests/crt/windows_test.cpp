/*
 * Checks saved screen rectangles and the pop-up windows built on text-mode cells, using a pattern
 * painted beforehand and a snapshot to compare with. The saved cells live in blocks of the
 * emulated DOS heap, so the tests watch free memory and the block count as well as the picture.
 * Windows close in reverse order of opening, each putting back what it covered. Small heaps set
 * with reset() bring out the refusals.
 */
#include "fixture.h"

namespace kv::crt::test {
namespace {

using ScreenCopies = CrtTest;
using Windows = CrtTest;

// Heap usage goes up in whole granules, so expected sizes are rounded up too. With a granule of 8,
// 13 bytes would give (13 + 7) / 8 * 8 = 16.
uint32_t heapRounded(uint32_t n) { return (n + dos::Heap::kGranule - 1) / dos::Heap::kGranule * dos::Heap::kGranule; }

TEST_F(ScreenCopies, RestorePutsBackOnlyTheCopiedRectangle) {
    paintPattern();
    const auto original = screen();
    ScreenCopy copy = ScreenCopy::take(10, 5, 30, 12);
    ASSERT_TRUE(copy);

    clearRect(1, 1, 80, 25, 0x00);
    copy.restore();
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenCols; ++col) {
            const bool inside = col >= 10 && col <= 30 && row >= 5 && row <= 12;
            // Snapshots are row by row from zero while screen positions count from one: column 10,
            // row 5 is index 4 * 80 + 9 = 329.
            const TextCell want = inside ? original[static_cast<size_t>((row - 1) * 80 + col - 1)] : TextCell{' ', 0};
            ASSERT_EQ(cellAt(col, row).ch, want.ch) << col << "," << row;
            ASSERT_EQ(cellAt(col, row).attr, want.attr) << col << "," << row;
        }

    clearRect(1, 1, 80, 25, 0x00);
    copy.restore();  // a copy can be restored again
    EXPECT_EQ(cellAt(30, 12).ch, original[11 * 80 + 29].ch);
}

TEST_F(ScreenCopies, BlocksComeFromTheDosHeapAndGoBack) {
    const uint32_t freeAtStart = dos::heap().memAvail();
    {
        ScreenCopy whole = ScreenCopy::takeWhole();
        ASSERT_TRUE(whole);
        EXPECT_EQ(freeAtStart - dos::heap().memAvail(), heapRounded(kWholeScreenBytes));
        EXPECT_EQ(kWholeScreenBytes, 25u * 160u);

        ScreenCopy part = ScreenCopy::take(75, 24, 90, 30);  // clipped to 6 x 2 cells
        EXPECT_EQ(part.area(), (Rect{75, 24, 80, 25}));
        // 6 columns by 2 rows at 2 bytes a cell.
        EXPECT_EQ(copyBytes(75, 24, 90, 30), 24u);

        ScreenCopy moved = std::move(part);
        // The move must leave the source empty, or two owners would release one block.
        EXPECT_FALSE(part);
        EXPECT_TRUE(moved);
    }
    EXPECT_EQ(dos::heap().memAvail(), freeAtStart);
    EXPECT_EQ(dos::heap().blocks(), 0u);
}

TEST_F(ScreenCopies, NoRoomNoCopy) {
    // Eight bytes too few for a whole screen, while 10 by 10 cells need just 200.
    dos::heap().reset(kWholeScreenBytes - 8);
    EXPECT_FALSE(ScreenCopy::takeWhole());
    EXPECT_FALSE(saveScreen(1));
    EXPECT_TRUE(ScreenCopy::take(1, 1, 10, 10));  // a small one still fits
    EXPECT_FALSE(ScreenCopy::take(81, 1, 90, 5)) << "off the screen";
}

TEST_F(ScreenCopies, SlotsHoldWholeScreens) {
    paintPattern();
    const auto original = screen();
    ASSERT_TRUE(saveScreen(1));
    ASSERT_TRUE(saveScreen(1));  // saving again replaces, not leaks
    EXPECT_EQ(dos::heap().blocks(), 1u);

    clearRect(1, 1, 80, 25, 0x1F);
    EXPECT_TRUE(restoreScreen(1));
    EXPECT_EQ(firstDifference(original), "");
    EXPECT_FALSE(restoreScreen(2)) << "nothing saved there";
    EXPECT_FALSE(saveScreen(0));
    EXPECT_FALSE(saveScreen(kScreenSlots + 1));

    disposeScreen(1);
    EXPECT_EQ(dos::heap().blocks(), 0u);
    EXPECT_FALSE(restoreScreen(1));
}

TEST_F(Windows, ClosingRestoresTheScreenExactly) {
    paintPattern();
    machine().video.cursorCol = 33;
    const auto original = screen();

    ASSERT_TRUE(openWindow(31, 9, 50, 15, attr(Red, LightGray), BoxStyle::SingleShadow));
    // Taken with the first window open, because closing the second must bring back that window and
    // its shadow.
    const auto withOne = screen();
    EXPECT_EQ(cellAt(31, 9).ch, 218);
    EXPECT_EQ(cellAt(40, 12).attr, attr(Red, LightGray));
    EXPECT_EQ(cellAt(52, 16).attr, kShadowAttr);

    ASSERT_TRUE(openWindow(45, 12, 80, 25, attr(White, Blue), BoxStyle::Double));  // overlaps, at the edge
    EXPECT_EQ(openWindowCount(), 2);

    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(firstDifference(withOne), "");
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(firstDifference(original), "");
    EXPECT_FALSE(closeWindow());
    EXPECT_EQ(machine().video.cursorCol, 33);
    EXPECT_EQ(dos::heap().blocks(), 0u);
}

TEST_F(Windows, SaveBufferCoversTheShadowAndCountsAgainstFreeMemory) {
    const uint32_t need = copyBytes(31, 9, 52, 16);  // box plus shadow
    // Columns 31 to 52 and rows 9 to 16: the shadow adds two columns and one row to the box.
    EXPECT_EQ(need, 22u * 8u * 2u);

    dos::heap().reset(heapRounded(need));
    ASSERT_TRUE(openWindow(31, 9, 50, 15, 0x47, BoxStyle::SingleShadow));
    EXPECT_EQ(dos::heap().memAvail(), 0u);

    // Painted after the window opened, so a stray cell from the refused one would show.
    paintPattern();
    const auto before = screen();
    EXPECT_FALSE(openWindow(1, 1, 10, 5, 0x17, BoxStyle::Single)) << "the heap is full";
    EXPECT_EQ(firstDifference(before), "") << "a window that cannot save draws nothing";
    EXPECT_EQ(openWindowCount(), 1);

    closeAllWindows();
    EXPECT_EQ(dos::heap().memAvail(), heapRounded(need));
}

}  // namespace
}  // namespace kv::crt::test
