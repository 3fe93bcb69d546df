#include "dos/host_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>
#include <string_view>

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

    int fd() const { return fd_; }

private:
    int fd_;
};

// A file opened for reading, taken from the host a block at a time: the
// program's loaders read a file field by field.
class ReadingFile : public DriveFile {
public:
    explicit ReadingFile(int fd) : file_(fd) {}

    int64_t readAt(uint64_t pos, void* buf, size_t n) override {
        if (n >= kBlock) return file_.readAt(pos, buf, n);
        if (pos < start_ || pos + n > start_ + held_) {
            // Past what is held (or at the end of the file): read afresh.
            block_.resize(kBlock);
            const int64_t r = file_.readAt(pos, block_.data(), kBlock);
            held_ = r < 0 ? 0 : static_cast<size_t>(r);
            start_ = pos;
            if (r < 0) return -1;
        }
        const size_t from = static_cast<size_t>(pos - start_), take = std::min(n, held_ - from);
        std::memcpy(buf, block_.data() + from, take);
        return static_cast<int64_t>(take);
    }
    int64_t writeAt(uint64_t pos, const void* buf, size_t n) override {
        held_ = 0;
        return file_.writeAt(pos, buf, n);
    }
    int64_t size() override { return file_.size(); }

private:
    static constexpr size_t kBlock = 16384;
    HostFile file_;
    std::vector<uint8_t> block_;
    uint64_t start_ = 0;
    size_t held_ = 0;
};

// A file being written: a new host file beside the named one, put in its
// place when the program closes it. Nothing is ever written through the name
// itself, so a name that is a second link to a file elsewhere only ever loses
// that link, and a failure leaves the old file as it was.
class ReplacingFile : public DriveFile {
public:
    ReplacingFile(int dir, std::string pending, std::string name, int fd)
        : dir_(dir), pending_(std::move(pending)), name_(std::move(name)), file_(fd) {}
    ~ReplacingFile() override { close(); }

    int64_t readAt(uint64_t pos, void* buf, size_t n) override { return file_.readAt(pos, buf, n); }
    int64_t writeAt(uint64_t pos, const void* buf, size_t n) override {
        const int64_t r = file_.writeAt(pos, buf, n);
        if (r < 0 || static_cast<uint64_t>(r) < n) failed_ = true;
        return r;
    }
    int64_t size() override { return file_.size(); }

    int close() override {
        if (dir_ < 0) return kOk;
        bool ok = !failed_ && ::fsync(file_.fd()) == 0;
        ok = ok && ::renameat(dir_, pending_.c_str(), dir_, name_.c_str()) == 0;
        if (ok) {
            ::fsync(dir_);  // the new name lasts; without it the content is still whole
        } else {
            ::unlinkat(dir_, pending_.c_str(), 0);
        }
        ::close(dir_);
        dir_ = -1;
        return ok ? kOk : kWriteFault;
    }

private:
    int dir_;
    std::string pending_, name_;
    HostFile file_;
    bool failed_ = false;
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
    out = std::make_unique<ReadingFile>(fd);
    return kOk;
}

bool plainName(const std::string& n) {
    return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
           n.find('\0') == std::string::npos;
}

// Files being written are kept under names of their own until they are
// complete; the program never sees them.
constexpr std::string_view kPendingPrefix = ".kvnew";

bool pendingName(const std::string& n) { return n.compare(0, kPendingPrefix.size(), kPendingPrefix) == 0; }

