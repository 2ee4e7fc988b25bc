/*
 * Takes an exclusive flock on an opened file or folder without waiting, and keeps the descriptor
 * in the object until the destructor closes it. The same lock attempt tells whether another holder
 * exists.
 */
#include "HeldTemporary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mossle {

namespace {

// Takes over the descriptor: on failure it is closed here, on success the caller owns it.
Result<int> lockedOrClosed(int fd, const std::filesystem::path& path) {
    if (fd < 0) return fail("无法打开 " + path.string() + "：" + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close() may overwrite errno.
        const int saved = errno;
        ::close(fd);
        return fail(path.string() + " 正被另一个进程使用：" + std::strerror(saved));
    }
    return fd;
}

}  // namespace

Result<HeldTemporary> HeldTemporary::hold(const std::filesystem::path& path) {
    auto fd = lockedOrClosed(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW), path);
    if (!fd) return fd.takeError();
    return HeldTemporary(*fd, path);
}

Result<HeldTemporary> HeldTemporary::createFile(const std::filesystem::path& path) {
    auto fd = lockedOrClosed(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600), path);
    if (!fd) return fd.takeError();
    return HeldTemporary(*fd, path);
}

bool HeldTemporary::isAbandoned(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Other failures to open, a missing path included, count as not abandoned.
    if (fd < 0) return errno == ELOOP;  // a link where ours would be is nobody's
    // Closing the descriptor gives back a lock won here.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

HeldTemporary::~HeldTemporary() {
    // A moved-from object holds -1 and closes nothing.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace mossle
