// korview_frame [--time-redraws N] OUT [korview's command line]: runs korview
// as the command line says (headless, with a script) and writes the screen
// it ends with to OUT. With --time-redraws, then redraws the view N times and
// prints the mean milliseconds of one. Exits with the run's status.
#include <iostream>
#include <string>

#include "app/hosted.h"
#include "app/tools.h"
#include "common/safe_file.h"
#include "frame_blob.h"
#include "machine/machine.h"
#include "redraw_timing.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    int redraws = 0;
    if (argc >= 3 && std::string(argv[1]) == "--time-redraws") {
        redraws = std::stoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        std::cerr << "usage: korview_frame [--time-redraws N] OUT [korview options ...]\n";
        return 2;
    }
    const std::string out = argv[1];
    argv[1] = argv[0];
    const int status = kv::host::runHosted(argc - 1, argv + 1, [] { return kv::tools::korviewEntry(); });
    if (!kv::hasMachine()) return status;
    std::string why;
    if (!kv::writeFileSafely(out, kv::page::frameBlob(kv::machine().video), &why)) {
        std::cerr << "korview_frame: " << out << ": " << why << "\n";
        return 2;
    }
    if (redraws > 0) std::cout << kv::page::millisecondsPerRedraw(redraws) << "\n";
    return status;
}
