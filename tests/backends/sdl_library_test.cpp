#include "sdl/sdl_library.h"

#include <gtest/gtest.h>

#include <string>

namespace kv::sdl {
namespace {

TEST(OpenSdl, TheInstalledLibraryGivesEveryFunction) {
    std::string error;
    const std::optional<SdlFunctions> f = openSdl(&error);
    ASSERT_TRUE(f) << error;
#define KV_EXPECT_FOUND(name) EXPECT_NE(f->name, nullptr) << "SDL_" #name;
    KV_SDL_FUNCTIONS(KV_EXPECT_FOUND)
#undef KV_EXPECT_FOUND
    EXPECT_NE(f->GetError(), nullptr);
}

TEST(OpenSdl, AMissingOrUnsuitableLibraryIsOneLineSayingWhat) {
    struct Case {
        const char* library;
        std::string error;
    };
    const Case cases[] = {
        {"libkv-absent-2.0.so.0", "libkv-absent-2.0.so.0 not found (install libsdl2-2.0-0)"},
        // A library that is there but is not SDL, as an SDL too old for one
        // of the functions would be.
        {"libz.so.1", "libz.so.1 has no SDL_CloseAudioDevice (SDL 2.26 or later is needed)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(openSdl(&error, c.library)) << c.library;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace kv::sdl
