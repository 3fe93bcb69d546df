// kvgallery: the test drawing on the graphics screen the host set up (the
// adapter comes from --adapter), for scripted shots and pixel checks. Any
// key ends it.
#include "app/hosted.h"
#include "dos/dos.h"
#include "graph/graph.h"
#include "machine/machine.h"
#include "test_picture.h"

namespace {

int gallery() {
    using namespace kv::graph;
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    if (GraphResult() != grOk) {
        kv::dos::writeLine(GraphErrorMsg(driver));
        return 1;
    }
    drawTestPicture();
    kv::machine().readKey();
    CloseGraph();
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return kv::host::runHosted(argc, argv, gallery); }
