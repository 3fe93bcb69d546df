/*
 * Turns the command-line arguments into one Options value and keeps the copy the rest of the
 * program reads. parseOptions walks the arguments, sending those that carry a value to apply and
 * the others to flag; both report bad input by throwing Bad, which parseOptions turns into an
 * error text. Once everything is read it checks the combinations and adds a default drive C:.
 * Parsing does not touch the shared copy: the caller passes the result to setOptions, after which
 * options() hands it out. takeMapParameter is a separate step on an Options value already parsed,
 * and may turn its first parameter into the map to open.
 */
#include "app/host_options.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <string_view>

namespace kv::host {

namespace {

// The single shared instance, built with its defaults on first use, so options() is valid even
// before setOptions has run.
Options& current() {
    static Options o;
    return o;
}

// Thrown by the helpers below and caught in parseOptions, so it never leaves this file; the
// message is the complete error text for the user.
struct Bad {
    std::string message;
};

// The whole text must be a number within lo to hi, both included. from_chars skips no spaces and
// takes no plus sign, so "8x", " 8" and "+8" all fail, as does a value too big for T.
template <typename T>
T number(const std::string& option, const std::string& value, T lo, T hi) {
    T v{};
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    if (ec != std::errc{} || end != value.data() + value.size() || v < lo || v > hi)
        throw Bad{option + ": bad number '" + value + "' (" + std::to_string(lo) + " to " + std::to_string(hi) + ")"};
    return v;
}

// The cast to unsigned char matters: tolower is undefined for the negative values a plain char
// above 127 can have.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "NAME=VALUE" with a non-empty NAME.
std::pair<std::string, std::string> assignment(const std::string& option, const std::string& value,
                                               const char* form) {
    // Splits at the first equals sign, so the value may hold more of them or be empty: "A=B=C"
    // gives "A" and "B=C".
    const size_t eq = value.find('=');
    if (eq == std::string::npos || eq == 0)
        throw Bad{option + ": expected " + form + ", not '" + value + "'"};
    return {value.substr(0, eq), value.substr(eq + 1)};
}

Adapter adapter(const std::string& value) {
    // The accepted spellings come from adapterName, so an adapter missing from this list cannot be
    // chosen even if it has a name there.
    static constexpr Adapter kAll[] = {Adapter::Vga, Adapter::Ega, Adapter::Cga, Adapter::Ibm8514, Adapter::None};
    for (Adapter a : kAll)
        if (lower(value) == adapterName(a)) return a;
    throw Bad{"--adapter: unknown adapter '" + value + "' (vga, ega, cga, ibm8514 or none)"};
}

// Stores one option that has a value. Drives and environment settings add up, a second tool is
// refused, and for the rest the last one given wins. A name with no branch here is ignored
// silently, so each name in takesValue needs one.
void apply(Options& o, const std::string& option, const std::string& value) {
    if (option == "--drive") {
        auto [letter, folder] = assignment(option, value, "X=DIR");
        if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0])) || folder.empty())
            throw Bad{"--drive: expected X=DIR with a drive letter X, not '" + value + "'"};
        // Stored in upper case so that "c=" and "C=" count as the same drive, and so that
        // parseOptions can look for 'C' alone.
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
        for (const Drive& d : o.drives)
            if (d.letter == up) throw Bad{std::string("--drive: drive ") + up + ": is given twice"};
        o.drives.push_back(Drive{up, folder});
    } else if (option == "--cd") {
        o.cd = value;
    } else if (option == "--program") {
        o.program = value;
    } else if (option == "--env") {
        auto [name, v] = assignment(option, value, "NAME=VALUE");
        o.env.push_back(EnvSetting{name, v});
    } else if (option == "--adapter") {
        o.adapter = adapter(value);
    } else if (option == "--memory") {
        o.memory = number<uint32_t>(option, value, 0, UINT32_MAX);
    } else if (option == "--script") {
        o.script = value;
    } else if (option == "--sound-log") {
        o.soundLog = value;
    } else if (option == "--scale") {
        o.scale = number<int>(option, value, 1, 16);
    } else if (option == "--export" || option == "--export-world" || option == "--find" || option == "--export-tmx" ||
               option == "--export-world-tmx") {
        // Find is what remains when no other name matches; a new tool needs its own line here as
        // well as in the condition above, or it would run as a search.
        const Tool t = option == "--export"           ? Tool::Export
                       : option == "--export-world"   ? Tool::ExportWorld
                       : option == "--export-tmx"     ? Tool::ExportTmx
                       : option == "--export-world-tmx" ? Tool::ExportWorldTmx
                                                      : Tool::Find;
        // Giving the same tool twice is refused too, since the test is only whether one has been
        // chosen.
        if (o.tool != Tool::Run)
            throw Bad{option + ": only one of --export, --export-world, --export-tmx, --export-world-tmx and --find at a time"};
        o.tool = t;
        (t == Tool::Find ? o.findText : o.toolMap) = value;
    } else if (option == "--out") {
        o.out = value;
    } else if (option == "--mag") {
        // The range starts at 1, which leaves 0 free to mean that no magnification was given.
        o.mag = number<int>(option, value, 1, 10);
    } else if (option == "--open") {
        o.open = value;
    }
}

