// --export MAP --out FILE.png [--mag N]: the picture of a whole map, drawn
// by the program's own renderer as the viewer would show it on a screen
// large enough (app/map_picture.h), written as a PNG. One line on standard
// output when done; one line on standard error and status 2 otherwise.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/host_options.h"
#include "app/map_picture.h"
#include "app/tool_support.h"
#include "app/tools.h"

namespace kv::tools {

namespace {

// The rows go into the PNG file as they are drawn.
class PngSink : public PictureSink {
public:
    explicit PngSink(PngWriter& png) : png_(png) {}
    bool start(int width, int height, const Palette& palette, int colours) override {
        width_ = width;
        height_ = height;
        return png_.begin(width, height, palette, colours);
    }
    bool rows(const uint8_t* first, int count, ptrdiff_t stride) override {
        return png_.writeRows(first, count, stride);
    }
    int width_ = 0, height_ = 0;

private:
    PngWriter& png_;
};

}  // namespace

int exportMap() {
    const host::Options& o = host::options();
    std::string error, dosPath;
    const auto program = startProgram(&error);
    if (!program) return complain(error);
    if (!dosPathOfMap(o.toolMap, &dosPath, &error)) return complain(error);
    ToolMap m;
    std::vector<std::string> warnings;
    // Named as the user named it rather than by its DOS path.
    if (!m.read(dosPath, &error, &warnings)) return complain(o.toolMap + ": " + error);
    // What the viewer would have said on loading it; the picture is still drawn.
    for (const std::string& w : warnings) warn(o.toolMap + ": " + w);
    PictureFile file(o.out);
    if (!file.reserve(&error)) return complain(error);

    const int mag = o.mag != 0 ? o.mag : m.view.magnificationX;
    std::string drawError;
    int width = 0, height = 0;
    try {
        const bool written = file.write(
            [&](std::FILE* f, std::string* why) {
                PngWriter png(f);
                PngSink sink(png);
                const bool ok = drawWholeMap(m.doc, m.view, mag, sink, &drawError) && png.finish();
                width = sink.width_;
                height = sink.height_;
                if (!ok) *why = png.error() != 0 ? std::strerror(png.error()) : "the picture could not be written";
                return ok;
            },
            &error);
        if (!drawError.empty()) return complain(o.toolMap + ": " + drawError);
        if (!written) return complain(error);
    } catch (const std::bad_alloc&) {
        // Unwound, so that the temporary file goes too.
        const detail::PictureSize size = detail::pictureSize(m.doc, m.view, mag);
        return complain("--export: not enough memory for a picture of " + std::to_string(size.width) + "x" +
                        std::to_string(size.height) + " pixels");
    }
    std::cout << o.out << ": " << width << " x " << height << " pixels, magnification " << mag << "\n";
    return 0;
}

}  // namespace kv::tools