// Copies what `from` holds into `to`; false when the host fails.
bool copyContent(int from, int to) {
    char buf[65536];
    for (;;) {
        const ssize_t r = ::read(from, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) return true;
        for (ssize_t done = 0; done < r;) {
            const ssize_t w = ::write(to, buf + done, static_cast<size_t>(r - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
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

std::optional<fs::path> HostDrive::reach(const DrivePath& parts, struct stat* found) const {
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
        if (walked == parts.size()) {
            if (found) *found = st;
            return p;
        }
        p /= parts[walked];
    }
    for (size_t i = walked; i < parts.size(); ++i) p /= parts[i];
    std::error_code ec;
    fs::path c = fs::canonical(p, ec);
    if (ec || !inside(c)) return std::nullopt;
    if (found && ::stat(c.c_str(), found) != 0) return std::nullopt;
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
    struct stat st {};
    const auto dir = reach(dirParts, &st);
    if (!dir || !S_ISDIR(st.st_mode)) return std::nullopt;
    DIR* d = ::opendir(dir->c_str());
    if (!d) return std::nullopt;

    DriveListing out;
    out.time = packHostTime(st.st_mtime);
    out.stamp = stampOf(st);
    while (const dirent* de = ::readdir(d)) {
        const std::string name = de->d_name;
        if (name == "." || name == ".." || pendingName(name)) continue;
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

void HostDrive::describe(const DrivePath& dirParts, std::vector<DriveEntry>& entries) {
    const auto dir = reach(dirParts);
    // Several entries are looked at relative to the open folder, one by its path.
    const bool several = dir && entries.size() > 1;
    const int fd = several ? ::open(dir->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : AT_FDCWD;
    std::vector<DriveEntry> found;
    for (const DriveEntry& e : entries) {
        if (!dir || (several && fd < 0) || !plainName(e.name) || pendingName(e.name)) continue;
        const fs::path full = *dir / e.name;
        // Only a link needs its target checked and looked at again.
        struct stat es {};
        bool linked = false;
        if (::fstatat(fd, fd == AT_FDCWD ? full.c_str() : e.name.c_str(), &es, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(es.st_mode) && !look(full, es, linked)) continue;
        if (auto described = entryOf(e.name, es)) found.push_back(std::move(*described));
    }
    if (several && fd >= 0) ::close(fd);
    entries = std::move(found);
}

std::optional<ListingStamp> HostDrive::stamp(const DrivePath& dirParts) {
    struct stat st {};
    const auto dir = reach(dirParts, &st);
    if (!dir || !S_ISDIR(st.st_mode)) return std::nullopt;
    return stampOf(st);
}

std::optional<ListingStamp> HostDrive::stampOf(const struct stat& st) const {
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
    if (write) return replace(file, true, out);
    const auto p = reach(file);
    if (!p) return kFileNotFound;
    return openRegular(*p, O_RDONLY, out);
}

int HostDrive::create(const DrivePath& file, std::unique_ptr<DriveFile>& out) { return replace(file, false, out); }

int HostDrive::replace(const DrivePath& file, bool keep, std::unique_ptr<DriveFile>& out) {
    if (file.empty() || !plainName(file.back()) || pendingName(file.back())) return kPathNotFound;
    const auto dirPath = reach(DrivePath(file.begin(), file.end() - 1));
    if (!dirPath) return kPathNotFound;
    const int dir = ::open(dirPath->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return kPathNotFound;
    auto fail = [&](int error) {
        ::close(dir);
        return error;
    };

    // Only a plain file may be replaced: never a link, a pipe, a device or a
    // folder standing at the name.
    const std::string& name = file.back();
    struct stat old {};
    const bool exists = ::fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) return fail(errnoToDos(errno));
    if (exists && !S_ISREG(old.st_mode)) return fail(kAccessDenied);
    if (!exists && keep) return fail(kFileNotFound);
    int from = -1;
    if (keep) {
        from = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat now {};
        if (from < 0 || ::fstat(from, &now) != 0 || !S_ISREG(now.st_mode)) {
            if (from >= 0) ::close(from);
            return fail(kAccessDenied);
        }
    }

    // A new file beside it, under a name nobody else holds.
    std::string pending;
    int fd = -1;
    for (int n = 0; fd < 0 && n < 1000; ++n) {
        pending = std::string(kPendingPrefix) + std::to_string(n) + "." + name;
        fd = ::openat(dir, pending.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int error = errnoToDos(errno);
        if (from >= 0) ::close(from);
        return fail(error == kFileNotFound ? kPathNotFound : error);
    }
    bool ready = !exists || ::fchmod(fd, old.st_mode & 07777) == 0;
    if (from >= 0) {
        ready = ready && copyContent(from, fd);
        ::close(from);
    }
    if (!ready) {
        ::close(fd);
        ::unlinkat(dir, pending.c_str(), 0);
        return fail(kAccessDenied);
    }
    out = std::make_unique<ReplacingFile>(dir, pending, name, fd);
    return kOk;
}

}  // namespace kv::dos
