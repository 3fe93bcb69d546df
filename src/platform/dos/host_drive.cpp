#include "dos/host_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "dos/types.h"

namespace kv::dos {

namespace fs = std::filesystem;

namespace {

class HostFile : public DriveFile {
public:
    explicit HostFile(int fd) : fd_(fd) {}
    ~HostFile() override { ::close(fd_); }

    int64_t readAt(uint64_t pos, void* buf, size_t n) override {
        size_t done = 0;
        while (done < n) {
            const ssize_t r = ::pread(fd_, static_cast<char*>(buf) + done, n - done, static_cast<off_t>(pos + done));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return -1;
            if (r == 0) break;
            done += static_cast<size_t>(r);
        }
        return static_cast<int64_t>(done);
    }

    int64_t writeAt(uint64_t pos, const void* buf, size_t n) override {
        size_t done = 0;
        while (done < n) {
            const ssize_t r =
                ::pwrite(fd_, static_cast<const char*>(buf) + done, n - done, static_cast<off_t>(pos + done));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return done ? static_cast<int64_t>(done) : -1;
            done += static_cast<size_t>(r);
        }
        return static_cast<int64_t>(done);
    }

    int64_t size() override {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    }

private:
    int fd_;
};

int errnoToDos(int e) {
    switch (e) {
        case ENOENT: return kFileNotFound;
        case ENOTDIR: return kPathNotFound;
        case EMFILE:
        case ENFILE: return kTooManyOpenFiles;
        default: return kAccessDenied;
    }
}

// Opens a canonical path (no links left in it) and insists on a regular file.
int openRegular(const fs::path& p, int flags, std::unique_ptr<DriveFile>& out) {
    const int fd = ::open(p.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errnoToDos(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kAccessDenied;
    }
    out = std::make_unique<HostFile>(fd);
    return kOk;
}

bool plainName(const std::string& n) {
    return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
           n.find('\0') == std::string::npos;
}

}  // namespace

std::shared_ptr<HostDrive> HostDrive::mount(const std::string& dir, std::string* error, int64_t quietMs) {
    std::error_code ec;
    const fs::path root = fs::canonical(dir, ec);
    if (ec) {
        if (error) *error = "folder " + dir + " does not exist";
        return nullptr;
    }
    if (!fs::is_directory(root, ec)) {
        if (error) *error = dir + " is not a folder";
        return nullptr;
    }
    return std::shared_ptr<HostDrive>(new HostDrive(root, quietMs));
}

bool HostDrive::inside(const fs::path& canonical) const {
    const std::string& r = root_.native();
    const std::string& p = canonical.native();
    if (p == r) return true;
    if (r == "/") return true;
    return p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/';
}

std::optional<fs::path> HostDrive::reach(const DrivePath& parts) const {
    for (const std::string& n : parts)
        if (!plainName(n)) return std::nullopt;
    // Without links on the way (the root included: it may have been replaced
    // since it was mounted) the path is its own canonical form, found with
    // one look at each part instead of resolving the whole path from "/".
    fs::path p = root_;
    size_t walked = 0;  // parts in p, none of them a link
    struct stat st {};
    for (;; ++walked) {
        if (::lstat(p.c_str(), &st) != 0) return std::nullopt;
        if (S_ISLNK(st.st_mode)) break;
        if (walked == parts.size()) return p;
        p /= parts[walked];
    }
    for (size_t i = walked; i < parts.size(); ++i) p /= parts[i];
    std::error_code ec;
    fs::path c = fs::canonical(p, ec);
    if (ec || !inside(c)) return std::nullopt;
    return c;
}

namespace {

// A host entry as the drive shows it, from what stat says of it (a link's
// target); nullopt for anything but files and folders.
std::optional<DriveEntry> entryOf(const std::string& name, const struct stat& es) {
    DriveEntry e;
    e.name = name;
    e.time = packHostTime(es.st_mtime);
    if (S_ISDIR(es.st_mode)) {
        e.attr = kDirectory;
    } else if (S_ISREG(es.st_mode)) {
        e.attr = kArchive;
        if (!(es.st_mode & S_IWUSR)) e.attr |= kReadOnly;
        e.size = static_cast<uint32_t>(std::min<off_t>(es.st_size, INT32_MAX));
    } else {
        return std::nullopt;
    }
    if (name[0] == '.') e.attr |= kHidden;
    return e;
}

}  // namespace

// What stat says of `full`, an entry of a folder inside the root; a link is
// followed only to a target inside the root. False when there is nothing to
// show; `linked` tells whether the entry was a link.
bool HostDrive::look(const fs::path& full, struct stat& es, bool& linked) const {
    if (::lstat(full.c_str(), &es) != 0) return false;
    linked = S_ISLNK(es.st_mode);
    if (!linked) return true;
    std::error_code ec;
    const fs::path target = fs::canonical(full, ec);
    return !ec && inside(target) && ::stat(full.c_str(), &es) == 0;
}

std::optional<DriveListing> HostDrive::list(const DrivePath& dirParts) {
    const auto dir = reach(dirParts);
    if (!dir) return std::nullopt;
    struct stat st {};
    if (::stat(dir->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    DIR* d = ::opendir(dir->c_str());
    if (!d) return std::nullopt;

    DriveListing out;
    out.time = packHostTime(st.st_mtime);
    while (const dirent* de = ::readdir(d)) {
        const std::string name = de->d_name;
        if (name == "." || name == "..") continue;
        if (de->d_type == DT_REG || de->d_type == DT_DIR) {
            // The folder says what the entry is, and a name and its kind are
            // all a listing must tell.
            DriveEntry e;
            e.name = name;
            e.attr = de->d_type == DT_DIR ? kDirectory : kArchive;
            if (name[0] == '.') e.attr |= kHidden;
            out.entries.push_back(std::move(e));
            continue;
        }
        struct stat es {};
        bool linked = false;
        const bool shown = look(*dir / name, es, linked);
        out.followedLinks = out.followedLinks || linked;
        if (!shown) continue;
        if (auto e = entryOf(name, es)) out.entries.push_back(std::move(*e));
    }
    ::closedir(d);
    std::sort(out.entries.begin(), out.entries.end(),
              [](const DriveEntry& a, const DriveEntry& b) { return a.name < b.name; });
    return out;
}

std::optional<DriveEntry> HostDrive::describe(const DrivePath& dirParts, const std::string& name) {
    if (!plainName(name)) return std::nullopt;
    const auto dir = reach(dirParts);
    if (!dir) return std::nullopt;
    struct stat es {};
    bool linked = false;
    if (!look(*dir / name, es, linked)) return std::nullopt;
    return entryOf(name, es);
}

std::optional<ListingStamp> HostDrive::stamp(const DrivePath& dirParts) {
    const auto dir = reach(dirParts);
    if (!dir) return std::nullopt;
    struct stat st {};
    if (::stat(dir->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    // A folder that changed moments ago may change again within the same
    // step of its file system's clock and keep its times: only one that has
    // been quiet for longer than any file system's step (FAT's is 2 s) is
    // stamped. Any later change then moves its change time on.
    const auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (ns(now) - ns(st.st_ctim) < quietMs_ * 1'000'000) return std::nullopt;
    return ListingStamp{static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino), ns(st.st_mtim),
                        ns(st.st_ctim), static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_nlink)};
}

int HostDrive::open(const DrivePath& file, bool write, std::unique_ptr<DriveFile>& out) {
    const auto p = reach(file);
    if (!p) return kFileNotFound;
    return openRegular(*p, write ? O_RDWR : O_RDONLY, out);
}

int HostDrive::create(const DrivePath& file, std::unique_ptr<DriveFile>& out) {
    if (file.empty() || !plainName(file.back())) return kPathNotFound;
    const auto dir = reach(DrivePath(file.begin(), file.end() - 1));
    if (!dir) return kPathNotFound;
    const fs::path full = *dir / file.back();
    struct stat ls {};
    if (::lstat(full.c_str(), &ls) != 0) return openRegular(full, O_RDWR | O_CREAT | O_EXCL, out);
    // An existing name: only a file inside the folder may be emptied.
    std::error_code ec;
    const fs::path target = fs::canonical(full, ec);
    if (ec || !inside(target)) return kAccessDenied;
    return openRegular(target, O_RDWR | O_TRUNC, out);
}

}  // namespace kv::dos
