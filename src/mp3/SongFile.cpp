#include "mp3/SongFile.h"

#include "core/fs/PathCodec.h"
#include "core/fs/UniqueFd.h"
#include "mp3/ModernTag.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <span>

#include <fcntl.h>
#include <sys/stat.h>

namespace tm2 {

namespace {

SongFileBytes readOpenFile(int fd, SongReading reading) {
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return {};
    const qint64 length = info.st_size;
    // A failed read leaves the file unreadable; what fstat found stands.
    SongFileBytes unreadable{.regularFile = S_ISREG(info.st_mode), .fileSize = length};
    SongFileBytes bytes = unreadable;

    // With modern tags the file's start is read as one block, which the
    // tag reader goes on with; the header bytes are taken from it.
    constexpr qint64 headerEnd = 3;
    std::array<std::uint8_t, 2> header{};
    bool headerRead = false;
    const bool modern = reading == SongReading::WithModernTags && bytes.regularFile;
    std::array<std::uint8_t, ModernHeadRead> headBlock{};
    const std::span<std::uint8_t> head(headBlock.data(),
                                       std::size_t(std::min(length, qint64(ModernHeadRead))));
    if (modern) {
        if (!readExactlyAt(fd, 0, std::as_writable_bytes(head)))
            return unreadable;
        if (length >= headerEnd) {
            std::memcpy(header.data(), head.data() + 1, header.size());
            headerRead = true;
        }
    }

    if (length >= headerEnd) {
        if (!headerRead && !readExactlyAt(fd, 1, std::as_writable_bytes(std::span(header))))
            return unreadable;
        bytes.versionByte = header[0];
        bytes.bitrateByte = header[1];
    }

    constexpr qint64 tagSize = qint64(sizeof bytes.tagBlock);
    if (length > tagSize + 1) {
        if (!readExactlyAt(fd, length - tagSize, std::as_writable_bytes(std::span(bytes.tagBlock))))
            return unreadable;
        bytes.hasTagBlock = true;
    }

    bytes.readable = true;
    bytes.length = length;
    if (modern)
        bytes.modern = std::make_shared<const ModernSongData>(
            readModernSong(fd, length, head,
                           bytes.hasTagBlock ? std::span<const std::uint8_t>(bytes.tagBlock)
                                             : std::span<const std::uint8_t>()));
    return bytes;
}

} // namespace

SongFileBytes readSongFile(const QString& path, SongReading reading) {
    // Non-blocking, so that a named pipe in a song's place cannot hang a scan.
    const UniqueFd fd =
        openRetrying(AT_FDCWD, pathToBytes(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (!fd.isOpen())
        return {};
    return readOpenFile(fd.get(), reading);
}

} // namespace tm2
