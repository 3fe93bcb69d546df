// A DOS drive: something that holds directories and files under its own
// names. The DOS layer (dos.h) turns those names into 8.3 names, adds "."
// and "..", matches wildcards and attributes, and keeps the current
// directories; a drive only lists, opens and creates by its own names.
#pragma once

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

struct DriveListing {
    uint32_t time = 0;  // the directory's own time, reported for "." and ".."
    std::vector<DriveEntry> entries;  // in the order find-first/next reports them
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
    // nullopt when `dir` is not a directory of this drive.
    virtual std::optional<DriveListing> list(const DrivePath& dir) = 0;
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
