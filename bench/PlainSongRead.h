#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tm2::bench {

// The floor of reading one song: one open, fstat, a pread of the two header
// bytes and one of the 128 tag bytes, close. The checksum of bytes read
// keeps the compiler from dropping the work.
inline long plainSongRead(const char* path) {
    long checksum = 0;
    unsigned char tag[128];
    unsigned char header[2];
    struct stat info;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    if (::fstat(fd, &info) == 0 && ::pread(fd, header, 2, 1) == 2)
        checksum += header[1];
    if (info.st_size > 129 && ::pread(fd, tag, sizeof tag, info.st_size - 128) == 128)
        checksum += tag[1];
    ::close(fd);
    return checksum;
}

} // namespace tm2::bench
