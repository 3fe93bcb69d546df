#include "app/tool_support.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "dos/dos.h"
#include "gui/message_box.h"
#include "mapdata/map_data.h"
#include "mapdata/map_loader.h"
#include "shell/startup.h"
#include "viewer/open_map.h"

namespace kv::tools {

namespace {

struct Reported {
    std::vector<std::string> messages;
    std::string prompt;  // of the box up now
    std::string programOutput;  // the program's standard output, kept from the tool's
};

Reported& reported() {
    static Reported r;
    return r;
}

void noteBox(const std::string& message, const std::string& prompt) {
    Reported& r = reported();
    r.prompt = prompt;
    const size_t first = message.find_first_not_of(' ');
    if (prompt == "Please Wait" || first == std::string::npos) return;
    r.messages.push_back(message.substr(first, message.find_last_not_of(' ') + 1 - first));
}

class ToolBackend : public Backend {
public:
    void pump(bool mayWait) override {
        Machine& m = machine();
        if (!mayWait || m.keysBuffered() != 0) {
            quiet_ = 0;
            return;
        }
        // A box waits for a key: answer it once the program has settled.
        if (BoxShownFlag && ++quiet_ >= 64) {
            quiet_ = 0;
            if (++answers_ > 64) throw RunEnded{2};
            m.pushKey(reported().prompt == "Press Y or N" ? biosKey(0x31, 'n') : biosKey(0x01, 0x1B));
        } else if (!BoxShownFlag && ++quiet_ > 50'000'000) {
            throw RunEnded{2};  // waiting for a person who is not there
        }
    }
    void present() override {}
    uint64_t now() override { return clock_; }
    void sleep(uint32_t ms) override { clock_ += ms; }
    void speaker(uint32_t) override {}

private:
    uint64_t clock_ = 0;
    uint64_t quiet_ = 0;
    int answers_ = 0;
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

// A message as one line: its break a space, no blanks around it.
std::string oneLine(std::string message) {
    for (char& c : message)
        if (c == kMessageBreak) c = ' ';
    const size_t first = message.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : message.substr(first, message.find_last_not_of(' ') + 1 - first);
}

}  // namespace

std::unique_ptr<Backend> makeToolBackend() { return std::make_unique<ToolBackend>(); }

bool startProgram(std::string* error) {
    Machine& m = machine();
    m.setBackend(makeToolBackend());
    reported() = Reported{};
    m.setStdoutSink(&reported().programOutput);
    setBoxObserver(noteBox);
    try {
        startUp();
        if (!resetMap()) throw RunEnded{0};
        loadDefaultLibraries();
    } catch (const RunEnded&) {
        const std::string said = joinedLines(reported().programOutput);
        *error = said.empty() ? "the program could not start" : said;
        return false;
    }
    return true;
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
        char letter = 'D';
        while (letter <= 'Z' && dos::driveValid(letter)) ++letter;
        std::string why;
        if (letter > 'Z' || !dos::mountHostDrive(letter, path.parent_path().string(), &why)) {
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

bool loadMapQuietly(const std::string& dosPath, std::string* error) {
    // As a person would: go to the map's folder, then load it.
    const dos::PathParts parts = dos::fSplit(dosPath);
    if (!parts.dir.empty()) {
        std::string dir = parts.dir;
        if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
        dos::changeDir(dir);
    }
    const MapReadResult read = readMap(map, dosPath, true);
    if (!read.loaded()) {
        std::string said;
        for (const std::string& m : read.messages) said += (said.empty() ? "" : " ") + oneLine(m);
        *error = dosPath + ": " + (said.empty() ? "not loaded" : said);
        return false;
    }
    settleLoadedMap();
    return true;
}

int complain(const std::string& line) {
    std::cerr << "korview: " << line << std::endl;
    return 2;
}

std::vector<std::string> takeMessages() {
    std::vector<std::string> out;
    out.swap(reported().messages);
    return out;
}

bool PictureFile::reserve(std::string* error) {
    std::string reason;
    if (!replaceable(path_, &reason) || !file_.open(&reason)) return why(reason, error);
    return true;
}

bool PictureFile::write(const Image& picture, std::string* error) {
    std::string reason;
    if (!writePng(picture, file_.stream(), &reason) || !file_.commit(&reason)) {
        file_.discard();
        return why(reason, error);
    }
    return true;
}

bool PictureFile::why(const std::string& reason, std::string* error) const {
    *error = path_ + ": cannot be written (" + reason + ")";
    return false;
}

}  // namespace kv::tools
