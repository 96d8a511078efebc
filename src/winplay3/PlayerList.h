#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace tm2::winplay3 {

// The songs the player was given, and a note for each line it skipped.
struct PlayerList {
    QStringList songs; // paths through the lossless path codec
    QStringList notes;
};

// Lines of a playlist: each ends at CR LF, LF or CR; a last line without an
// end counts. Bytes are kept as they are.
QList<QByteArray> splitPlaylistLines(QByteArrayView text);

// The songs of M3U text whose relative lines belong to `folder` (bytes of an
// absolute folder name). Lines starting with "#" are skipped quietly; an
// empty line, and a line naming no readable file, with a note.
PlayerList readM3u(QByteArrayView text, const QByteArray& folder);

// The player's argument: an M3U playlist (a name ending in ".m3u" or
// ".m3u8", any letter case) or else a single song file.
PlayerList readPlayerArgument(const QString& path);

// Whether the argument names a playlist rather than a song.
bool isPlaylistName(const QString& path);

// A path as a person reads it: an escaped byte shows as its Latin-1 letter.
QString displayPath(const QString& path);

} // namespace tm2::winplay3
