/*
 * Turns the player's argument into songs and notes. A playlist is split into lines, each line is
 * made absolute against the playlist's folder, and it is kept only when it names a readable
 * regular file; every other line gets a note. displayPath turns codec paths back into text a
 * person can read in those notes.
 */
#include "winplay3/PlayerList.h"

#include "core/fs/LongPath.h"
#include "core/fs/PathCodec.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tm2::winplay3 {

namespace {

// A name counts only when it is a regular file that passes the R_OK access check, so folders and
// unreadable files end up as notes.
bool isReadableFile(const QByteArray& name) {
    // A name with a NUL names no file; the system would take the bytes before it.
    struct stat info;
    return !name.contains('\0') && statAnyLength(AT_FDCWD, name.constData(), info) &&
           S_ISREG(info.st_mode) && accessAnyLength(AT_FDCWD, name.constData(), R_OK);
}

QString missingNote(const QByteArray& name) {
    return QStringLiteral("Not found, skipped: %1").arg(displayPath(pathFromBytes(name)));
}

// The folder that relative playlist lines belong to: "/music/list.m3u" gives "/music", "/list.m3u"
// gives "/", and a bare "list.m3u" gives ".".
QByteArray folderOf(const QByteArray& file) {
    const qsizetype slash = file.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return file.left(slash);
}

} // namespace

QList<QByteArray> splitPlaylistLines(QByteArrayView text) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(text.sliced(start, i - start).toByteArray());
        // A CR followed by an LF ends one line, not two, while a lone CR or LF ends one line each,
        // so "a\n\nb" gives "a", "" and "b".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text that ends in a line end adds no empty last line, because start then equals the size.
    if (start < text.size())
        lines.append(text.sliced(start).toByteArray());
    return lines;
}

PlayerList readM3u(QByteArrayView text, const QByteArray& folder) {
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    PlayerList list;
    const QList<QByteArray> lines = splitPlaylistLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.startsWith('#'))
            continue;
        if (line.isEmpty()) {
            // Line numbers in notes count from one.
            list.notes.append(QStringLiteral("Line %1 is empty, skipped.").arg(i + 1));
            continue;
        }
        QByteArray name = line;
        // Folder "/" and line "a.mp3" give "/a.mp3", with no doubled slash; the note for a missing
        // file shows the line as it was written.
        if (!name.startsWith('/'))
            name = folder + (folder.endsWith('/') ? "" : "/") + line;
        if (isReadableFile(name))
            list.songs.append(pathFromBytes(name));
        else
            list.notes.append(missingNote(line));
    }
    return list;
}

bool isPlaylistName(const QString& path) {
    return path.endsWith(QStringLiteral(".m3u"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".m3u8"), Qt::CaseInsensitive);
}

PlayerList readPlayerArgument(const QString& path) {
    QByteArray name = pathToBytes(path);
    // A relative argument is joined to the working folder; when that folder cannot be had, the
    // name stays as given.
    if (!name.startsWith('/')) {
        if (char* cwd = ::getcwd(nullptr, 0)) {
            name = QByteArray(cwd) + '/' + name;
            ::free(cwd);
        }
    }
    // Song or playlist is told by the name's ending alone, not by the file's contents.
    if (!isPlaylistName(path)) {
        if (isReadableFile(name))
            return {{pathFromBytes(name)}, {}};
        return {{}, {missingNote(pathToBytes(path))}};
    }
    QFile file;
    if (!isReadableFile(name) || !openPathFile(file, pathFromBytes(name), QIODevice::ReadOnly))
        return {{}, {QStringLiteral("The playlist cannot be read: %1").arg(displayPath(path))}};
    return readM3u(file.readAll(), folderOf(name));
}

QString displayPath(const QString& path) {
    QString shown = path;
    for (QChar& c : shown) {
        // For an escaped character, subtracting 0xDC00 leaves the byte, so 0xDCE9 shows as 0xE9.
        if (isEscapedByte(c.unicode()))
            c = QChar(static_cast<char16_t>(c.unicode() - 0xDC00));
    }
    return shown;
}

} // namespace tm2::winplay3
