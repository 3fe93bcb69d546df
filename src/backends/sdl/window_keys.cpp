#include "sdl/window_keys.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace kv::sdl {

namespace {

// More shots than this in one second means something is wrong (a held key
// that repeats is already ignored); better to say so than to search on.
constexpr int kMaxShotsPerSecond = 999;

}  // namespace

WindowKey windowKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_F11: return WindowKey::FullScreen;
    case SDLK_F12: return WindowKey::Screenshot;
    default: return WindowKey::None;
    }
}

std::string screenshotName(const std::tm& when, int n) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
    std::string name = std::string("korview-") + stamp;
    if (n >= 2) name += "-" + std::to_string(n);
    return name + ".png";
}

SavedShot saveScreenshot(const IndexedImage& image, const std::filesystem::path& folder, const std::tm& when) {
    SavedShot shot;
    std::FILE* f = nullptr;
    for (int n = 1; n <= kMaxShotsPerSecond && f == nullptr; ++n) {
        const std::filesystem::path p = folder / screenshotName(when, n);
        // "x": create the file, or fail if it exists, in one step; the
        // picture goes into the file so made, never through its name again.
        f = std::fopen(p.c_str(), "wbx");
        if (f != nullptr) {
            shot.path = p;
        } else if (errno != EEXIST) {
            shot.error = "cannot write " + p.string() + ": " + std::strerror(errno);
            return shot;
        }
    }
    if (f == nullptr) {
        shot.error = "too many screenshots in one second";
        return shot;
    }
    const bool written = writePng(image, f);
    if (std::fclose(f) != 0 || !written) {
        std::error_code ignored;
        std::filesystem::remove(shot.path, ignored);
        shot.error = "cannot write " + shot.path.string();
        shot.path.clear();
    }
    return shot;
}

}  // namespace kv::sdl
