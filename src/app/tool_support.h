// What the host's tools share: the program started as far as maps can be
// loaded and drawn, with nobody at the keyboard, and the map files they are
// given turned into DOS paths.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "common/safe_file.h"
#include "machine/machine.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "shell/program_object.h"

namespace kv::tools {

// The backend of a tool run: a virtual clock, no sound, no screen, nobody
// at the keyboard; a program that waits for a key ends the run (status 2).
std::unique_ptr<Backend> makeToolBackend();

// Puts the tool backend on the machine the host options set up, keeps the
// program's standard output away from the tool's, makes the tool's own
// program object and runs the program's start-up on it quietly (no boxes):
// graphics detection, memory, the settings, the capacities, the map's blocks
// and the default libraries. The object is current while the tool keeps it;
// nullptr with one line in `error` when the program would have stopped.
std::unique_ptr<shell::Program> startProgram(std::string* error);

// The DOS path of a host map file. A file outside every mounted folder gets
// its folder mounted on the first free drive from D:. False with one line in
// `error` when there is no such file.
bool dosPathOfMap(const std::string& hostPath, std::string* dosPath, std::string* error);

// Loads a map with the program's own reader into the program's map (its key
// file, libraries and big notes come with it) and settles the view on it as
// the viewer would. False when no map came out, with the reader's messages
// joined into `error` (or a plain line when it said nothing); the caller
// names the map as its user knows it.
bool loadMapQuietly(const std::string& dosPath, std::string* error);

// A map of a tool's own: a document that keeps its layers, tables and
// library tables here, with the program's capacities and, until a map is
// read, the program's libraries; and the view the viewer would open it at.
class ToolMap {
public:
    ToolMap();
    ToolMap(const ToolMap&) = delete;
    ToolMap& operator=(const ToolMap&) = delete;

    // As loadMapQuietly, into this document and view. For a map that
    // loaded, `warnings` has what the reader said of it, one line each, and
    // a line when the key file it names is found nowhere.
    bool read(const std::string& dosPath, std::string* error, std::vector<std::string>* warnings = nullptr);

    MapData doc;
    ViewState view;

private:
    std::vector<uint8_t> layers_[6];
    std::vector<uint16_t> refs_[2];
    std::vector<PString<60>> notes_;
    std::vector<PString<8>> links_;
    ForegroundTable symbols_;
    std::array<FillPattern, kLastUserFill + 1> fills_{};
};

// Writes "korview: LINE" on standard error; 2, a tool's status for it.
int complain(const std::string& line);
// Writes "korview: warning: LINE" on standard error: the run goes on.
void warn(const std::string& line);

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
    // Runs `body` on the open file, then gives the file its name; false with
    // the reason (`body` says its own in `why`) when anything failed.
    bool write(const std::function<bool(std::FILE* out, std::string* why)>& body, std::string* error);
    bool write(const IndexedImage& picture, std::string* error);

private:
    bool why(const std::string& reason, std::string* error) const;

    std::string path_;
    SafeFile file_;
};

}  // namespace kv::tools
