// korview in the page: the host command line the page gives (host options
// from its address), the demo world as drive C:, the person's own files as
// drive D:, then the program. The page also runs scripts headless in the
// same module (a test hook) and asks for whole-map pictures.
#include <emscripten.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/host_options.h"
#include "app/hosted.h"
#include "app/map_picture.h"
#include "app/tools.h"
#include "dos/dos.h"
#include "dos/types.h"
#include "embedded_files.h"
#include "frame_blob.h"
#include "headless/screen_dump.h"
#include "input/program_parts.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "redraw_timing.h"
#include "shell/program.h"
#include "web/offering_drive.h"
#include "web/web_backend.h"

EM_JS(void, kv_offer, (const char* name, const char* data, int size),
      { Module.kvOffer(UTF8ToString(name), HEAPU8.slice(data, data + size)); });
EM_JS(void, kv_exported, (const uint8_t* rgba, int width, int height, const char* name, const char* error),
      { Module.kvExported(rgba, width, height, UTF8ToString(name), UTF8ToString(error)); });
EM_JS(void, kv_ended, (int status), { Module.kvEnded(status); });

namespace kv::page {

namespace {

using web::OfferingDrive;

void offer(const std::string& name, const std::string& content) {
    kv_offer(name.c_str(), content.data(), static_cast<int>(content.size()));
}

std::shared_ptr<OfferingDrive> demoWorld(OfferingDrive::Offer offerTo) {
    auto drive = std::make_shared<OfferingDrive>(std::move(offerTo));
    for (size_t i = 0; i < kDemoWorldFiles; ++i) {
        const EmbeddedFile& f = kDemoWorld[i];
        drive->addFile(f.name, std::string(reinterpret_cast<const char*>(f.data), f.size));
    }
    return drive;
}

// The person's drives live as long as the page: files arrive before the
// program starts (?open=) and while it runs (a drop).
std::shared_ptr<OfferingDrive>& personsDrive(char letter) {
    static std::shared_ptr<OfferingDrive> c = demoWorld(offer), d = std::make_shared<OfferingDrive>(offer);
    return letter == 'C' ? c : d;
}

// The program's command line with the page's own option, --open DOSPATH,
// taken out: the map to view at once, already on one of the page's drives.
struct CommandLine {
    std::vector<std::string> args;
    std::string open;
};

CommandLine commandLine(const std::vector<std::string>& given) {
    CommandLine cl;
    bool hostOptions = true;  // up to the program's own parameters
    for (size_t i = 0; i < given.size(); ++i) {
        if (given[i] == "--") hostOptions = false;
        if (hostOptions && given[i] == "--open" && i + 1 < given.size())
            cl.open = given[++i];
        else
            cl.args.push_back(given[i]);
    }
    return cl;
}

int run(const CommandLine& cl, bool person) {
    std::vector<const char*> argv{"korview"};
    for (const std::string& a : cl.args) argv.push_back(a.c_str());
    if (auto stop = host::setUp(static_cast<int>(argv.size()), argv.data(), std::cout, std::cerr)) return *stop;
    // The page's drives stand in for the host folders; a scripted run gets
    // fresh ones, so that every run starts alike.
    dos::mountDrive('C', person ? personsDrive('C') : demoWorld(nullptr));
    dos::mountDrive('D', person ? personsDrive('D') : std::make_shared<OfferingDrive>(nullptr));
    std::string error;
    if (!dos::setCurrentPath(host::options().cd, &error)) {
        std::cerr << "korview: --cd " << host::options().cd << ": " << error << std::endl;
        return 2;
    }
    if (person)
        machine().setSoundSink([](const std::string& line) {
            if (line.size() >= 5 && line.compare(line.size() - 5, 5, " bell") == 0) web::ringBell();
        });
    int status = 0;
    try {
        status = tools::korviewEntry(cl.open);
    } catch (const RunEnded& e) {
        status = e.status;
    }
    machine().noSound();
    return status;
}

std::vector<std::string> lines(const char* text) {
    std::vector<std::string> out;
    std::string line;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            out.push_back(line);
            line.clear();
        } else {
            line += *p;
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

std::string& scriptResult() {
    static std::string blob;
    return blob;
}

void exportWholeMap(int mag) {
    if (!haveCurrentProgram()) {  // the program has ended: nothing is being viewed
        kv_exported(nullptr, 0, 0, "", "no map is being viewed");
        return;
    }
    IndexedImage picture;
    std::string error;
    // The picture is drawn on the machine's own screen; the screen is put back.
    VideoState shown = machine().video;
    bool ok = false;
    try {
        ok = tools::drawWholeMap(mag > 0 ? mag : tools::fittedMagnification(), &picture, &error);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for a picture of the whole map";
    }
    machine().video = std::move(shown);
    machine().touch();
    if (!ok) {
        kv_exported(nullptr, 0, 0, "", error.empty() ? "the picture could not be made" : error.c_str());
        return;
    }
    std::vector<uint32_t> rgba(picture.pixels.size());
    for (size_t i = 0; i < rgba.size(); ++i) {
        const uint32_t p = picture.palette[picture.pixels[i]];
        rgba[i] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
    }
    kv_exported(reinterpret_cast<const uint8_t*>(rgba.data()), picture.width, picture.height, map().mapName.c_str(),
                "");
}

}  // namespace

}  // namespace kv::page

using namespace kv;

extern "C" {

// A file for drive C: or D: ("DROP1/maps/Vale.kom"), dated in local time.
EMSCRIPTEN_KEEPALIVE void kvAddFile(int drive, const char* path, const char* data, int size, int year, int month,
                                    int day, int hour, int minute, int second) {
    const auto clamp = [](int v, int lo, int hi) { return static_cast<uint16_t>(v < lo ? lo : v > hi ? hi : v); };
    const uint32_t time = dos::packTime(dos::DateTime{clamp(year, 1980, 2107), clamp(month, 1, 12), clamp(day, 1, 31),
                                                      clamp(hour, 0, 23), clamp(minute, 0, 59), clamp(second, 0, 59)});
    page::personsDrive(drive == 'C' ? 'C' : 'D')->addFile(path, std::string(data, static_cast<size_t>(size)), dos::kArchive,
                                                          time);
}

// The names of the demo world's files, one a line.
EMSCRIPTEN_KEEPALIVE const char* kvDemoNames() {
    static std::string names;
    names.clear();
    for (size_t i = 0; i < page::kDemoWorldFiles; ++i) names += std::string(page::kDemoWorld[i].name) + "\n";
    return names.c_str();
}

// A picture of the whole map being viewed at magnification `mag` (0: the
// view's own), handed to the page when the program next waits.
EMSCRIPTEN_KEEPALIVE void kvExportMap(int mag) {
    web::runWhenIdle([mag] { page::exportWholeMap(mag); });
}

// Runs `script` headless on the host options `args` (one a line), the page's
// --open included, and keeps the screen it ends with (frame_blob.h). The
// exit status; the screen is at kvResultData for kvResultSize bytes. Only
// for a page that does not run the program for a person.
EMSCRIPTEN_KEEPALIVE int kvRunScript(const char* script, const char* args) {
    const char* file = "/tmp/korview-page.kvs";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << script;
    }
    page::CommandLine cl = page::commandLine(page::lines(args));
    cl.args.insert(cl.args.begin(), {"--headless", "--script", file});
    const int status = page::run(cl, false);
    page::scriptResult() = hasMachine() ? page::frameBlob(machine().video) : std::string();
    return status;
}

// The screen of the program running now, for the page's tests: the text
// screen as the headless "text" dump, and the whole screen as for kvRunScript.
EMSCRIPTEN_KEEPALIVE const char* kvTextScreen() {
    static std::string text;
    text = hasMachine() ? headless::textDump(machine().video) : std::string();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int kvTakeScreen() {
    page::scriptResult() = hasMachine() ? page::frameBlob(machine().video) : std::string();
    return static_cast<int>(page::scriptResult().size());
}

// After kvRunScript: the milliseconds of the fastest of `n` redraws of the
// view the script ended with.
EMSCRIPTEN_KEEPALIVE double kvTimeRedraws(int n) { return page::millisecondsPerRedraw(n); }

EMSCRIPTEN_KEEPALIVE const char* kvResultData() { return page::scriptResult().data(); }
EMSCRIPTEN_KEEPALIVE int kvResultSize() { return static_cast<int>(page::scriptResult().size()); }

}  // extern "C"

int main(int argc, char** argv) {
    const int status = page::run(page::commandLine(std::vector<std::string>(argv + 1, argv + argc)), true);
    kv_ended(status);
    return status;
}
