#include "sdl/window_keys.h"

#include "common/safe_file.h"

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
    const std::filesystem::path first = folder / screenshotName(when);
    SafeFile file(first);
    std::string why;
    if (!file.open(&why) || !writePng(image, file.stream(), &why)) {
        shot.error = "cannot write " + first.string() + ": " + why;
        return shot;
    }
    for (int n = 1; n <= kMaxShotsPerSecond; ++n) {
        const std::filesystem::path p = folder / screenshotName(when, n);
        if (file.commitNew(p, &why)) {
            shot.path = p;
            return shot;
        }
        if (!file.alreadyTaken()) {
            shot.error = "cannot write " + p.string() + ": " + why;
            return shot;
        }
    }
    shot.error = "too many screenshots in one second";
    return shot;
}

}  // namespace kv::sdl
