// The text-screen toolkit in one include: direct screen writes and frames
// (screen.h), screen copies and framed windows (windows.h), and the console
// with its cursor, keyboard, tones and delays (console.h).
#pragma once

#include "crt/console.h"
#include "crt/screen.h"
#include "crt/windows.h"

namespace kv::crt {

// Back to the start-up state: no windows or saved screens (their heap
// blocks are freed, so call it before resetting the heap), the whole
// screen as the text window, textAttr light grey on black, no half-read
// extended key. The screen and cursor belong to the machine and stay.
void resetCrt();

}  // namespace kv::crt
