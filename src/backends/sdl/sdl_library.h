// SDL2 opened at run time, when a window is wanted: korview is not linked
// with it, so the headless runs and the tools never map SDL2 nor the X11,
// Wayland and sound libraries it brings along. The declarations (types,
// constants, the functions' signatures) come from SDL's headers; the
// functions themselves from the library, through a table of pointers.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace kv::sdl {

// The library the window opens, by its run-time name.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Every SDL function the window uses, without the SDL_ prefix.
#define KV_SDL_FUNCTIONS(X)                                                                                 \
    X(CloseAudioDevice) X(CreateWindow) X(DestroyWindow) X(FillRect) X(GetCurrentVideoDriver)               \
    X(GetDisplayUsableBounds) X(GetError) X(GetModState) X(GetTicks64) X(GetWindowFlags) X(GetWindowSize)   \
    X(GetWindowSizeInPixels) X(GetWindowSurface) X(InitSubSystem) X(LockSurface) X(MapRGB)                 \
    X(OpenAudioDevice) X(PauseAudioDevice) X(PollEvent) X(Quit) X(QuitSubSystem) X(SetHint)                \
    X(SetWindowFullscreen) X(SetWindowMinimumSize) X(SetWindowSize) X(SetWindowTitle) X(ShowCursor)        \
    X(StartTextInput) X(UnlockSurface) X(UpdateWindowSurfaceRects) X(WaitEventTimeout)

struct SdlFunctions {
#define KV_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    KV_SDL_FUNCTIONS(KV_SDL_POINTER)
#undef KV_SDL_POINTER
};

// Opens `library` and looks up every function. Nothing when it cannot be
// opened or lacks a function, with one line saying why in `error`
// ("libSDL2-2.0.so.0 not found (install libsdl2-2.0-0)"). The library stays
// open for the rest of the run (SDL's threads may outlive a window).
std::optional<SdlFunctions> openSdl(std::string* error, const char* library = kSdlLibrary);

}  // namespace kv::sdl
