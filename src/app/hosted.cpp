#include "app/hosted.h"

#include <cctype>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/host_options.h"
#include "common/safe_file.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "graph/graph.h"
#include "headless/script_backend.h"
#include "machine/machine.h"
#if KV_HAVE_SDL
#include "sdl/sdl_backend.h"
#endif
#if KV_HAVE_WEB
#include "web/web_backend.h"
#endif

#ifndef KV_VERSION
#define KV_VERSION "unknown"
#endif

namespace kv::host {

namespace {

struct Stop {
    std::string message;
};

// The sound log of the run: written to a file of its own beside the named
// one, which takes the name when the run ends.
std::unique_ptr<SafeFile>& soundLogFile() {
    static std::unique_ptr<SafeFile> file;
    return file;
}

void openSoundLog(const std::string& path) {
    auto file = std::make_unique<SafeFile>(path);
    std::string why;
    if (!file->open(&why)) throw Stop{"--sound-log " + path + ": cannot be written (" + why + ")"};
    std::FILE* f = file->stream();
    machine().setSoundSink([f](const std::string& line) {
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        std::fflush(f);
    });
    soundLogFile() = std::move(file);
}

// False, with the line said, when the finished log could not take its name.
bool closeSoundLog(std::ostream& err) {
    auto& file = soundLogFile();
    if (!file) return true;
    machine().setSoundSink(nullptr);
    std::string why;
    const bool ok = file->commit(&why);
    if (!ok) err << "korview: --sound-log: " << why << std::endl;
    file.reset();
    return ok;
}

// The DOS path --open resolved to.
std::string& openedMap() {
    static std::string path;
    return path;
}

// The map --open names (or one dropped on the window) must be a map file the
// program can load: the loader takes the name up to its first "." and adds
// ".kom". `what` starts each complaint ("--open WORLD.TXT").
void checkMapToOpen(const std::string& hostPath, const std::string& what) {
    std::error_code ec;
    const auto status = std::filesystem::status(hostPath, ec);
    if (!std::filesystem::exists(status)) throw Stop{what + ": no such file"};
    if (!std::filesystem::is_regular_file(status)) throw Stop{what + ": not a file"};
    std::string ext = std::filesystem::path(hostPath).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".kom") throw Stop{what + ": not a map file (.KOM)"};
}

// The DOS path of a map to open. A map outside every mounted folder gets its
// own folder as drive C: when `firstDrive` is C (so its key, libraries, big
// notes and linked maps are beside it), or as the first free drive from
// `firstDrive` on, as the tools do.
std::string dosPathOfMapToOpen(const std::string& hostPath, char firstDrive, const std::string& what) {
    std::string dosPath = dos::hostPathToDos(hostPath);
    if (dosPath.empty()) {
        char letter = firstDrive;
        while (letter != 'C' && letter <= 'Z' && dos::driveValid(letter)) ++letter;
        if (letter > 'Z') throw Stop{what + ": outside every --drive folder, and no drive is left for its folder"};
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::absolute(hostPath, ec).parent_path();
        std::string error;
        if (ec || !dos::mountHostDrive(letter, folder.string(), &error))
            throw Stop{what + ": cannot mount its folder as " + letter + ": (" + (ec ? ec.message() : error) + ")"};
        dosPath = dos::hostPathToDos(hostPath);
    }
    // A name DOS cannot list (none of its folder's entries matches it).
    if (dosPath.empty()) throw Stop{what + ": has no DOS name"};
    return dosPath;
}

// Told of every map dropped and queued.
void (*&dropListener())() {
    static void (*listener)() = nullptr;
    return listener;
}

// The map last dropped on the window, until the main menu takes it.
std::string& droppedMap() {
    static std::string path;
    return path;
}

#if KV_HAVE_SDL
// A display to open a window on: X or Wayland, or a video driver the
// person chose by name (SDL_VIDEODRIVER: a console's, an off-screen one).
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
    return false;
}
#endif

