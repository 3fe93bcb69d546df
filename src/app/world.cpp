#include <iostream>

#include "app/tools.h"

namespace kv::tools {

int exportWorld() {
    std::cerr << "korview: --export-world is not available yet\n";
    return 2;
}

}  // namespace kv::tools
