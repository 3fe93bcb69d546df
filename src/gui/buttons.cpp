#include "gui/buttons.h"

namespace kv {

uint8_t TopColour = 15;
uint8_t BevelWidth = 3;

}  // namespace kv
