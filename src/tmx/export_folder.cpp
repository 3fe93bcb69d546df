#include "tmx/export_folder.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <iterator>
#include <vector>

namespace kv::tmx {

namespace fs = std::filesystem;

namespace {

// The temporary folder a SIGINT or SIGTERM removes before the run ends by
// it: its name, and a descriptor to list it by. The handler may run at any
// moment, so the name sits in a fixed buffer, set while the signals wait.
char liveName[PATH_MAX + 1];
std::atomic<int> liveFolder{-1};
constexpr int kSignals[] = {SIGINT, SIGTERM};
struct sigaction previous[std::size(kSignals)];
bool installed[std::size(kSignals)];

// What getdents64 gives, one entry after another.
struct Entry64 {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Only calls a signal handler may make: the folder's entries, then the folder.
void removeLiveFolder() {
    const int fd = liveFolder.exchange(-1);
    if (fd < 0) return;
    alignas(Entry64) char buffer[4096];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long at = 0; at < n;) {
            const auto* e = reinterpret_cast<const Entry64*>(buffer + at);
            if (std::strcmp(e->name, ".") != 0 && std::strcmp(e->name, "..") != 0) ::unlinkat(fd, e->name, 0);
            at += e->length;
        }
    }
    ::rmdir(liveName);
    ::close(fd);
}

void onSignal(int sig) {
    removeLiveFolder();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// For signals nobody else handles (an ignored SIGINT stays ignored).
void installHandlers() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        installed[i] = false;
        if (::sigaction(kSignals[i], nullptr, &previous[i]) != 0 || previous[i].sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

void restoreHandlers() {
    for (size_t i = 0; i < std::size(kSignals); ++i)
        if (installed[i]) ::sigaction(kSignals[i], &previous[i], nullptr);
}

// The stopping signals wait while it lives.
class SignalsWait {
public:
    SignalsWait() {
        sigset_t stopping;
        sigemptyset(&stopping);
        for (int sig : kSignals) sigaddset(&stopping, sig);
        ::pthread_sigmask(SIG_BLOCK, &stopping, &kept_);
    }
    ~SignalsWait() { ::pthread_sigmask(SIG_SETMASK, &kept_, nullptr); }
    SignalsWait(const SignalsWait&) = delete;
    SignalsWait& operator=(const SignalsWait&) = delete;

private:
    sigset_t kept_;
};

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
    {
        const SignalsWait wait;
        const int fd = liveFolder.exchange(-1);
        if (fd >= 0) ::close(fd);
        restoreHandlers();
    }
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
        const SignalsWait wait;
        if (::mkdir(temporary_.c_str(), 0777) == 0) {
            // Noted for the signal handler before a signal can come.
            if (temporary_.native().size() < sizeof liveName) {
                std::memcpy(liveName, temporary_.c_str(), temporary_.native().size() + 1);
                installHandlers();
                liveFolder.store(::open(temporary_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            }
            break;
        }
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
    {
        // Once renamed, the folder is the target, which no signal may take.
        const SignalsWait wait;
        if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), flags) != 0) {
            *why = reason(target_, errno == EEXIST ? std::string("already exists (--force replaces it)")
                                                   : "cannot be written (" + errnoText() + ")");
            discard();
            return false;
        }
        const int fd = liveFolder.exchange(-1);
        if (fd >= 0) ::close(fd);
        restoreHandlers();
        live_ = false;
    }
    // After an exchange the old target lies under the temporary name.
    if (exists) removeExport(temporary_);
    return true;
}

}  // namespace kv::tmx
