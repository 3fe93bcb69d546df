// What the host's tools share: the program started as far as maps can be
// loaded and drawn, with nobody at the keyboard, and the map files they are
// given turned into DOS paths.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/safe_file.h"
#include "common/screen_image.h"
#include "machine/machine.h"

namespace kv::tools {

// The backend of a tool run: a virtual clock, no sound, no screen. When the
// program shows a box and waits, the box is answered as a person who only
// reads it would (Esc; N to a yes/no question); a program that keeps waiting
// ends the run with status 2.
std::unique_ptr<Backend> makeToolBackend();

// Installs a machine with the tool backend on the DOS side the host options
// set up, keeps the program's standard output (bells) away from the tool's,
// and runs the program's start-up: graphics detection, memory, the settings,
// the capacities, the map's blocks and the default libraries. False with one
// line in `error` when the program would have stopped.
bool startProgram(std::string* error);

// The DOS path of a host map file. A file outside every mounted folder gets
// its folder mounted on the first free drive from D:. False with one line in
// `error` when there is no such file.
bool dosPathOfMap(const std::string& hostPath, std::string* dosPath, std::string* error);

// Loads a map with the program's own loader (its key file, libraries and
// big notes come with it). False when no map came out, with the program's
// messages joined into `error` (or a plain line when it said nothing).
bool loadMapQuietly(const std::string& dosPath, std::string* error);

// Writes "korview: LINE" on standard error; 2, a tool's status for it.
int complain(const std::string& line);

// The messages of the boxes the program showed since the last call.
std::vector<std::string> takeMessages();

// A tool's picture file, written through a SafeFile (common/safe_file.h):
// the picture goes to a temporary file of this run's own beside FILE and
// takes FILE's name only once complete, so a failed or stopped run leaves
// nothing behind and an old FILE intact, and of two runs at once the last
// to finish wins whole. FILE may be missing, a regular file or a link (the
// link is replaced, never written through); anything else is refused.
class PictureFile {
public:
    explicit PictureFile(std::string path) : path_(std::move(path)), file_(path_) {}

    // Tried before anything is drawn: false with the reason.
    bool reserve(std::string* error);
    bool write(const Image& picture, std::string* error);

private:
    bool why(const std::string& reason, std::string* error) const;

    std::string path_;
    SafeFile file_;
};

}  // namespace kv::tools
