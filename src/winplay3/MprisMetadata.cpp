#include "winplay3/MprisMetadata.h"

#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "mp3/Id3v1Tag.h"
#include "winplay3/Id3v2Names.h"
#include "winplay3/SongLabel.h"

#include <QDBusObjectPath>
#include <QUrl>

#include <cmath>

namespace tm2::winplay3 {

QString mprisTrackId(int index) {
    if (index < 0)
        return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    // Entry 3 gives /org/mpris/MediaPlayer2/winplay3/track/3. The id depends on the list position
    // alone, so the same song listed twice gets two ids.
    return QStringLiteral("/org/mpris/MediaPlayer2/winplay3/track/%1").arg(index);
}

QString fileUrlOfPath(const QString& path) {
    const QByteArray bytes = absolutePathBytes(pathToBytes(path));
    // Keeping '/' unescaped leaves the separators readable, while every other byte outside the
    // unreserved set is escaped; for example, a lone byte 0xE9 becomes %E9.
    return QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

std::optional<QString> pathOfFileUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    // StrictMode rejects malformed escapes. Credentials, a port, a query or a fragment each make
    // the URL more than a plain local file name.
    if (!parsed.isValid() || parsed.scheme() != QStringLiteral("file") || parsed.hasQuery() ||
        parsed.hasFragment() || !parsed.userInfo().isEmpty() || parsed.port() != -1)
        return std::nullopt;
    if (!parsed.host().isEmpty() && parsed.host() != QStringLiteral("localhost"))
        return std::nullopt;
    // The encoded form keeps escapes of bytes that are not UTF-8 as they came.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(parsed.path(QUrl::FullyEncoded).toLatin1());
    // A relative path is refused, and so is a decoded name holding a NUL byte, since such a name
    // cannot be a file name.
    if (!bytes.startsWith('/') || bytes.contains('\0'))
        return std::nullopt;
    return pathFromBytes(bytes);
}

SongFields readSongFields(const QString& path) {
    SongFields fields;
    if (const auto tag = parseId3v1Tag(readSongFile(path))) {
        fields.hasId3v1Tag = true;
        fields.title = tag->title.trimmed();
        fields.artist = tag->artist.trimmed();
        fields.album = tag->album.trimmed();
    }
    // A title made only of spaces counts as missing, because it was trimmed above.
    if (fields.title.isEmpty())
        fields.title = plainSongLabel(path);
    return fields;
}

SongFields withId3v2Names(SongFields fields, const Id3v2Names& names) {
    // An ID3v1 tag always wins, even when its title was blank and the file name stood in for it.
    if (fields.hasId3v1Tag)
        return fields;
    if (!names.title.trimmed().isEmpty())
        fields.title = names.title.trimmed();
    if (!names.artist.trimmed().isEmpty())
        fields.artist = names.artist.trimmed();
    return fields;
}

QVariantMap mprisMetadata(int index, const QString& path, const SongFields& fields,
                          double totalSeconds) {
    QVariantMap metadata;
    if (path.isEmpty()) {
        metadata.insert(QStringLiteral("mpris:trackid"),
                        QVariant::fromValue(QDBusObjectPath(mprisTrackId(-1))));
        return metadata;
    }
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(mprisTrackId(index))));
    // Seconds are rounded to microseconds: 3.5 s gives 3500000.
    if (totalSeconds > 0)
        metadata.insert(QStringLiteral("mpris:length"), std::llround(totalSeconds * 1e6));
    metadata.insert(QStringLiteral("xesam:title"), fields.title);
    if (!fields.artist.isEmpty())
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{fields.artist});
    if (!fields.album.isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), fields.album);
    metadata.insert(QStringLiteral("xesam:url"), fileUrlOfPath(path));
    return metadata;
}

} // namespace tm2::winplay3
