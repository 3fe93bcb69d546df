/*
 * Runs the one tool the host options name and returns its exit status, or, when they name none,
 * makes the program object, hooks up dropped maps and hands control to the program's main routine.
 */
#include "app/tools.h"

#include <memory>

#include "app/host_options.h"
#include "app/hosted.h"
#include "app/tool_support.h"
#include "shell/program.h"
#include "shell/program_object.h"

namespace kv::tools {

int korviewEntry() { return korviewEntry(host::mapToOpen()); }

int korviewEntry(const std::string& mapToOpen) {
    switch (host::options().tool) {
    case host::Tool::Export: return exportMap();
    case host::Tool::ExportWorld: return exportWorld();
    case host::Tool::Find: return findPlaces();
#if KV_HAVE_TMX
    case host::Tool::ExportTmx: return exportTmxMap();
    case host::Tool::ExportWorldTmx: return exportWorldTmx();
#else
    // Without KV_HAVE_TMX both options are still recognised, and end with status 2 from complain.
    case host::Tool::ExportTmx:
    case host::Tool::ExportWorldTmx: return complain("maps in Tiled's format cannot be written here");
#endif
    case host::Tool::Run: break;
    }
    // The program's own object, for the whole run; a map dropped on the
    // window reaches it only while it is there.
    const auto program = std::make_unique<shell::Program>();
    // Declared after `program`, so destroyed before it: the listener is cleared while the object
    // still exists, on a normal return and on unwinding alike.
    struct DropListener {
        DropListener() { host::setDropListener(shell::skipSplash); }
        ~DropListener() { host::setDropListener(nullptr); }
    } const dropListener;
    shell::setMapToOpen(mapToOpen);
    shell::setMapSource(host::takeDroppedMap);
    if (host::options().noSplash) shell::skipSplash();
    return shell::programMain();
}

}  // namespace kv::tools
