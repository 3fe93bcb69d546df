// korview: the host command line, the machine and its backend, then the
// program (or one of the host's tools).
#include "app/host_options.h"
#include "app/hosted.h"
#include "app/tools.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    return kv::host::runHosted(argc, argv, [] {
        kv::shell::setMapToOpen(kv::host::mapToOpen());
        kv::shell::setMapSource(kv::host::takeDroppedMap);
        kv::host::setDropListener(kv::shell::skipSplash);
        if (kv::host::options().noSplash) kv::shell::skipSplash();
        return kv::tools::korviewEntry();
    });
}
