#include "mp3/SongFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tm2 {

namespace {

// Reads exactly `size` bytes at `offset`, going on after interruptions and
// partial reads. False when the read fails or the file ends too soon (it
// shrank since its length was taken).
bool readAt(int fd, void* buffer, size_t size, off_t offset) {
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::pread(fd, out, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        size -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

int openForReading(const QByteArray& name) {
    int fd;
    // Non-blocking, so that a named pipe in a song's place cannot hang a scan.
    do {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

SongFileBytes readOpenFile(int fd) {
    SongFileBytes bytes;
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return {};
    const qint64 length = info.st_size;

    constexpr qint64 headerEnd = 3;
    if (length >= headerEnd) {
        std::uint8_t header[2];
        if (!readAt(fd, header, sizeof header, 1))
            return {};
        bytes.versionByte = header[0];
        bytes.bitrateByte = header[1];
    }

    constexpr qint64 tagSize = qint64(sizeof bytes.tagBlock);
    if (length > tagSize + 1) {
        if (!readAt(fd, bytes.tagBlock.data(), bytes.tagBlock.size(), length - tagSize))
            return {};
        bytes.hasTagBlock = true;
    }

    bytes.readable = true;
    bytes.length = length;
    return bytes;
}

} // namespace

SongFileBytes readSongFile(const QString& path) {
    const int fd = openForReading(QFile::encodeName(path));
    if (fd < 0)
        return {};
    const SongFileBytes bytes = readOpenFile(fd);
    ::close(fd);
    return bytes;
}

} // namespace tm2
