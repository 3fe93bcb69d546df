// The host command line: korview [host options] [--] [program parameters ...].
// Parsing only; hosted.h builds the machine from the result. The options of
// the current run stay queryable (the graphics library asks for the adapter).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv::host {

// What graphics detection finds.
enum class Adapter : uint8_t { Vga, Ega, Cga, Ibm8514, None };
const char* adapterName(Adapter a);

struct Drive {
    char letter;         // upper case
    std::string folder;  // host folder as given
};

struct EnvSetting {
    std::string name, value;
};

// What a run does: the program itself, or one of the host's own tools that
// work on map files without a screen.
enum class Tool : uint8_t {
    Run,          // the program
    Export,       // --export MAP --out FILE.png: a picture of a whole map
    ExportWorld,  // --export-world MAP --out FILE.png: the maps its edge links reach
    Find,         // --find TEXT [MAP ...]: places whose texts hold TEXT
    ExportTmx,       // --export-tmx MAP --out DIR: the map in Tiled's format
    ExportWorldTmx   // --export-world-tmx MAP --out DIR: the edge-linked maps and a Tiled world
};

struct Options {
    std::vector<Drive> drives;  // C=. comes first unless a --drive names C
    bool driveCGiven = false;   // a --drive names C
    std::string cd = "C:\\";
    std::string program = "C:\\KORVIEW.EXE";
    std::vector<EnvSetting> env;  // --env, in order
    Adapter adapter = Adapter::Vga;
    bool mouse = true;
    uint32_t memory = 1100000;
    bool headless = false;
    std::string script;
    std::string soundLog;
    int scale = 0;  // 0: fit the desktop
    bool fullscreen = false;
    Tool tool = Tool::Run;
    std::string toolMap;   // the map of --export and --export-world, a host path
    std::string out;       // --out: the picture to write, a host path
    int mag = 0;           // --mag 1..10; 0: the loader's fit
    bool force = false;    // --force: --export-tmx and --export-world-tmx may replace DIR
    std::string findText;  // --find; the maps are the parameters
    std::string open;      // --open: a map to load and view once the menu is up, a host path
    bool noSplash = false; // --no-splash: no splash picture at start (a map to open skips it too)
    bool help = false;
    bool version = false;
    std::vector<std::string> params;  // the program's parameters 1..n
};

// Parses the arguments after argv[0]. On a bad option returns false with a
// one-line `error`. Only the form is checked here: folders and files are
// checked when the run is set up.
bool parseOptions(const std::vector<std::string>& args, Options* out, std::string* error);

// Whether a parameter names a map to open rather than a program
// parameter: an existing host file whose name ends in .kom in any case.
bool namesMapFile(const std::string& param);

// The first parameter of a program run without --open that names a map
// file becomes the map to open (korview MAP.KOM); anything else stays the
// program's parameters. True when it did.
bool takeMapParameter(Options& o);

// The --help text.
std::string usage(const std::string& programName);

// The options of the current run (the defaults until a run sets them).
const Options& options();
void setOptions(const Options& o);

}  // namespace kv::host
