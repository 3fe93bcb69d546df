// kvmake: writes the files a map-set description defines.
//   kvmake [-o DIR] [-n] DESCRIPTION...     ("-" reads standard input)
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/safe_file.h"
#include "kvmake/mapset_writer.h"

namespace fs = std::filesystem;

namespace {

int usage() {
    std::cerr << "usage: kvmake [-o DIR] [-n] DESCRIPTION...\n"
                 "  -o DIR  write the files under DIR (default: the current directory)\n"
                 "  -n      only list the files and their sizes\n"
                 "  DESCRIPTION \"-\" reads standard input; the format is in tools/kvmake/README.md\n";
    return 2;
}

// Puts the whole input into text and returns false only when a named file cannot be opened.
bool readText(const std::string& path, std::string& text) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
        return true;
    }
    // Binary mode keeps the bytes as they are on every platform; the parser itself drops a
    // carriage return at a line's end.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file makes the insertion above set the fail bit of s, but str() still gives an
    // empty text, so it counts as read.
    text = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path outDir = ".";
    bool dryRun = false;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A trailing -o without a directory does not match here; it falls through to the
        // unknown-option case and ends with status 2.
        if (a == "-o" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (a == "-n") {
            dryRun = true;
        } else if (a == "-h" || a == "--help") {
            usage();
            // Asking for help is a success, so the 2 that usage returns is dropped.
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" has size 1 and so passes on as an input name.
            return usage();
        } else {
            inputs.push_back(a);
        }
    }
    if (inputs.empty()) return usage();

    int status = 0;
    for (const std::string& input : inputs) {
        std::string text;
        if (!readText(input, text)) {
            std::cerr << "kvmake: cannot read " << input << "\n";
            // One bad input does not stop the others; the status stays 1 to the end.
            status = 1;
            continue;
        }
        const kv::mapset::BuildResult r = kv::mapset::buildMapSet(text);
        if (!r.ok()) {
            std::cerr << input << ": " << r.error << "\n";
            status = 1;
            continue;
        }
        for (const auto& f : r.files) {
            std::cout << f.name << " " << f.bytes.size() << "\n";
            if (dryRun) continue;
            const fs::path p = outDir / f.name;
            std::error_code ec;
            // File names may contain directories, as in "sets/a.kom". The error_code form does not
            // throw, so trouble here is left to show up in the write below.
            fs::create_directories(p.parent_path(), ec);
            std::string why;
            if (!kv::writeFileSafely(p, f.bytes, &why)) {
                std::cerr << "kvmake: cannot write " << p.string() << " (" << why << ")\n";
                status = 1;
            }
        }
    }
    return status;
}
