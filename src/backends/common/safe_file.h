// Files written so that nothing but the named file ever changes and nobody
// sees half of one: the bytes go to a new file created exclusively beside
// the target under a name of its own, which takes the target's name by
// rename once complete. A link at the name is replaced, never written
// through; a FIFO, a device or a folder there is refused. A run that fails,
// or is stopped by SIGINT or SIGTERM, removes its temporary file and leaves
// the old one as it was.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace kv {

class SafeFile {
public:
    explicit SafeFile(std::filesystem::path target);
    ~SafeFile();  // an uncommitted temporary file is removed
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Creates the temporary file in the target's folder ("NAME.XXXXXX.part"),
    // with the permissions of a regular file it is to replace. False with the
    // reason.
    bool open(std::string* why);
    // The temporary file, open for writing (null before open or after commit).
    std::FILE* stream() const { return stream_; }

    // Writes the file out, checks the target again (replaceable) and renames
    // the temporary file over it. False with the reason, the temporary file
    // removed and the target as it was.
    bool commit(std::string* why);
    // As commit, under `name` in the same folder and only while that name is
    // free. A taken name gives false with alreadyTaken() and keeps the
    // temporary file for another name; any other failure removes it.
    bool commitNew(const std::filesystem::path& name, std::string* why);
    bool alreadyTaken() const { return taken_; }

    // Removes the temporary file.
    void discard();

    const std::filesystem::path& temporary() const { return temporary_; }

private:
    bool finishWriting(std::string* why);
    void forget();

    std::filesystem::path target_, temporary_;
    std::FILE* stream_ = nullptr;
    int slot_ = -1;  // where the signal handler finds the temporary name
    bool live_ = false;
    bool taken_ = false;
};

// Whether a file may be written under `target`: nothing is there, or a
// regular file, or a symbolic link to a regular file or to nothing (the link
// is what gets replaced). False with the reason for anything else.
bool replaceable(const std::filesystem::path& target, std::string* why);

// `bytes` as the whole of `target`, through a SafeFile.
bool writeFileSafely(const std::filesystem::path& target, std::string_view bytes, std::string* why);

}  // namespace kv
