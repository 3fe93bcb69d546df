// The keys the window keeps for itself (full screen, screenshot) and the
// screenshot files they write. The program has no use for F11 and F12, so
// taking them loses it nothing.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

#include "common/screen_image.h"

namespace kv::sdl {

enum class WindowKey : uint8_t { None, FullScreen, Screenshot };

// What a key press means to the window: F11 full screen, F12 screenshot,
// with or without Shift, Ctrl or Alt. None for every key the program gets.
WindowKey windowKey(SDL_Keycode key);

// "korview-YYYYMMDD-HHMMSS.png" for the local time `when`; the n-th shot of
// the same second (n >= 2) gets "-n" before the extension.
std::string screenshotName(const std::tm& when, int n = 1);

struct SavedShot {
    std::filesystem::path path;  // empty when nothing was written
    std::string error;           // why not
};

// Writes `image` as a PNG under the first free screenshotName in `folder`.
// The picture is written to a temporary file of its own and takes the name
// only while nothing is there: an existing file, link or FIFO under a name is
// never opened, let alone overwritten, and a failed write leaves no file.
SavedShot saveScreenshot(const IndexedImage& image, const std::filesystem::path& folder, const std::tm& when);

}  // namespace kv::sdl
