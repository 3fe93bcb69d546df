// The page a person uses: the machine's screen in a <canvas>, the browser's
// keys, mouse and touch into the machine, speaker tones and the bell through
// Web Audio. The program's polls and delays become yields to the browser
// (Asyncify), so its own loops stay as they are; an idle program waits for
// the next event or the next blink of the cursor, and costs nothing meanwhile.
//
// The page script (web/page.js) owns the canvas and the events; it calls the
// functions below, which are exported from the module.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "machine/machine.h"

namespace kv::web {

std::unique_ptr<kv::Backend> makeBackend();

// Work the page asks for that must run where the program waits for the
// person (a whole-map picture draws with the program's own renderer): it
// runs at the next poll of a waiting, idle program.
void runWhenIdle(std::function<void()> task);

// The bell character the program writes, as a short beep.
void ringBell();

}  // namespace kv::web

// Called by the page script.
extern "C" {
// A key went down or up. `code` and `key` are KeyboardEvent.code and .key;
// `mods` holds 1 Shift, 2 Ctrl, 4 Alt, 8 Caps Lock, 16 Num Lock. Returns 1
// when the key was the program's (the page then keeps it from the browser).
int kvKeyDown(const char* code, const char* key, int mods);
void kvKeyUp(const char* code, int mods);
// The pointer at fractions x, y (0..1) of the canvas, with buttons 1 left,
// 2 right, 4 middle held; `touch` when a finger moves it.
void kvPointer(double x, double y, int buttons, int touch);
// 1 while the program waits for the person with every key taken.
int kvIdle();
}
