// The machine's screen as bytes, to compare runs of the same script on two
// builds: the mode, the palette registers and the DAC, then the framebuffer's
// colour numbers in graphics modes or the text cells and cursor in text mode.
#pragma once

#include <string>

#include "machine/machine.h"

namespace kv::page {

std::string frameBlob(const VideoState& video);

}  // namespace kv::page
