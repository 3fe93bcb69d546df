#include "app/tools.h"

#include "app/host_options.h"
#include "app/tool_support.h"
#include "shell/program.h"

namespace kv::tools {

int korviewEntry() {
    switch (host::options().tool) {
    case host::Tool::Export: return exportMap();
    case host::Tool::ExportWorld: return exportWorld();
    case host::Tool::Find: return findPlaces();
#if KV_HAVE_TMX
    case host::Tool::ExportTmx: return exportTmxMap();
    case host::Tool::ExportWorldTmx: return exportWorldTmx();
#else
    case host::Tool::ExportTmx:
    case host::Tool::ExportWorldTmx: return complain("maps in Tiled's format cannot be written here");
#endif
    case host::Tool::Run: break;
    }
    return shell::programMain();
}

}  // namespace kv::tools
