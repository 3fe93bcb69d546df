// --export MAP --out FILE.png [--mag N]: the picture of a whole map, drawn
// by the program's own renderer as the viewer would show it on a screen
// large enough (app/map_picture.h), written as a PNG. One line on standard
// output when done; one line on standard error and status 2 otherwise.
#include <iostream>
#include <new>

#include "app/host_options.h"
#include "app/map_picture.h"
#include "app/tool_support.h"
#include "app/tools.h"

namespace kv::tools {

int exportMap() {
    const host::Options& o = host::options();
    std::string error, dosPath;
    if (!startProgram(&error)) return complain(error);
    if (!dosPathOfMap(o.toolMap, &dosPath, &error)) return complain(error);
    if (!loadMapQuietly(dosPath, &error)) {
        // Named as the user named it rather than by its DOS path.
        if (error.rfind(dosPath + ": ", 0) == 0) error.erase(0, dosPath.size() + 2);
        return complain(o.toolMap + ": " + error);
    }
    PictureFile file(o.out);
    if (!file.reserve(&error)) return complain(error);

    const int mag = o.mag != 0 ? o.mag : fittedMagnification();
    Image picture;
    try {
        if (!drawWholeMap(mag, &picture, &error)) return complain(o.toolMap + ": " + error);
        if (!file.write(picture, &error)) return complain(error);
    } catch (const std::bad_alloc&) {
        // Unwound, so that the temporary file goes too.
        const detail::PictureSize size = detail::pictureSize(mag);
        return complain("--export: not enough memory for a picture of " + std::to_string(size.width) + "x" +
                        std::to_string(size.height) + " pixels");
    }
    std::cout << o.out << ": " << picture.width << " x " << picture.height << " pixels, magnification " << mag
              << "\n";
    return 0;
}

}  // namespace kv::tools
