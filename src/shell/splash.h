// The product's picture, faded in and out once at start-up.
#pragma once

namespace kv {

// Graphics mode, the four pictures of "kormap.scr" and the maker's mark
// faded in, a second's pause, faded out, and back to text mode. Without the
// file, on a screen under 300 lines, or with a damaged file, nothing is
// shown and no time passes.
void showSplash();

// Whether the splash is to be left out (or cut short while it shows), and
// the setting of it; a new program object starts with it clear.
bool splashSkipped();
void setSplashSkipped(bool skipped);

}  // namespace kv
