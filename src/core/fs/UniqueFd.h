#pragma once

#include <QtGlobal>

#include <cstddef>
#include <span>

namespace tm2 {

// A file descriptor owned by one object and closed when that object goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it (to fdopendir, for one).
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes the descriptor held, if any, and takes `fd`.
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// Opens `name` (file system bytes) relative to the folder `folderFd`, or to
// the working folder with AT_FDCWD; an open interrupted by a signal is
// tried again. A name longer than one call takes is opened through the
// folders on its way (PathAt). Closed (isOpen() false, errno set) when the
// open fails.
UniqueFd openRetrying(int folderFd, const char* name, int flags, unsigned mode = 0);

// Reads exactly buffer.size() bytes at `offset`, going on after
// interruptions and partial reads. False when a read fails or the file ends
// first (it shrank since its length was taken).
bool readExactlyAt(int fd, qint64 offset, std::span<std::byte> buffer);

} // namespace tm2
