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
// - entries come in byte order of their host names;
// - a file is written as a new file beside its name and renamed over the name
//   when closed, so only the name changes: a second link to the old file
//   keeps the old content, a failure leaves the old file, and a name that is
//   a link, a pipe, a device or a folder is refused (5). Files being written
//   are not listed.
#pragma once

#include "dos/drive.h"

namespace kv::dos {

class HostDrive : public Drive {
public:
    // nullptr, with a reason in *error, when `dir` is not an existing folder.
    static std::shared_ptr<HostDrive> mount(const std::string& dir, std::string* error);

    std::optional<DriveListing> list(const DrivePath& dir) override;
    int open(const DrivePath& file, bool write, std::unique_ptr<DriveFile>& out) override;
    int create(const DrivePath& file, std::unique_ptr<DriveFile>& out) override;
    std::filesystem::path hostRoot() const override { return root_; }

private:
    explicit HostDrive(std::filesystem::path root) : root_(std::move(root)) {}
    bool inside(const std::filesystem::path& canonical) const;
    // Opens a file for writing as a new file beside the name, put in its
    // place on close; `keep` starts it with what the old file holds.
    int replace(const DrivePath& file, bool keep, std::unique_ptr<DriveFile>& out);
    // The canonical host path of `p` when it exists and lies inside the root.
    std::optional<std::filesystem::path> reach(const DrivePath& p) const;

    std::filesystem::path root_;  // canonical
};

}  // namespace kv::dos
