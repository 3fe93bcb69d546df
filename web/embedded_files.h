// The demo world, built into the module so that the first picture needs no
// further download.
#pragma once

#include <cstddef>

namespace kv::page {

struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    size_t size;
};

extern const EmbeddedFile kDemoWorld[];
extern const size_t kDemoWorldFiles;

}  // namespace kv::page
