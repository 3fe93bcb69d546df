// --export-tmx MAP --out DIR and --export-world-tmx MAP --out DIR: maps in
// Tiled's format (tmx/map_export.h), written into DIR as a whole: a
// temporary folder beside DIR that takes its name when every file is in it.
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <new>

#include "app/host_options.h"
#include "app/map_picture.h"
#include "app/tool_support.h"
#include "app/tools.h"
#include "app/world_layout.h"
#include "app/world_maps.h"
#include "dos/dos.h"
#include "mapdata/big_notes.h"
#include "mapdata/key_file.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "tmx/export_folder.h"
#include "tmx/map_export.h"

namespace kv::tools {

namespace {

// A map that has been read, as NAME.tmx with its tileset, into `folder`.
bool addMap(tmx::ExportFolder& folder, const ToolMap& m, int mag, tmx::TmxFiles* files, std::string* error) {
    ViewState v = m.view;
    v.magnificationX = v.magnificationY = static_cast<int16_t>(mag);
    v.originColumn = v.originRow = 1;
    const auto bigNote = [&m](uint16_t k) {
        const BigNote note = readBigNote(m.doc, k);
        std::array<std::string, 6> lines;
        for (size_t i = 0; i < lines.size(); ++i) lines[i] = note[i + 1].str();
        return lines;
    };
    const std::string name = searchBase(m.doc.mapName);
    if (!tmx::exportTmx(m.doc, v, name, bigNote, files, error)) return false;
    return folder.add(name + ".tmx", files->tmxPieces, error) && folder.add(name + "-tiles.tsx", files->tsx, error) &&
           folder.add(name + "-tiles.png", files->png, error);
}

}  // namespace

int exportTmxMap() {
    const host::Options& o = host::options();
    std::string error, dosPath;
    const auto program = startProgram(&error);
    if (!program) return complain(error);
    if (!dosPathOfMap(o.toolMap, &dosPath, &error)) return complain(error);
    ToolMap m;
    if (!m.read(dosPath, &error)) return complain(o.toolMap + ": " + error);
    tmx::ExportFolder folder(o.out, o.force);
    if (!folder.open(&error)) return complain(error);
    const int mag = o.mag != 0 ? o.mag : m.view.magnificationX;
    tmx::TmxFiles files;
    try {
        if (!addMap(folder, m, mag, &files, &error)) return complain(o.toolMap + ": " + error);
    } catch (const std::bad_alloc&) {
        return complain("--export-tmx: not enough memory");
    }
    if (!folder.commit(&error)) return complain(error);
    std::cout << (std::filesystem::path(o.out) / (searchBase(m.doc.mapName) + ".tmx")).string() << ": "
              << m.doc.width << " x " << m.doc.height << " locations, "
              << files.tileCount << " tiles, magnification " << mag << "\n";
    return 0;
}

int exportWorldTmx() {
    const host::Options& o = host::options();
    std::string error, start;
    const auto program = startProgram(&error);
    if (!program || !dosPathOfMap(o.toolMap, &start, &error)) return complain(error);
    auto first = std::make_unique<ToolMap>();
    if (!first->read(start, &error)) return complain(o.toolMap + ": " + error);
    tmx::ExportFolder folder(o.out, o.force);
    if (!folder.open(&error)) return complain(error);
    const int mag = o.mag != 0 ? o.mag : first->view.magnificationX;
    const std::string home = dos::getCurrentDir();

    // Every map found is written when it is loaded, placed or not; the
    // world file names only the placed ones.
    std::map<std::string, WorldMap> byId;
    // Where each map's grid lies in its picture and how large Tiled makes it;
    // its files are already in the folder.
    struct Written {
        tmx::TmxGrid grid;
        int64_t width = 0, height = 0;
    };
    std::map<std::string, Written> written;
    std::string failure;
    const auto describe = [&](const std::string& id, const ToolMap& read) {
        WorldMap m;
        m.id = id;
        tmx::TmxFiles files;
        std::string why;
        const detail::PictureSize size = detail::pictureSize(read.doc, read.view, mag);
        if (size.width > kMaxPictureSide || size.height > kMaxPictureSide) {
            m.why = "the map is too large to draw at magnification " + std::to_string(mag);
            return byId[id] = m;
        }
        if (!addMap(folder, read, mag, &files, &why)) {
            if (failure.empty()) failure = searchBase(read.doc.mapName) + ": " + why;
            m.why = why;
            return byId[id] = m;
        }
        written[id] = {files.grid, files.pixelWidth, files.pixelHeight};
        return byId[id] = placeableMap(id, read.doc, static_cast<int>(size.width), static_cast<int>(size.height));
    };
    const auto lookUp = [&](const std::string& name) {
        // Each map is written when read and let go.
        return lookUpLinkedMap(name, home, byId,
                               [&](const std::string& id, std::unique_ptr<ToolMap> read) { return describe(id, *read); });
    };

    WorldLayout layout;
    try {
        const WorldMap placedFirst = describe(dos::fExpand(start), *first);
        first.reset();
        if (!placedFirst.found) return complain(o.toolMap + ": " + placedFirst.why);
        layout = layOutWorld(placedFirst, lookUp, {kMaxPictureSide, kMaxPicturePixels});
    } catch (const std::bad_alloc&) {
        return complain("--export-world-tmx: not enough memory");
    }
    // A file that could not be written spoils the folder; a map that could not be loaded does not.
    if (!failure.empty()) return complain(failure);
    if (layout.tooLarge)
        return complain("--export-world-tmx: the world at magnification " + std::to_string(mag) + " would pass the " +
                        std::to_string(kMaxPictureSide) + " pixels a side or " + std::to_string(kMaxPicturePixels) +
                        " pixels in all a world picture may have");

    std::vector<tmx::WorldEntry> entries;
    for (const Placement& p : layout.placed) {
        const Written& f = written.at(p.id);
        // The grid lies where the world picture has it: inside the map's margins.
        entries.push_back({p.name + ".tmx", p.x + f.grid.originX, p.y + f.grid.originY, f.width, f.height});
    }
    const std::string worldName = layout.placed.front().name + ".world";
    if (!folder.add(worldName, tmx::worldText(entries), &error) || !folder.commit(&error)) return complain(error);
    for (const std::string& line : layout.lines()) std::cout << line << "\n";
    return 0;
}

}  // namespace kv::tools
