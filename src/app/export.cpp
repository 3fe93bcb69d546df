#include <iostream>

#include "app/tools.h"

namespace kv::tools {

int exportMap() {
    std::cerr << "korview: --export is not available yet\n";
    return 2;
}

}  // namespace kv::tools
