// korview_frame OUT [korview's command line]: runs korview as the command
// line says (headless, with a script) and writes the screen it ends with to
// OUT. Exits with the run's status.
#include <iostream>
#include <string>

#include "app/hosted.h"
#include "app/tools.h"
#include "common/safe_file.h"
#include "frame_blob.h"
#include "machine/machine.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: korview_frame OUT [korview options ...]\n";
        return 2;
    }
    const std::string out = argv[1];
    argv[1] = argv[0];
    const int status = kv::host::runHosted(argc - 1, argv + 1, [] {
        kv::shell::setMapToOpen(kv::host::mapToOpen());
        return kv::tools::korviewEntry();
    });
    if (!kv::hasMachine()) return status;
    std::string why;
    if (!kv::writeFileSafely(out, kv::page::frameBlob(kv::machine().video), &why)) {
        std::cerr << "korview_frame: " << out << ": " << why << "\n";
        return 2;
    }
    return status;
}