// Decides whether parseOptions may consume the following argument as a value, so a name left out
// here ends up in flag instead of apply.
bool takesValue(std::string_view option) {
    static constexpr std::string_view kWithValue[] = {"--drive",  "--cd",     "--program",   "--env", "--adapter",
                                                      "--memory", "--script", "--sound-log", "--scale",
                                                      "--export", "--export-world", "--out", "--mag",
                                                      "--export-tmx", "--export-world-tmx",
                                                      "--find", "--open"};
    for (auto o : kWithValue)
        if (option == o) return true;
    return false;
}

void flag(Options& o, const std::string& option) {
    if (option == "--no-mouse") o.mouse = false;
    else if (option == "--headless") o.headless = true;
    else if (option == "--fullscreen") o.fullscreen = true;
    else if (option == "--force") o.force = true;
    else if (option == "--no-splash") o.noSplash = true;
    else if (option == "--help") o.help = true;
    else if (option == "--version") o.version = true;
    else throw Bad{"unknown option " + option + " (see --help)"};
}

}  // namespace

const char* adapterName(Adapter a) {
    switch (a) {
    case Adapter::Vga: return "vga";
    case Adapter::Ega: return "ega";
    case Adapter::Cga: return "cga";
    case Adapter::Ibm8514: return "ibm8514";
    case Adapter::None: return "none";
    }
    // Reached only by a value outside the enumerators; the switch has no default, which lets a
    // compiler warn when a new one is not handled.
    return "vga";
}

// On failure returns false and leaves *out untouched; error may be null, out may not.
bool parseOptions(const std::vector<std::string>& args, Options* out, std::string* error) {
    Options o;
    try {
        size_t i = 0;
        for (; i < args.size(); ++i) {
            const std::string& arg = args[i];
            // The marker itself is skipped, so parameters that begin with "--" can follow it.
            if (arg == "--") {
                ++i;
                break;
            }
            // The first argument without "--" ends the options for good: in "A.KOM --scale 2" all
            // three words become parameters.
            if (arg.rfind("--", 0) != 0) break;  // the program's own parameters start here
            // Only the first equals sign separates, so "--env=A=B" passes "A=B" on to be split
            // again.
            const size_t eq = arg.find('=');
            const std::string option = arg.substr(0, eq);
            if (!takesValue(option)) {
                if (eq != std::string::npos) throw Bad{option + " takes no value"};
                flag(o, option);
            } else if (eq != std::string::npos) {
                apply(o, option, arg.substr(eq + 1));
            } else {
                if (i + 1 >= args.size()) throw Bad{option + " needs a value"};
                // The next argument is taken whatever it looks like: "--find --help" searches for
                // the text "--help".
                apply(o, option, args[++i]);
            }
        }
        // When every argument was an option, i equals the size and the parameter list is empty.
        o.params.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    } catch (const Bad& b) {
        if (error) *error = b.message;
        return false;
    }
    // These checks wait until all options are read because they may come in any order. The first
    // one that matches supplies the message, so "--out x.png --mag 3" without a tool complains
    // about --out.
    std::string mistake;
    const bool tmx = o.tool == Tool::ExportTmx || o.tool == Tool::ExportWorldTmx;
    if (o.tool == Tool::Run && (!o.out.empty() || o.mag != 0))
        mistake = std::string(o.out.empty() ? "--mag" : "--out") + " needs --export or --export-world";
    else if ((o.tool == Tool::Export || o.tool == Tool::ExportWorld) && o.out.empty())
        mistake = std::string(o.tool == Tool::Export ? "--export" : "--export-world") + " needs --out FILE.png";
    else if (tmx && o.out.empty())
        mistake = std::string(o.tool == Tool::ExportTmx ? "--export-tmx" : "--export-world-tmx") + " needs --out DIR";
    else if (o.force && !tmx)
        mistake = "--force needs --export-tmx or --export-world-tmx";
    else if (o.tool == Tool::Find && (!o.out.empty() || o.mag != 0))
        mistake = "--find takes no --out or --mag";
    else if (o.tool != Tool::Run && (o.headless || !o.open.empty()))
        mistake = std::string(o.headless ? "--headless" : "--open") + " cannot be used with --export, --export-world, --export-tmx, --export-world-tmx or --find";
    else if (o.tool == Tool::Find && o.findText.empty())
        mistake = "--find needs a text to look for";
    else if ((o.tool == Tool::Export || o.tool == Tool::ExportWorld) &&
             lower(std::filesystem::path(o.out).extension().string()) != ".png")
        mistake = "--out " + o.out + ": the picture is a PNG file; give it a name ending in .png";
    if (!mistake.empty()) {
        if (error) *error = mistake;
        return false;
    }
    // Without a C: from the user, the current folder is mounted as C: ahead of the other drives;
    // driveCGiven keeps the difference between that default and an explicit choice.
    bool hasC = false;
    for (const Drive& d : o.drives) hasC = hasC || d.letter == 'C';
    if (!hasC) o.drives.insert(o.drives.begin(), Drive{'C', "."});
    o.driveCGiven = hasC;
    *out = std::move(o);
    return true;
}

