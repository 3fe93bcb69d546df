#include "app/tool_support.h"

#include <filesystem>
#include <iostream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "dos/dos.h"
#include "mapdata/map_data.h"
#include "mapdata/map_loader.h"
#include "shell/startup.h"
#include "viewer/open_map.h"

namespace kv::tools {

namespace {

// Nobody is at the keyboard of a tool run and nothing is shown: a virtual
// clock, no sound, no screen. The tools start the program quietly and read
// and draw maps without a box, so nothing waits for a key; should anything
// come to wait all the same, the run ends (status 2) instead of hanging.
class ToolBackend : public Backend {
public:
    void pump(bool mayWait) override {
        if (!mayWait || machine().keysBuffered() != 0) {
            quiet_ = 0;
            return;
        }
        if (++quiet_ > 1'000'000) throw RunEnded{2};
    }
    void present() override {}
    uint64_t now() override { return clock_; }
    void sleep(uint32_t ms) override { clock_ += ms; }
    void speaker(uint32_t) override {}

private:
    uint64_t clock_ = 0;
    uint64_t quiet_ = 0;
};

// What the program wrote before it stopped, its lines joined into one
// ("Graphics initialisation error. Unable to run. Error code -2").
std::string joinedLines(const std::string& text) {
    std::string joined, line;
    auto flush = [&] {
        const size_t first = line.find_first_not_of(" \a");
        if (first != std::string::npos) {
            const size_t last = line.find_last_not_of(" \a");
            joined += (joined.empty() ? "" : " ") + line.substr(first, last + 1 - first);
        }
        line.clear();
    };
    for (char c : text) {
        if (c == '\r' || c == '\n') flush();
        else line += c;
    }
    flush();
    return joined;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// Two parts of what was said, in one line: a part that ends without a stop
// of its own gets one, so that the two do not run together as one sentence
// ("... ends too soon. It is damaged ...").
void append(std::string& line, const std::string& part) {
    const std::string text = trimmed(part);
    if (text.empty()) return;
    if (!line.empty()) line += std::string(std::string_view(".!?:").find(line.back()) == std::string_view::npos ? ". " : " ");
    line += text;
}

// A message as one line: the two lines it is shown on become two sentences.
std::string oneLine(const std::string& message) {
    std::string line;
    size_t start = 0;
    for (size_t brk; (brk = message.find(kMessageBreak, start)) != std::string::npos; start = brk + 1)
        append(line, message.substr(start, brk - start));
    append(line, message.substr(start));
    return line;
}

}  // namespace

std::unique_ptr<Backend> makeToolBackend() { return std::make_unique<ToolBackend>(); }

std::unique_ptr<shell::Program> startProgram(std::string* error) {
    Machine& m = machine();
    auto program = std::make_unique<shell::Program>();
    m.setBackend(makeToolBackend());
    // The program's standard output (its bells, the lines it stops with)
    // is kept from the tool's.
    static std::string programOutput;
    programOutput.clear();
    m.setStdoutSink(&programOutput);
    try {
        startUpQuietly();
        if (!resetMapAndView()) throw RunEnded{0};
        loadDefaultLibraries(ReadProgress{});
    } catch (const RunEnded&) {
        const std::string said = joinedLines(programOutput);
        *error = said.empty() ? "the program could not start" : said;
        return nullptr;
    }
    return program;
}

bool dosPathOfMap(const std::string& hostPath, std::string* dosPath, std::string* error) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(hostPath, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        *error = hostPath + ": no such file";
        return false;
    }
    std::string dos = dos::hostPathToDos(path.string());
    if (dos.empty()) {
        // The first free drive from D:; once every letter is taken, the one
        // a tool mounted longest ago takes the new folder (the map read from
        // it before is done with), so any number of folders can be reached.
        // A letter counts as the tool's while it still shows the folder the
        // tool put there.
        static std::vector<std::pair<char, std::string>> mountedHere;
        char letter = 'D';
        while (letter <= 'Z' && dos::driveValid(letter)) ++letter;
        while (letter > 'Z' && !mountedHere.empty()) {
            const auto [oldest, folder] = mountedHere.front();
            mountedHere.erase(mountedHere.begin());
            if (dos::dosPathToHost(std::string(1, oldest) + ":\\") == folder) letter = oldest;
        }
        std::string why;
        if (letter <= 'Z' && dos::mountHostDrive(letter, path.parent_path().string(), &why))
            mountedHere.emplace_back(letter, dos::dosPathToHost(std::string(1, letter) + ":\\"));
        else {
            *error = hostPath + ": cannot be reached from a DOS drive" + (why.empty() ? "" : " (" + why + ")");
            return false;
        }
        dos = dos::hostPathToDos(path.string());
    }
    if (dos.empty()) {
        *error = hostPath + ": has no DOS name";
        return false;
    }
    *dosPath = dos;
    return true;
}

namespace {

// As a person would: go to the map's folder, then read it.
bool readInto(MapData& doc, ViewState& view, const std::string& dosPath, std::string* error,
              std::vector<std::string>* warnings = nullptr) {
    const dos::PathParts parts = dos::fSplit(dosPath);
    if (!parts.dir.empty()) {
        std::string dir = parts.dir;
        if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
        dos::changeDir(dir);
    }
    const MapReadResult read = readMap(doc, dosPath, true);
    if (!read.loaded()) {
        std::string said;
        for (const std::string& m : read.messages) append(said, oneLine(m));
        *error = said.empty() ? "not loaded" : said;
        return false;
    }
    if (warnings) {
        warnings->clear();
        for (const std::string& m : read.messages) warnings->push_back(oneLine(m));
        // The program shows nothing for it, but the tiles then come out in the
        // colours of the map's own key, often all black.
        if (read.keyFileMissing)
            warnings->push_back("The key file " + doc.keyFileName + " cannot be found. The map's own key is used");
    }
    settleLoadedMap(doc, view);
    return true;
}

}  // namespace

bool loadMapQuietly(const std::string& dosPath, std::string* error) { return readInto(map(), view(), dosPath, error); }

ToolMap::ToolMap() : view(kv::view()), symbols_(ForegroundSet()), fills_(FillPatternSet()) {
    doc.maxLocations = map().maxLocations;
    doc.maxNoteEntries = map().maxNoteEntries;
    doc.maxLinkEntries = map().maxLinkEntries;
    const size_t locations = size_t{doc.maxLocations} + 1;
    for (std::vector<uint8_t>& layer : layers_) layer.assign(locations, 0);
    for (std::vector<uint16_t>& refs : refs_) refs.assign(locations, 0);
    notes_.assign(size_t{doc.maxNoteEntries} + 1, PString<60>{});
    links_.assign(size_t{doc.maxLinkEntries} + 1, PString<8>{});
    doc.tile = layers_[0].data();
    doc.foreground = layers_[1].data();
    doc.modifier = layers_[2].data();
    doc.roads = layers_[3].data();
    doc.rivers = layers_[4].data();
    doc.borders = layers_[5].data();
    doc.linkRef = refs_[0].data();
    doc.noteRef = refs_[1].data();
    doc.notes = notes_.data();
    doc.linkNames = links_.data();
    doc.symbols = &symbols_;
    doc.fills = fills_.data();
}

bool ToolMap::read(const std::string& dosPath, std::string* error, std::vector<std::string>* warnings) {
    return readInto(doc, view, dosPath, error, warnings);
}

int complain(const std::string& line) {
    std::cerr << "korview: " << line << std::endl;
    return 2;
}

void warn(const std::string& line) { std::cerr << "korview: warning: " << line << std::endl; }

bool PictureFile::reserve(std::string* error) {
    std::string reason;
    if (!replaceable(path_, &reason) || !file_.open(&reason)) return why(reason, error);
    return true;
}

bool PictureFile::write(const std::function<bool(std::FILE*, std::string*)>& body, std::string* error) {
    std::string reason;
    if (!body(file_.stream(), &reason) || !file_.commit(&reason)) {
        file_.discard();
        return why(reason, error);
    }
    return true;
}

bool PictureFile::write(const IndexedImage& picture, std::string* error) {
    return write([&](std::FILE* f, std::string* why) { return writePng(picture, f, why); }, error);
}

bool PictureFile::why(const std::string& reason, std::string* error) const {
    *error = path_ + ": cannot be written (" + reason + ")";
    return false;
}

}  // namespace kv::tools
