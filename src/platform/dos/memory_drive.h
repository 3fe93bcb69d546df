// A drive held in memory, for tests: directories and files with any host
// style names (case kept, long names allowed, so aliases can be tested),
// attributes and times as given. Entries are listed in the order they were
// added. Paths use "/" between names ("maps/Alpha.kom").
#pragma once

#include "dos/drive.h"
#include "dos/types.h"

namespace kv::dos {

class MemoryDrive : public Drive {
public:
    // `time` is given to directories made on the way and to created files.
    explicit MemoryDrive(uint32_t time = packTime(DateTime{1993, 3, 5, 14, 7, 30}));
    ~MemoryDrive() override;

    // Adds a directory (and its parents); an existing one takes the attributes.
    void addDir(const std::string& path, uint8_t attr = 0);
    void addDir(const std::string& path, uint8_t attr, uint32_t time);
    // Adds or replaces a file (making its directories).
    void addFile(const std::string& path, std::string content, uint8_t attr = kArchive);
    void addFile(const std::string& path, std::string content, uint8_t attr, uint32_t time);
    // A file's content as it is now; nullopt when there is no such file.
    std::optional<std::string> content(const std::string& path) const;

    std::optional<DriveListing> list(const DrivePath& dir) override;
    void describe(const DrivePath& dir, std::vector<DriveEntry>& entries) override;
    int open(const DrivePath& file, bool write, std::unique_ptr<DriveFile>& out) override;
    int create(const DrivePath& file, std::unique_ptr<DriveFile>& out) override;

private:
    struct Node;
    Node* find(const DrivePath& p) const;
    Node* makeDirs(const DrivePath& p, uint32_t time);
    static DriveEntry entryOf(const Node& n);

    uint32_t time_;
    std::unique_ptr<Node> root_;
};

}  // namespace kv::dos
