// --export-world MAP --out FILE.png [--mag N]: the maps that MAP's edge links
// reach, each drawn by the program's renderer at one magnification and put
// beside its neighbours in one picture.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "app/host_options.h"
#include "app/map_picture.h"
#include "app/tool_support.h"
#include "app/tools.h"
#include "app/world_layout.h"
#include "app/world_maps.h"
#include "dos/dos.h"

namespace kv::tools {

namespace {

// The same bounds as for the picture of one map: a world that fits them is
// still held whole in memory, next to the maps' pictures until they are
// copied in.
constexpr int64_t kMaxSide = kMaxPictureSide;
constexpr int64_t kMaxPixels = kMaxPicturePixels;

class WorldExport {
public:
    explicit WorldExport(int mag) : mag_(mag), home_(dos::getCurrentDir()) {}

    // A map that has been read, known by the file it came from; the world
    // holds its document from here on.
    WorldMap describe(const std::string& id, std::unique_ptr<ToolMap> read) {
        const ToolMap& held = *(documents_[id] = std::move(read));
        IndexedImage picture;
        std::string error;
        if (!drawWholeMap(held.doc, held.view, mag_, &picture, &error)) {
            WorldMap m;
            m.id = id;
            m.why = error;
            return byId_[id] = m;
        }
        const WorldMap m = placeableMap(id, held.doc, picture.width, picture.height);
        pictures_[id] = std::move(picture);
        return byId_[id] = m;
    }

    // An edge link, found as the viewer's jump finds it: name + ".kom" in the
    // current directory, which stays the starting map's.
    WorldMap lookUp(const std::string& name) {
        return lookUpLinkedMap(name, home_, byId_, [this](const std::string& id, std::unique_ptr<ToolMap> read) {
            return describe(id, std::move(read));
        });
    }

    // Black where no map lies. Each map's picture is let go once copied in.
    // The maps' colour numbers renumbered into one palette of the colours
    // they use (with black for where no map lies); false when that would be
    // more than 256.
    bool compose(const WorldLayout& layout, IndexedImage* out) {
        std::vector<uint32_t> colours{0x000000};
        std::map<std::string, std::array<uint8_t, 256>> renumbered;
        for (const Placement& p : layout.placed) {
            const IndexedImage& picture = pictures_.find(p.id)->second;
            std::array<bool, 256> used{};
            for (uint8_t c : picture.pixels) used[c] = true;
            std::array<uint8_t, 256>& to = renumbered[p.id];
            for (size_t c = 0; c < used.size(); ++c) {
                if (!used[c]) continue;
                auto found = std::find(colours.begin(), colours.end(), picture.palette[c]);
                if (found == colours.end()) {
                    if (colours.size() == 256) return false;
                    found = colours.insert(colours.end(), picture.palette[c]);
                }
                to[c] = static_cast<uint8_t>(found - colours.begin());
            }
        }
        IndexedImage world;
        world.width = static_cast<int>(layout.width);
        world.height = static_cast<int>(layout.height);
        std::copy(colours.begin(), colours.end(), world.palette.begin());
        world.colours = coloursFor(static_cast<uint8_t>(colours.size() - 1));
        world.pixels.assign(static_cast<size_t>(world.width) * static_cast<size_t>(world.height), 0);
        for (const Placement& p : layout.placed) {
            const auto held = pictures_.find(p.id);
            const IndexedImage& picture = held->second;
            const std::array<uint8_t, 256>& to = renumbered[p.id];
            for (int row = 0; row < picture.height; ++row) {
                const uint8_t* from = picture.pixels.data() + static_cast<ptrdiff_t>(row) * picture.width;
                uint8_t* dest = world.pixels.data() + static_cast<size_t>(p.y + row) * static_cast<size_t>(world.width) +
                                static_cast<size_t>(p.x);
                for (int x = 0; x < picture.width; ++x) dest[x] = to[from[x]];
            }
            pictures_.erase(held);
        }
        *out = std::move(world);
        return true;
    }

private:
    int mag_;
    std::string home_;
    std::map<std::string, WorldMap> byId_;  // every file looked at, by its full DOS name
    std::map<std::string, std::unique_ptr<ToolMap>> documents_;  // every map read, by the same name
    std::map<std::string, IndexedImage> pictures_;
};

}  // namespace

int exportWorld() {
    const host::Options& options = host::options();
    std::string error, start;
    const auto program = startProgram(&error);
    if (!program || !dosPathOfMap(options.toolMap, &start, &error)) return complain(error);
    // The starting map is named as the user named it rather than by its DOS path.
    auto startMap = std::make_unique<ToolMap>();
    if (!startMap->read(start, &error)) return complain(options.toolMap + ": " + error);
    PictureFile file(options.out);
    if (!file.reserve(&error)) return complain(error);
    const int mag = options.mag != 0 ? options.mag : startMap->view.magnificationX;

    WorldExport world(mag);
    const WorldMap first = world.describe(dos::fExpand(start), std::move(startMap));
    if (!first.found) return complain(options.toolMap + ": " + first.why);
    const WorldLayout layout =
        layOutWorld(first, [&world](const std::string& name) { return world.lookUp(name); }, {kMaxSide, kMaxPixels});
    if (layout.tooLarge)
        return complain("--export-world: the world's picture at magnification " + std::to_string(mag) +
                      " would pass the " + std::to_string(kMaxSide) + " pixels a side or " +
                      std::to_string(kMaxPixels) + " pixels in all a picture may have");

    try {
        IndexedImage picture;
        if (!world.compose(layout, &picture))
            return complain("--export-world: the maps' pictures have more than 256 colours between them");
        if (!file.write(picture, &error)) return complain(error);
    } catch (const std::bad_alloc&) {
        return complain("--export-world: not enough memory for a picture of " + std::to_string(layout.width) + "x" +
                      std::to_string(layout.height) + " pixels");
    }
    for (const std::string& line : layout.lines()) std::cout << line << "\n";
    return 0;
}

}  // namespace kv::tools