// The ranges in this text are typed by hand and must follow the limits in apply, such as 1 to 16
// for --scale.
std::string usage(const std::string& programName) {
    return "usage: " + programName + " [host options] [--] [program parameters ...]\n"
           "\n"
           "host options:\n"
           "  --drive X=DIR       mount host folder DIR as DOS drive X: (repeatable; default C=.)\n"
           "  --cd DOSPATH        current drive and directory at start (default C:\\)\n"
           "  --program DOSPATH   the program's own file name, parameter 0 (default C:\\KORVIEW.EXE)\n"
           "  --env NAME=VALUE    set a DOS environment variable (repeatable); the host's KORMAP\n"
           "                      is passed through, as a DOS path when it names a mounted folder\n"
           "  --adapter A         what graphics detection finds: vga, ega, cga, ibm8514 or none\n"
           "  --no-mouse          no mouse driver answers\n"
           "  --memory BYTES      free memory when the program starts (default 1100000)\n"
           "  --headless          no window; virtual clock; needs --script\n"
           "  --script FILE       input script for --headless\n"
           "  --sound-log FILE    write a line for every tone and bell\n"
           "  --scale N           window size as a multiple of the screen (1 to 16)\n"
           "  --fullscreen        fill the desktop\n"
           "  --open MAP.KOM      once the menu is up, load that map and view it (no splash);\n"
           "                      a first parameter naming an existing .kom file does the same\n"
           "  --no-splash         start without the splash picture (about 18 s)\n"
           "  --help, --version   this text; the version\n"
           "\n"
           "tools (no window; they write no other file):\n"
           "  --export MAP.KOM --out FILE.png [--mag N]\n"
           "                      a picture of the whole map (N 1 to 10; default: the fit)\n"
           "  --export-world MAP.KOM --out FILE.png [--mag N]\n"
           "                      one picture of every map the edge links reach from MAP.KOM\n"
           "  --export-tmx MAP.KOM --out DIR [--mag N] [--force]\n"
           "                      the map in Tiled's format: DIR/NAME.tmx, its tileset and picture\n"
           "  --export-world-tmx MAP.KOM --out DIR [--mag N] [--force]\n"
           "                      every map the edge links reach, so, and DIR/NAME.world placing them\n"
           "                      (an existing DIR is replaced only with --force)\n"
           "  --find TEXT [MAP.KOM ...]\n"
           "                      the places whose notes, big notes, tile or link names\n"
           "                      hold TEXT, in any case (default: every map of the current folder)\n";
}

// The extension is compared first, in any case, so the disk is asked only about .kom names. With
// the error code overload a missing or unreadable path gives false and does not throw.
bool namesMapFile(const std::string& param) {
    std::error_code ec;
    return lower(std::filesystem::path(param).extension().string()) == ".kom" &&
           std::filesystem::is_regular_file(param, ec);
}

// Acts only when no tool and no --open was given; otherwise returns false with o unchanged. With
// parameters "A.KOM" and "X", where A.KOM exists, open becomes "A.KOM" and only "X" stays.
bool takeMapParameter(Options& o) {
    if (o.tool != Tool::Run || !o.open.empty() || o.params.empty() || !namesMapFile(o.params.front())) return false;
    // Copied before the erase, which destroys the element front() refers to.
    o.open = o.params.front();
    o.params.erase(o.params.begin());
    return true;
}

const Options& options() { return current(); }

// Assigns into the same object, so references obtained earlier from options() stay valid and see
// the new values.
void setOptions(const Options& o) { current() = o; }

}  // namespace kv::host
