#include "common/safe_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>

namespace kv {

namespace fs = std::filesystem;

namespace {

// The temporary names a signal handler removes. The handler may run at any
// moment, so the names sit in fixed buffers and a slot only counts once its
// name is complete.
constexpr int kSlots = 16;
constexpr size_t kPathBytes = 4096;
enum SlotState : int { kFree, kFilling, kLive };
struct Slot {
    std::atomic<int> state{kFree};
    char path[kPathBytes];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");
Slot slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM};
std::mutex handlerMutex;
int liveFiles = 0;
struct sigaction previous[std::size(kSignals)];
bool installed[std::size(kSignals)];

extern "C" void removeTemporaries(int sig) {
    for (Slot& s : slots)
        if (s.state.load() == kLive) ::unlink(s.path);
    // Then die of the signal as the process would have without us.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// The handler is in place only while some temporary file exists, and only
// for signals nobody else handles (an ignored SIGINT stays ignored).
void noteLiveFile() {
    std::lock_guard lock(handlerMutex);
    if (liveFiles++ != 0) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        installed[i] = false;
        if (::sigaction(kSignals[i], nullptr, &previous[i]) != 0) continue;
        if ((previous[i].sa_flags & SA_SIGINFO) != 0 || previous[i].sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporaries;
        sigfillset(&action.sa_mask);
        installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

void noteFileGone() {
    std::lock_guard lock(handlerMutex);
    if (--liveFiles != 0) return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        if (installed[i]) ::sigaction(kSignals[i], &previous[i], nullptr);
}

// -1 when the name is too long or every slot is taken: the file is still
// written safely, only a signal would leave it behind.
int claimSlot(const fs::path& temporary) {
    std::error_code ec;
    const std::string name = fs::absolute(temporary, ec).string();
    if (ec || name.size() >= kPathBytes) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(slots[i].path, name.c_str(), name.size() + 1);
        slots[i].state.store(kLive);
        noteLiveFile();
        return i;
    }
    return -1;
}

void releaseSlot(int slot) {
    if (slot < 0) return;
    slots[slot].state.store(kFree);
    noteFileGone();
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something";
}

bool fail(int code, std::string* why) {
    if (why != nullptr) *why = std::strerror(code);
    return false;
}

}  // namespace

bool replaceable(const fs::path& target, std::string* why) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT || fail(errno, why);
    if (S_ISREG(st.st_mode)) return true;
    if (S_ISDIR(st.st_mode)) return fail(EISDIR, why);
    if (S_ISLNK(st.st_mode)) {
        // The link itself is replaced, so where it points matters only to
        // keep links such as /dev/stdout from being swapped for a file.
        struct stat to {};
        if (::stat(target.c_str(), &to) != 0 || S_ISREG(to.st_mode)) return true;
        if (why != nullptr) *why = std::string("a link to ") + kindOf(to.st_mode) + ", not a regular file";
        return false;
    }
    if (why != nullptr) *why = std::string(kindOf(st.st_mode)) + ", not a regular file";
    return false;
}

SafeFile::SafeFile(fs::path target) : target_(std::move(target)) {}

SafeFile::~SafeFile() { discard(); }

bool SafeFile::open(std::string* why) {
    discard();
    taken_ = false;
    std::string base = target_.filename().string();
    if (base.empty()) return fail(EISDIR, why);
    if (base.size() > 200) base.resize(200);  // room for the suffix within a name's 255 bytes
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = base + ".";
        for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
        const fs::path candidate = target_.parent_path() / (name + ".part");
        // The stopping signals wait while the file is made and its name noted,
        // so that a signal arriving in between cannot leave it behind.
        sigset_t stopping, before;
        sigemptyset(&stopping);
        for (const int sig : kSignals) sigaddset(&stopping, sig);
        ::pthread_sigmask(SIG_BLOCK, &stopping, &before);
        // O_EXCL: never an existing file, nor whatever a link there points at.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        const int openError = errno;
        if (fd >= 0) {
            temporary_ = candidate;
            live_ = true;
            slot_ = claimSlot(candidate);
        }
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        if (fd < 0) {
            if (openError == EEXIST) continue;
            return fail(openError, why);
        }
        // A file that replaces another keeps its permissions (a private file stays private).
        struct stat old {};
        if (::lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 0777);
        stream_ = ::fdopen(fd, "wb");
        if (stream_ == nullptr) {
            const int code = errno;
            ::close(fd);
            discard();
            return fail(code, why);
        }
        return true;
    }
    return fail(EEXIST, why);
}

bool SafeFile::finishWriting(std::string* why) {
    if (!live_) return fail(EBADF, why);
    if (stream_ == nullptr) return true;
    int code = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) code = errno != 0 ? errno : EIO;
    // On disk before it takes the name, so a crash leaves the old file or the new one.
    else if (::fsync(::fileno(stream_)) != 0) code = errno;
    if (std::fclose(stream_) != 0 && code == 0) code = errno != 0 ? errno : EIO;
    stream_ = nullptr;
    if (code == 0) return true;
    discard();
    return fail(code, why);
}

bool SafeFile::commit(std::string* why) {
    errno = 0;
    if (!finishWriting(why)) return false;
    // Looked at again: something else may have taken the name since.
    if (!replaceable(target_, why)) {
        discard();
        return false;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int code = errno;
        discard();
        return fail(code, why);
    }
    forget();
    return true;
}

bool SafeFile::commitNew(const fs::path& name, std::string* why) {
    taken_ = false;
    errno = 0;
    if (!finishWriting(why)) return false;
#ifdef RENAME_NOREPLACE
    int done = ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
#else
    int done = -1;  // a C library without the call
    errno = ENOSYS;
#endif
    if (done != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        // A file system without the flag: a hard link is just as exclusive.
        done = ::link(temporary_.c_str(), name.c_str());
        if (done == 0) ::unlink(temporary_.c_str());
    }
    if (done != 0) {
        const int code = errno;
        if (code == EEXIST) taken_ = true;
        else discard();
        return fail(code, why);
    }
    forget();
    return true;
}

void SafeFile::discard() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    if (live_) ::unlink(temporary_.c_str());
    forget();
}

void SafeFile::forget() {
    releaseSlot(slot_);
    slot_ = -1;
    live_ = false;
}

bool writeFileSafely(const fs::path& target, std::string_view bytes, std::string* why) {
    SafeFile file(target);
    if (!replaceable(target, why) || !file.open(why)) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size())
        return fail(errno != 0 ? errno : EIO, why);
    return file.commit(why);
}

}  // namespace kv
