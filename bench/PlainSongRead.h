#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tm2::bench {

// The baseline reading of one song: two opens with fstat and pread of the
// 129 tag bytes and the two header bytes. The checksum of bytes read keeps
// the compiler from dropping the work.
inline long plainSongRead(const char* path) {
    long checksum = 0;
    unsigned char tag[129];
    unsigned char header[2];
    struct stat info;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (::fstat(fd, &info) == 0 && info.st_size > 129 &&
            ::pread(fd, tag, sizeof tag, info.st_size - 129) == 129)
            checksum += tag[1];
        ::close(fd);
    }
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (::fstat(fd, &info) == 0 && ::pread(fd, header, 2, 1) == 2)
            checksum += header[1];
        ::close(fd);
    }
    return checksum;
}

} // namespace tm2::bench
