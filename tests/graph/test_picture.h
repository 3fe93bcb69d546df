// The test drawing shown by graph_gallery and kvgallery: every kind of
// operation the library offers, on one screen.
#pragma once

namespace kv::graph {

void drawTestPicture();

}  // namespace kv::graph
