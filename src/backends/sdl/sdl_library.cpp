#include "sdl/sdl_library.h"

#include <dlfcn.h>

#include <cstring>

namespace kv::sdl {

std::optional<SdlFunctions> openSdl(std::string* error, const char* library) {
    dlerror();
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        // The usual case, a system without the library, in the words a person can act on.
        if (!why || std::strstr(why, "No such file"))
            *error = std::string(library) + " not found (install libsdl2-2.0-0)";
        else
            *error = std::string(why) + " (install libsdl2-2.0-0)";
        return std::nullopt;
    }
    SdlFunctions f;
    // A library too old for one of the functions is refused whole, before a
    // window half opens.
#define KV_SDL_LOOK_UP(name)                                                                    \
    f.name = reinterpret_cast<decltype(f.name)>(dlsym(handle, "SDL_" #name));                 \
    if (!f.name) {                                                                              \
        *error = std::string(library) + " has no SDL_" #name " (SDL 2.26 or later is needed)"; \
        dlclose(handle);                                                                        \
        return std::nullopt;                                                                    \
    }
    KV_SDL_FUNCTIONS(KV_SDL_LOOK_UP)
#undef KV_SDL_LOOK_UP
    return f;
}

}  // namespace kv::sdl
