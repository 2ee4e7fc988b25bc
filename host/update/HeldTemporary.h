#pragma once
// A temporary entry of the install root (a package being downloaded or unpacked) that this process uses: it
// holds an flock() on the entry for as long as the object lives. The lock ends with its process however that
// ends, so a leftover of a quit or a crash is free to remove at the next start, while one in use by another
// running pet is left alone.
#include <filesystem>
#include <string>

#include "core/Result.h"

namespace mossle {

class HeldTemporary {
public:
    // Holds an existing file or folder.
    static Result<HeldTemporary> hold(const std::filesystem::path& path);
    // Creates a new file (it must not exist) and holds it; write to it through fd().
    static Result<HeldTemporary> createFile(const std::filesystem::path& path);
    // True when no process holds `path`.
    static bool isAbandoned(const std::filesystem::path& path);

    HeldTemporary(HeldTemporary&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }
    HeldTemporary& operator=(HeldTemporary&&) = delete;
    HeldTemporary(const HeldTemporary&) = delete;
    ~HeldTemporary();

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

private:
    HeldTemporary(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::filesystem::path path_;
};

}  // namespace mossle
