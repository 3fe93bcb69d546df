#include "app/tools.h"

#include "app/host_options.h"
#include "shell/program.h"

namespace kv::tools {

int korviewEntry() {
    switch (host::options().tool) {
    case host::Tool::Export: return exportMap();
    case host::Tool::ExportWorld: return exportWorld();
    case host::Tool::Find: return findPlaces();
    case host::Tool::ExportTmx: return exportTmxMap();
    case host::Tool::ExportWorldTmx: return exportWorldTmx();
    case host::Tool::Run: break;
    }
    return shell::programMain();
}

}  // namespace kv::tools
