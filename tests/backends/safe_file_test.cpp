#include "common/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kv {
namespace {

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("kv_safe_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "target") << "old";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string contents(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    long entries() const { return std::distance(fs::directory_iterator(dir_), fs::directory_iterator()); }

    fs::path dir_;
};

// Until it is committed, the new file is a name of its own: the old one
// stays as it was, and an abandoned file leaves nothing behind.
TEST_F(SafeFileTest, AnUncommittedFileLeavesTheOldOneAndNothingElse) {
    {
        SafeFile file(dir_ / "target");
        std::string why;
        ASSERT_TRUE(file.open(&why)) << why;
        EXPECT_EQ(file.temporary().parent_path(), dir_);
        std::fputs("new", file.stream());
        EXPECT_EQ(entries(), 2);
        EXPECT_EQ(contents(dir_ / "target"), "old");
    }
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(contents(dir_ / "target"), "old");
}

// The new file takes the old one's place with its permissions.
TEST_F(SafeFileTest, ACommittedFileKeepsTheOldOnesPermissions) {
    fs::permissions(dir_ / "target", fs::perms::owner_read | fs::perms::owner_write);
    std::string why;
    ASSERT_TRUE(writeFileSafely(dir_ / "target", "new", &why)) << why;
    EXPECT_EQ(contents(dir_ / "target"), "new");
    EXPECT_EQ(fs::status(dir_ / "target").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(entries(), 1);
}

// What the name holds is looked at again when the file is complete: a FIFO
// put there in the meantime is left alone.
TEST_F(SafeFileTest, ANameTakenWhileWritingIsNotReplaced) {
    SafeFile file(dir_ / "target");
    std::string why;
    ASSERT_TRUE(file.open(&why)) << why;
    std::fputs("new", file.stream());
    fs::remove(dir_ / "target");
    ASSERT_EQ(::mkfifo((dir_ / "target").c_str(), 0644), 0);
    EXPECT_FALSE(file.commit(&why));
    EXPECT_EQ(why, "a FIFO, not a regular file");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir_ / "target")));
    EXPECT_EQ(entries(), 1);
}

// A new name is taken only while it is free; a taken one keeps the file for
// the next name.
TEST_F(SafeFileTest, ANewNameIsTakenOnlyWhileFree) {
    SafeFile file(dir_ / "target");
    std::string why;
    ASSERT_TRUE(file.open(&why)) << why;
    std::fputs("new", file.stream());
    EXPECT_FALSE(file.commitNew(dir_ / "target", &why));
    EXPECT_TRUE(file.alreadyTaken());
    EXPECT_TRUE(file.commitNew(dir_ / "second", &why)) << why;
    EXPECT_EQ(contents(dir_ / "target"), "old");
    EXPECT_EQ(contents(dir_ / "second"), "new");
    EXPECT_EQ(entries(), 2);
}

}  // namespace
}  // namespace kv
