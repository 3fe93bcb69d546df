// How long a full redraw of the view on screen takes, timed the same way in
// the page and natively (bench/web_page.mjs sets the two side by side).
#pragma once

namespace kv::page {

// Redraws the map being viewed `n` times, the machine's backend replaced by
// one without input or time; the mean milliseconds of a redraw.
double millisecondsPerRedraw(int n);

}  // namespace kv::page
