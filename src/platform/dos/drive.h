// A DOS drive: something that holds directories and files under its own
// names. The DOS layer (dos.h) turns those names into 8.3 names, adds "."
// and "..", matches wildcards and attributes, and keeps the current
// directories; a drive only lists, opens and creates by its own names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::dos {

// A place on a drive: the drive's own names of each directory from the root
// down, the file last. Every name was listed by the drive (or, for create,
// is a new 8.3 name).
using DrivePath = std::vector<std::string>;

struct DriveEntry {
    std::string name;  // the drive's own name: any case, any length
    uint8_t attr = 0;  // DOS attribute bits; kDirectory for a directory
    uint32_t size = 0;
    uint32_t time = 0;  // packed DOS date and time
};

// Identifies what a directory holds at one moment: while a directory's stamp
// stays the same, so do the names it lists.
using ListingStamp = std::array<int64_t, 6>;

struct DriveListing {
    uint32_t time = 0;  // the directory's own time, reported for "." and ".."
    std::vector<DriveEntry> entries;  // in the order find-first/next reports them
    // What was listed also depended on something outside the directory (the
    // target of a link), so its stamp does not vouch for it.
    bool followedLinks = false;
    std::optional<ListingStamp> stamp;  // the directory's, taken before it was read
};

// An open file. The caller keeps the position.
class DriveFile {
public:
    virtual ~DriveFile() = default;
    // Bytes moved (fewer at the end of the file), or -1 when the host fails.
    virtual int64_t readAt(uint64_t pos, void* buf, size_t n) = 0;
    virtual int64_t writeAt(uint64_t pos, const void* buf, size_t n) = 0;
    virtual int64_t size() = 0;  // -1 when the host fails
    // Ends the use of the file: what was written becomes the file's content
    // (a drive may keep it aside until now). A DOS error code; on an error
    // the file is as it was before it was opened.
    virtual int close() { return 0; }
};

class Drive {
public:
    virtual ~Drive() = default;
    // The entries of `dir`, nullopt when it is not a directory of this drive:
    // every name, with its Directory, Hidden, SysFile and VolumeId bits (what
    // a search chooses by). The other attributes, sizes and times may be left
    // 0; finding a name needs none of them, and a host drive knows the rest
    // only by looking at every file.
    virtual std::optional<DriveListing> list(const DrivePath& dir) = 0;
    // Everything about the entries of `dir` named in `entries` (from a
    // listing), filled in; those no longer listed are taken out.
    virtual void describe(const DrivePath& dir, std::vector<DriveEntry>& entries) = 0;
    // The stamp of `dir` now, as a listing would carry it: a listing made
    // under the same stamp would be the same. nullopt when the drive cannot
    // promise that (then every listing is made afresh).
    virtual std::optional<ListingStamp> stamp(const DrivePath&) { return std::nullopt; }
    // Opens a listed file. Returns a DOS error code (0, 2, 3 or 5).
    virtual int open(const DrivePath& file, bool write, std::unique_ptr<DriveFile>& out) = 0;
    // Empties a listed file, or makes a new one when the last name is not
    // listed; the file is open for reading and writing. A DOS error code.
    // Either way nothing but the named file changes: the drive never writes
    // through a name that leads anywhere else.
    virtual int create(const DrivePath& file, std::unique_ptr<DriveFile>& out) = 0;
    // The canonical host folder the drive shows; empty when it has none.
    virtual std::filesystem::path hostRoot() const { return {}; }
};

}  // namespace kv::dos
