#include "web/offering_drive.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kv::web {
namespace {

using Offered = std::vector<std::pair<std::string, std::string>>;

// A file the program writes is handed over whole when it is closed, under
// its path on the drive; reading hands over nothing.
TEST(OfferingDrive, HandsOverEveryWrittenFileWhenItIsClosed) {
    Offered offered;
    OfferingDrive drive([&](const std::string& name, const std::string& content) { offered.emplace_back(name, content); });
    drive.addFile("MAPS/VALE.KOM", "map bytes");

    std::unique_ptr<dos::DriveFile> f;
    ASSERT_EQ(drive.open({"MAPS", "VALE.KOM"}, false, f), 0);
    char buf[4];
    EXPECT_EQ(f->readAt(0, buf, 3), 3);
    EXPECT_EQ(f->close(), 0);
    EXPECT_TRUE(offered.empty());

    ASSERT_EQ(drive.create({"MAPS", "DUMP"}, f), 0);
    EXPECT_EQ(f->writeAt(0, "first", 5), 5);
    EXPECT_EQ(f->writeAt(5, " line\r\n", 7), 7);
    EXPECT_TRUE(offered.empty());  // not before it is closed
    EXPECT_EQ(f->close(), 0);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], (std::pair<std::string, std::string>{"MAPS\\DUMP", "first line\r\n"}));

    // Written again, it is handed over again with what it holds now.
    ASSERT_EQ(drive.open({"MAPS", "DUMP"}, true, f), 0);
    EXPECT_EQ(f->writeAt(0, "F", 1), 1);
    EXPECT_EQ(f->close(), 0);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1].second, "First line\r\n");
    EXPECT_EQ(drive.content("MAPS/DUMP"), "First line\r\n");
}

}  // namespace
}  // namespace kv::web
