#include "tmx/export_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

namespace kv::tmx {

namespace fs = std::filesystem;

namespace {

std::string reason(const fs::path& p, const std::string& what) { return p.string() + ": " + what; }
std::string errnoText() { return std::strerror(errno); }

bool exportFileName(const fs::path& name) {
    const std::string ext = name.extension().string();
    return ext == ".tmx" || ext == ".tsx" || ext == ".png" || ext == ".world";
}

// The old folder's files, and then the folder; nothing else is ever removed.
void removeExport(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(folder, ec))) {
        fs::remove(folder, ec);
        return;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) files.push_back(e.path());
    for (const fs::path& f : files)
        if (fs::is_regular_file(fs::symlink_status(f, ec))) fs::remove(f, ec);
    fs::remove(folder, ec);
}

}  // namespace

ExportFolder::ExportFolder(fs::path target, bool replace) : target_(std::move(target)), replace_(replace) {
    // "out/" names the folder out, beside which the temporary one goes.
    while (!target_.has_filename() && target_.has_parent_path() && target_ != target_.root_path())
        target_ = target_.parent_path();
}

ExportFolder::~ExportFolder() { discard(); }

void ExportFolder::discard() {
    if (!live_) return;
    live_ = false;
    removeExport(temporary_);
}

bool ExportFolder::targetMayGo(std::string* why) const {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(target_, ec);
    if (!fs::exists(st)) return true;
    if (!replace_) {
        *why = reason(target_, "already exists (--force replaces it)");
        return false;
    }
    if (fs::is_symlink(st)) return true;
    if (!fs::is_directory(st)) {
        *why = reason(target_, "cannot be replaced (not a folder)");
        return false;
    }
    for (const fs::directory_entry& e : fs::directory_iterator(target_, ec)) {
        if (!fs::is_regular_file(e.symlink_status()) || !exportFileName(e.path().filename())) {
            *why = reason(target_, "is not replaced: it holds " + e.path().filename().string() +
                                       ", which is no file of an export");
            return false;
        }
    }
    if (ec) {
        *why = reason(target_, "cannot be read (" + ec.message() + ")");
        return false;
    }
    return true;
}

bool ExportFolder::open(std::string* why) {
    if (!targetMayGo(why)) return false;
    const fs::path parent = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    // mkdir makes the folder only when the name is free; a taken name is
    // tried again with other letters.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
        std::string six;
        for (int k = 0; k < 6; ++k) six += letters[random() % (sizeof letters - 1)];
        temporary_ = parent / (target_.filename().string() + "." + six + ".part");
        if (::mkdir(temporary_.c_str(), 0777) == 0) break;
        if (errno != EEXIST || attempt == 100) {
            *why = reason(target_, "cannot be written (" + errnoText() + ")");
            return false;
        }
    }
    live_ = true;
    return true;
}
bool ExportFolder::add(const std::string& name, std::string_view bytes, std::string* why) {
    return add(name, std::vector<std::string>{std::string(bytes)}, why);
}

bool ExportFolder::add(const std::string& name, const std::vector<std::string>& pieces, std::string* why) {
    const fs::path path = temporary_ / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        *why = reason(target_ / name, "cannot be written (" + errnoText() + ")");
        return false;
    }
    for (const std::string& bytes : pieces) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                *why = reason(target_ / name, "cannot be written (" + errnoText() + ")");
                ::close(fd);
                return false;
            }
            done += static_cast<size_t>(n);
        }
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        *why = reason(target_ / name, "cannot be written (" + errnoText() + ")");
        return false;
    }
    return true;
}

bool ExportFolder::commit(std::string* why) {
    if (!live_) {
        *why = reason(target_, "nothing to put in place");
        return false;
    }
    if (const int dir = ::open(temporary_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    // Looked at again: the target may have come or changed meanwhile.
    if (!targetMayGo(why)) {
        discard();
        return false;
    }
    std::error_code ec;
    const bool exists = fs::exists(fs::symlink_status(target_, ec));
    const unsigned flags = exists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), flags) != 0) {
        *why = reason(target_, errno == EEXIST ? std::string("already exists (--force replaces it)")
                                               : "cannot be written (" + errnoText() + ")");
        discard();
        return false;
    }
    // After an exchange the old target lies under the temporary name.
    live_ = false;
    if (exists) removeExport(temporary_);
    return true;
}

}  // namespace kv::tmx
