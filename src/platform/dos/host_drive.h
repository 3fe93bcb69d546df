// A host folder shown as a DOS drive.
//
// What the program sees of the host:
// - regular files and folders only; sockets, devices and pipes are not listed;
// - symbolic links are followed when their target lies inside the folder and
//   left out of listings (so they cannot be opened) when it lies outside or
//   does not exist; every open re-checks the resolved path;
// - Archive on every file; ReadOnly on a file whose owner may not write it;
//   Hidden on names that start with "."; directories carry only Directory
//   (and Hidden); SysFile and VolumeId never;
// - times are the modification time in local time;
// - a folder that has not changed for a few seconds is stamped (Drive::stamp)
//   by its identity, times, size and link count;
// - entries come in byte order of their host names;
// - a file is written as a new file beside its name and renamed over the name
//   when closed, so only the name changes: a second link to the old file
//   keeps the old content, a failure leaves the old file, and a name that is
//   a link, a pipe, a device or a folder is refused (5). Files being written
//   are not listed.
#pragma once

#include <sys/stat.h>

#include "dos/drive.h"

namespace kv::dos {

class HostDrive : public Drive {
public:
    // nullptr, with a reason in *error, when `dir` is not an existing folder.
    // `quietMs`: how long a folder must have been unchanged before it is
    // stamped (longer than the step of any file system's clock).
    static std::shared_ptr<HostDrive> mount(const std::string& dir, std::string* error,
                                            int64_t quietMs = kQuietMs);
    static constexpr int64_t kQuietMs = 3000;

    std::optional<DriveListing> list(const DrivePath& dir) override;
    void describe(const DrivePath& dir, std::vector<DriveEntry>& entries) override;
    std::optional<ListingStamp> stamp(const DrivePath& dir) override;
    int open(const DrivePath& file, bool write, std::unique_ptr<DriveFile>& out) override;
    int create(const DrivePath& file, std::unique_ptr<DriveFile>& out) override;
    std::filesystem::path hostRoot() const override { return root_; }

private:
    HostDrive(std::filesystem::path root, int64_t quietMs) : root_(std::move(root)), quietMs_(quietMs) {}
    bool inside(const std::filesystem::path& canonical) const;
    bool look(const std::filesystem::path& full, struct stat& es, bool& linked) const;
    std::optional<ListingStamp> stampOf(const struct stat& dir) const;
    // Opens a file for writing as a new file beside the name, put in its
    // place on close; `keep` starts it with what the old file holds.
    int replace(const DrivePath& file, bool keep, std::unique_ptr<DriveFile>& out);
    // The canonical host path of `p` when it exists and lies inside the root;
    // `found`, when given, gets what stat says of it.
    std::optional<std::filesystem::path> reach(const DrivePath& p, struct stat* found = nullptr) const;

    std::filesystem::path root_;  // canonical
    int64_t quietMs_;
};

}  // namespace kv::dos
