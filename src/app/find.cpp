#include <iostream>

#include "app/tools.h"

namespace kv::tools {

int findPlaces() {
    std::cerr << "korview: --find is not available yet\n";
    return 2;
}

}  // namespace kv::tools
