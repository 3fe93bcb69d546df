/*
 * Resets the saved screens, then the console's own state.
 */
#include "crt/crt.h"

#include "crt/detail.h"

namespace kv::crt {

void resetCrt() {
    detail::resetSaves();
    detail::resetConsole();
}

}  // namespace kv::crt
