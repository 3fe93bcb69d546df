// A folder of files written whole or not at all: the files go into a new
// folder of this run's own beside the target, created exclusively
// ("DIR.XXXXXX.part"), which takes the target's name by one rename when
// complete. A run that fails, or is stopped by SIGINT or SIGTERM, removes it
// and leaves the target as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv::tmx {

class ExportFolder {
public:
    // With `replace`, an existing target is replaced, but only when it is a
    // symbolic link or a folder holding nothing but an export's files (.tmx,
    // .tsx, .png, .world): never a folder of other things.
    ExportFolder(std::filesystem::path target, bool replace);
    ~ExportFolder();  // an uncommitted temporary folder is removed
    ExportFolder(const ExportFolder&) = delete;
    ExportFolder& operator=(const ExportFolder&) = delete;

    // Checks the target and creates the temporary folder. False with the reason.
    bool open(std::string* why);
    // A new file `name` (no folders) in the temporary folder.
    bool add(const std::string& name, std::string_view bytes, std::string* why);
    bool add(const std::string& name, const std::vector<std::string>& pieces, std::string* why);  // one after another
    // Moves the folder into place: while the target's name is free, or, when
    // replacing, in one exchange with the old target, which is removed after.
    bool commit(std::string* why);

    const std::filesystem::path& temporary() const { return temporary_; }

private:
    bool targetMayGo(std::string* why) const;
    void discard();

    std::filesystem::path target_, temporary_;
    bool replace_;
    bool live_ = false;
};

}  // namespace kv::tmx
