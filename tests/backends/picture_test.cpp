#include "sdl/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kv::sdl {
namespace {

TEST(FitPicture, LargestCentred4To3Rectangle) {
    struct Case {
        int w, h;
        Rect expected;
    };
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},
        {1280, 1024, {0, 32, 1280, 960}},  // bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
        {641, 480, {0, 0, 640, 480}},
        {1, 1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const Rect r = fitPicture(c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
    }
}

TEST(UnitAt, ShowsEverySourceRowInOrderAndClampsOutside) {
    // (picture size, units): text rows, CGA rows, EGA rows, a shrunk picture.
    const std::pair<int, int> cases[] = {{960, 400}, {960, 200}, {1080, 350}, {480, 480}, {300, 480}};
    for (const auto& [size, units] : cases) {
        SCOPED_TRACE(testing::Message() << size << " pixels for " << units << " units");
        int prev = 0;
        for (int p = 0; p < size; ++p) {
            const int u = unitAt(100 + p, 100, size, units);
            ASSERT_GE(u, prev);
            ASSERT_LT(u, units);
            if (size >= units) {
                ASSERT_LE(u, prev + 1) << "a source row is skipped at " << p;
            }
            prev = u;
        }
        if (size >= units) {
            EXPECT_EQ(prev, units - 1);
        }
        EXPECT_EQ(unitAt(0, 100, size, units), 0);
        EXPECT_EQ(unitAt(100 + size + 50, 100, size, units), prev);
    }
}

TEST(TapAt, EverySourcePixelCoversTheSameShareOfThePicture) {
    // (picture size, source units): whole multiples, the default windows of a
    // 1366 x 768 screen, text rows, and a picture smaller than its source.
    const std::pair<int, int> cases[] = {{1280, 640}, {960, 480}, {988, 640}, {741, 480},
                                         {741, 400}, {1080, 350}, {320, 640}};
    for (const auto& [size, units] : cases) {
        SCOPED_TRACE(testing::Message() << size << " pixels for " << units << " units");
        std::vector<int64_t> cover(static_cast<size_t>(units), 0);
        for (int p = 0; p < size; ++p) {
            const Tap t = tapAt(p, size, units);
            ASSERT_GE(t.first, 0);
            ASSERT_LT(t.first, units);
            ASSERT_GT(t.weight, 0);
            ASSERT_LE(t.weight, 256);
            if (t.weight < 256) {
                ASSERT_LT(t.first + 1, units);
            }
            cover[static_cast<size_t>(t.first)] += t.weight;
            if (t.weight < 256) cover[static_cast<size_t>(t.first) + 1] += 256 - t.weight;
            if (size % units == 0 || size < units) {
                ASSERT_EQ(t.weight, 256);  // nothing blended: sharp pixels
                ASSERT_EQ(t.first, unitAt(p, 0, size, units));
            }
        }
        if (size < units) continue;
        // Nearest pixels would give some source pixels one more picture pixel than others.
        const int64_t share = int64_t{size} * 256 / units;
        for (int u = 0; u < units; ++u) ASSERT_NEAR(cover[static_cast<size_t>(u)], share, 2) << "source pixel " << u;
    }
}

TEST(WindowSize, WholeMultiplesFirstThenTheLargest4To3ThatFits) {
    struct Case {
        int roomW, roomH;
        Size expected;
    };
    const Case cases[] = {
        {1366, 768 - 30, {984, 738}},     // 1366 x 768 under a title bar: not 640 x 480
        {1920, 1080 - 30, {1280, 960}},   // a whole multiple fits
        {2560, 1440 - 60, {1280, 960}},
        {3840, 2160 - 30, {2560, 1920}},
        {1280, 960, {1280, 960}},          // exactly
        {1279, 960, {1276, 957}},          // one short: 4:3, never a stretched picture
        {800, 600 - 30, {760, 570}},
        {300, 200, {320, 240}},            // the smallest window
    };
    for (const Case& c : cases) {
        const Size s = defaultWindowSize(c.roomW, c.roomH);
        EXPECT_EQ(s.w, c.expected.w) << c.roomW << "x" << c.roomH;
        EXPECT_EQ(s.h, c.expected.h) << c.roomW << "x" << c.roomH;
        EXPECT_EQ(s.w * 3, s.h * 4) << c.roomW << "x" << c.roomH;
    }
}

TEST(WindowSize, ScaleLargerThanTheDesktopIsClamped) {
    EXPECT_EQ(fittingScale(2, 1920, 1050), 2);
    EXPECT_EQ(fittingScale(3, 1920, 1050), 2);
    EXPECT_EQ(fittingScale(16, 1366, 738), 1);
    EXPECT_EQ(fittingScale(2, 600, 400), 1);  // never below 1
    EXPECT_EQ(fittingScale(1, 3840, 2130), 1);
}

}  // namespace
}  // namespace kv::sdl
