#include "sdl/window_keys.h"

#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sdl/keymap.h"

namespace kv::sdl {
namespace {

namespace fs = std::filesystem;

TEST(WindowKey, F11AndF12AreTheWindowsAndNoKeyTheProgramGets) {
    EXPECT_EQ(windowKey(SDLK_F11), WindowKey::FullScreen);
    EXPECT_EQ(windowKey(SDLK_F12), WindowKey::Screenshot);
    // Every key the keyboard table gives the program a code for, with every
    // modifier: a key the window took would be lost to the program.
    std::vector<SDL_Keycode> keys;
    for (SDL_Keycode k = 0x20; k < 0x7F; ++k) keys.push_back(k);
    for (int sc = SDL_SCANCODE_A; sc < SDL_NUM_SCANCODES; ++sc)
        keys.push_back(SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(sc)));
    const uint16_t mods[] = {0, KMOD_LSHIFT, KMOD_RSHIFT, KMOD_LCTRL, KMOD_LALT, KMOD_RALT, KMOD_NUM, KMOD_CAPS};
    int programKeys = 0;
    for (const SDL_Keycode k : keys) {
        if (k == SDLK_F11 || k == SDLK_F12) continue;
        bool used = false;
        for (const uint16_t m : mods) used = used || translateKey(k, m).has_value();
        if (!used) continue;
        ++programKeys;
        EXPECT_EQ(windowKey(k), WindowKey::None) << "key 0x" << std::hex << k;
    }
    EXPECT_GT(programKeys, 50);  // the sweep did reach the table (letters, digits, F1..F10, keypad ...)
}

std::tm at(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(ScreenshotName, DateTimeAndANumberFromTheSecondShotOn) {
    const std::tm t = at(2024, 3, 7, 9, 5, 2);
    EXPECT_EQ(screenshotName(t), "korview-20240307-090502.png");
    EXPECT_EQ(screenshotName(t, 1), "korview-20240307-090502.png");
    EXPECT_EQ(screenshotName(t, 2), "korview-20240307-090502-2.png");
    EXPECT_EQ(screenshotName(t, 10), "korview-20240307-090502-10.png");
    EXPECT_EQ(screenshotName(at(1999, 12, 31, 23, 59, 59)), "korview-19991231-235959.png");
}

class SaveScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kv_shots_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        image_.width = 4;
        image_.height = 2;
        image_.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0x808080, 0x123456, 0xABCDEF};
        ASSERT_TRUE(indexedImage(image_, &indexed_));
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The picture read back from a PNG file.
    static Image readBack(const fs::path& p) {
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        Image img;
        if (!png_image_begin_read_from_file(&png, p.c_str())) return img;
        png.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
        if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return img;
        img.width = static_cast<int>(png.width);
        img.height = static_cast<int>(png.height);
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            img.pixels.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
        return img;
    }

    fs::path dir_;
    Image image_;
    IndexedImage indexed_;  // the same picture as colour numbers
    const std::tm when_ = at(2024, 3, 7, 9, 5, 2);
};

TEST_F(SaveScreenshot, WritesThePictureAndNeverOverwrites) {
    // Someone's own file under the first name, and the name after it free.
    std::ofstream(dir_ / "korview-20240307-090502.png") << "mine";
    const SavedShot first = saveScreenshot(indexed_, dir_, when_);
    const SavedShot second = saveScreenshot(indexed_, dir_, when_);
    ASSERT_TRUE(first.error.empty()) << first.error;
    ASSERT_TRUE(second.error.empty()) << second.error;
    EXPECT_EQ(first.path, dir_ / "korview-20240307-090502-2.png");
    EXPECT_EQ(second.path, dir_ / "korview-20240307-090502-3.png");
    EXPECT_EQ(contents(dir_ / "korview-20240307-090502.png"), "mine");

    const Image back = readBack(second.path);
    EXPECT_EQ(back.width, image_.width);
    EXPECT_EQ(back.height, image_.height);
    EXPECT_EQ(back.pixels, image_.pixels);
}

// Names taken by links and FIFOs are passed over like files: a link is not
// followed, even to nothing, and a FIFO is not opened.
TEST_F(SaveScreenshot, NamesTakenByLinksAndFifosArePassedOver) {
    std::ofstream(dir_ / "victim") << "victim";
    fs::create_symlink("nowhere.png", dir_ / "korview-20240307-090502.png");
    ASSERT_EQ(::mkfifo((dir_ / "korview-20240307-090502-2.png").c_str(), 0644), 0);
    fs::create_symlink("victim", dir_ / "korview-20240307-090502-3.png");
    const SavedShot shot = saveScreenshot(indexed_, dir_, when_);
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    EXPECT_EQ(shot.path, dir_ / "korview-20240307-090502-4.png");
    EXPECT_EQ(readBack(shot.path).pixels, image_.pixels);
    EXPECT_EQ(contents(dir_ / "victim"), "victim");
    EXPECT_EQ(fs::read_symlink(dir_ / "korview-20240307-090502.png"), "nowhere.png");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir_ / "korview-20240307-090502-2.png")));
    EXPECT_EQ(fs::read_symlink(dir_ / "korview-20240307-090502-3.png"), "victim");
    // Nothing else: no nowhere.png, no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 5);
}

TEST_F(SaveScreenshot, AFailedWriteSaysWhyAndLeavesNoFile) {
    // A folder that does not exist: nothing can be created.
    const SavedShot missing = saveScreenshot(indexed_, dir_ / "gone", when_);
    EXPECT_TRUE(missing.path.empty());
    EXPECT_NE(missing.error.find("gone"), std::string::npos) << missing.error;

    // A picture the PNG writer refuses: the name it took is given back.
    const SavedShot empty = saveScreenshot(IndexedImage{}, dir_, when_);
    EXPECT_TRUE(empty.path.empty());
    EXPECT_FALSE(empty.error.empty());
    EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace kv::sdl
