// korview: the host command line, the machine and its backend, then the
// program (or one of the host's tools).
#include "app/host_options.h"
#include "app/hosted.h"
#include "app/tools.h"

int main(int argc, char** argv) {
    return kv::host::runHosted(argc, argv, [] { return kv::tools::korviewEntry(); });
}
