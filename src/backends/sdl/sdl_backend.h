// The window a person uses: the machine's screen in an SDL2 window, host
// keys and mouse into the machine, speaker tones through SDL audio.
#pragma once

#include <memory>
#include <string>

#include "machine/machine.h"

namespace kv::sdl {

struct WindowOptions {
    int scale = 0;  // window of 640*scale x 480*scale; 0 = the largest that fits the desktop
    bool fullscreen = false;
    std::string title = "KORView";
};

// Opens SDL2 (at the first call) and the window at once; throws
// std::runtime_error saying why when no window can be opened (no SDL2
// library, no display). Sound that cannot be opened stays silent.
std::unique_ptr<kv::Backend> makeBackend(const WindowOptions& o);

}  // namespace kv::sdl
