#include "common/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kv {

int writeFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& body) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return ELOOP;
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (!S_ISREG(st.st_mode)) return EINVAL;
    } else if (errno != ENOENT) {
        return errno;
    }
    // A name of our own beside the target; taken by creating it exclusively.
    static unsigned serial = 0;
    std::string part;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        part = path + ".part" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) return errno;
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) {
        const int code = errno;
        ::close(fd);
        ::unlink(part.c_str());
        return code;
    }
    errno = 0;
    int code = body(f) ? 0 : (errno != 0 ? errno : EIO);
    if (std::fflush(f) != 0 && code == 0) code = errno != 0 ? errno : EIO;
    if (code == 0 && ::fsync(fd) != 0) code = errno;
    if (std::fclose(f) != 0 && code == 0) code = errno != 0 ? errno : EIO;
    if (code == 0 && ::rename(part.c_str(), path.c_str()) != 0) code = errno;
    if (code != 0) ::unlink(part.c_str());
    return code;
}

}  // namespace kv
