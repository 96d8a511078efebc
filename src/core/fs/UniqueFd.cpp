/*
 * Owns a descriptor, opens names through PathAt with retries on EINTR, and reads a fixed-size span
 * at an offset with pread.
 */
#include "core/fs/UniqueFd.h"

#include "core/fs/LongPath.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace tm2 {

void UniqueFd::reset(int fd) {
    // Linux releases the descriptor even when close reports EINTR, so a
    // close is never tried twice.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

UniqueFd openRetrying(int folderFd, const char* name, int flags, unsigned mode) {
    const PathAt at(folderFd, name);
    // A name that PathAt cannot resolve gives a closed UniqueFd.
    if (!at.isValid())
        return {};
    int fd;
    do {
        fd = ::openat(at.folder(), at.name(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return UniqueFd(fd);
}

bool readExactlyAt(int fd, qint64 offset, std::span<std::byte> buffer) {
    while (!buffer.empty()) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes means the file ended before the span was filled.
        if (got <= 0)
            return false;
        // Example: asking for 10 bytes, a read of 4 moves on to the remaining 6 bytes at offset+4.
        buffer = buffer.subspan(static_cast<size_t>(got));
        offset += got;
    }
    return true;
}

} // namespace tm2
