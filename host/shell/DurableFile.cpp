/*
 * Replaces, renames and reads whole files through POSIX calls, with failures returned as errors
 * that carry errno's text. The write path runs in a fixed order: fill a temporary file, fsync it,
 * rename it over the target, then fsync the folder. Renaming before the first fsync could leave
 * the new name on incomplete content after a power loss.
 */
#include "DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mossle {

namespace {

// Reads errno, so it must run before any other call that may change it.
Error systemError(const std::string& what) { return fail(what + ": " + std::strerror(errno)); }

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // "a.json" gives ".", "/a.json" gives "/", "/x/a.json" gives "/x".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is durable only once the folder's entry is on the disk.
void syncFolderOf(const std::string& path) {
    if (const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

bool writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        // One write may take only part of the text; the next continues at `done`.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Status writeFileDurably(const std::string& path, const std::string& text) {
    std::string temporary = path + ".XXXXXX";
    // Fills in the X's in place: from here `temporary` holds the real file name.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return systemError("cannot create " + temporary);
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // close may overwrite the errno of a failed write or fsync.
    const int savedErrno = errno;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        if (written) return systemError("cannot replace " + path);
        errno = savedErrno;
        const Error error = systemError("cannot write " + temporary);
        ::unlink(temporary.c_str());
        return error;
    }
    syncFolderOf(path);
    return okStatus();
}

Status renameDurably(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return systemError("cannot rename " + from);
    syncFolderOf(to);
    return okStatus();
}

Result<std::optional<std::string>> readWholeFile(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file counts as none; an empty one gives an empty string.
        if (errno == ENOENT) return std::optional<std::string>();
        return systemError("cannot open " + path);
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const Error error = systemError("cannot read " + path);
            ::close(fd);
            return error;
        }
        // The limit is tested before appending, so the text can exceed it by up to 4096 bytes:
        // with limit 5000 and full reads, it stops at 8192.
        if (n == 0 || text.size() > limit) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return std::optional<std::string>(std::move(text));
}

}  // namespace mossle
