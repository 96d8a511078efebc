#include "winplay3/SongLabel.h"

#include "core/fs/PathCodec.h"
#include "mp3/Id3v1Tag.h"
#include "winplay3/PlayerList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tm2::winplay3 {

namespace {

// The last 128 bytes, read by the path's bytes (the main program's reader
// takes the name through the locale, which loses escaped bytes).
SongFileBytes readTagBytes(const QString& path) {
    SongFileBytes bytes;
    const int fd = openPath(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return bytes;
    struct stat info;
    const qint64 tagSize = qint64(bytes.tagBlock.size());
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.readable = true;
        bytes.length = info.st_size;
        if (bytes.length > tagSize + 1)
            bytes.hasTagBlock = ::pread(fd, bytes.tagBlock.data(), bytes.tagBlock.size(),
                                        bytes.length - tagSize) == tagSize;
    }
    ::close(fd);
    return bytes;
}

// A tag text as a table stores it: up to its first NUL, blanks trimmed.
QString tagText(const QString& field) {
    return field.left(field.indexOf(QChar(0))).trimmed();
}

} // namespace

QString songLabel(const QString& path) {
    if (const auto tag = parseId3v1Tag(readTagBytes(path))) {
        const QString title = tagText(tag->title);
        const QString artist = tagText(tag->artist);
        if (!title.isEmpty() && !artist.isEmpty())
            return artist + QStringLiteral(" - ") + title;
        if (!title.isEmpty() || !artist.isEmpty())
            return title + artist;
    }
    const QString shown = displayPath(path);
    return shown.mid(shown.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace tm2::winplay3