void buildMachine(const Options& o) {
    if (o.tool != Tool::Run) {  // the tools draw off screen and wait for nobody
        installMachine(makeBareMachine());
        return;
    }
    if (o.headless) {
        std::string error;
        auto script = headless::ScriptBackend::fromFile(o.script, &error);
        if (!script) throw Stop{error};
        headless::installScript(std::move(script));
        return;
    }
#if KV_HAVE_SDL
    // Without a display a window would never be seen and the program would
    // wait for keys nobody can give; the tools and --headless need none.
    if (!hasDisplay())
        throw Stop{"no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "use --headless --script FILE, or a tool such as --export"};
    sdl::WindowOptions window;
    window.scale = o.scale;
    window.fullscreen = o.fullscreen;
    window.dropped = [](const std::string& hostPath) {
        const DroppedFile d = dropMap(hostPath);
        return sdl::DropNote{d.note, d.queued};
    };
    std::unique_ptr<Backend> backend;
    try {
        backend = sdl::makeBackend(window);
    } catch (const std::exception& e) {
        throw Stop{std::string("cannot open a window: ") + e.what()};
    }
    installMachine(std::make_unique<Machine>(std::move(backend)));
#elif KV_HAVE_WEB
    installMachine(std::make_unique<Machine>(web::makeBackend()));
#else
    throw Stop{"built without a window: use --headless --script FILE"};
#endif
}

graph::Adapter graphAdapter(Adapter a) {
    switch (a) {
    case Adapter::Vga: return graph::Adapter::VGA;
    case Adapter::Ega: return graph::Adapter::EGA;
    case Adapter::Cga: return graph::Adapter::CGA;
    case Adapter::Ibm8514: return graph::Adapter::IBM8514;
    case Adapter::None: return graph::Adapter::None;
    }
    return graph::Adapter::VGA;
}

void configureDos(const Options& o) {
    dos::reset();
    std::string error;
    for (const Drive& d : o.drives) {
        if (!std::filesystem::is_directory(d.folder))
            throw Stop{std::string("--drive ") + d.letter + "=" + d.folder + ": no such folder"};
        if (!dos::mountHostDrive(d.letter, d.folder, &error)) throw Stop{std::string("--drive ") + d.letter + ": " + error};
    }
    if (!o.open.empty()) openedMap() = dosPathOfMapToOpen(o.open, o.driveCGiven ? 'D' : 'C', "--open " + o.open);
    if (!dos::setCurrentPath(o.cd, &error)) throw Stop{"--cd " + o.cd + ": " + error};
    dos::setProgramName(o.program);
    dos::setCommandLine(o.params);
    if (const char* kormap = std::getenv("KORMAP"); kormap && *kormap) {
        const std::string dosPath = dos::hostPathToDos(kormap);
        dos::setEnv("KORMAP", dosPath.empty() ? std::string(kormap) : dosPath);
    }
    for (const EnvSetting& e : o.env) dos::setEnv(e.name, e.value);
    dos::heap().reset(o.memory);
}

}  // namespace

std::optional<int> setUp(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    const std::string name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "korview";
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    Options o;
    std::string error;
    try {
        if (!parseOptions(args, &o, &error)) throw Stop{error};
        if (o.help) {
            out << usage(name);
            return 0;
        }
        if (o.version) {
            // Two versions meet in one program; say which is which.
            out << "KORView " << KV_VERSION << "\n"
                << "\"Version 3.0\" on the title line is the DOS program's own version, kept as it was.\n";
            return 0;
        }
        if (o.headless && o.script.empty()) throw Stop{"--headless needs --script FILE"};
        if (!o.headless && !o.script.empty()) throw Stop{"--script needs --headless"};
        takeMapParameter(o);
        setOptions(o);
        openedMap().clear();
        droppedMap().clear();
        if (!o.open.empty()) checkMapToOpen(o.open, "--open " + o.open);
        // The DOS side first: a mistake in it stops the run before a window opens.
        configureDos(o);
        buildMachine(o);
        machine().mouse.installed = o.mouse;
        if (!o.soundLog.empty()) openSoundLog(o.soundLog);
        graph::setDetectedAdapter(graphAdapter(o.adapter));
    } catch (const Stop& s) {
        // Script errors already name the script and line.
        const bool scriptLine = o.headless && !o.script.empty() && s.message.rfind(o.script + ":", 0) == 0;
        err << (scriptLine ? "" : name + ": ") << s.message << std::endl;
        return 2;
    }
    return std::nullopt;
}

const std::string& mapToOpen() { return openedMap(); }

DroppedFile dropMap(const std::string& hostPath) {
    const std::string name = std::filesystem::path(hostPath).filename().string();
    try {
        checkMapToOpen(hostPath, name);
        // Drive C: is taken by now; a map from elsewhere gets the next free drive.
        droppedMap() = dosPathOfMapToOpen(hostPath, 'D', name);
        if (dropListener()) dropListener()();
    } catch (const Stop& s) {
        return {false, s.message};
    }
    return {true, name + " opens at the main menu"};
}

std::string takeDroppedMap() { return std::exchange(droppedMap(), std::string()); }

void setDropListener(void (*listener)()) { dropListener() = listener; }

int runHosted(int argc, const char* const* argv, int (*programEntry)()) {
    if (auto stop = setUp(argc, argv, std::cout, std::cerr)) return *stop;
    int status = 0;
    try {
        status = programEntry();
    } catch (const RunEnded& e) {
        status = e.status;
    }
    machine().noSound();
    if (!closeSoundLog(std::cerr) && status == 0) status = 2;
    return status;
}

}  // namespace kv::host
