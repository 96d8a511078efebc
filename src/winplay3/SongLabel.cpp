#include "winplay3/SongLabel.h"

#include "mp3/Id3v1Tag.h"
#include "winplay3/PlayerList.h"

namespace tm2::winplay3 {

QString songLabel(const QString& path) {
    return songLabel(path, readSongFile(path));
}

QString songLabel(const QString& path, const SongFileBytes& bytes) {
    if (const auto tag = parseId3v1Tag(bytes)) {
        // An all-blank field reads as one blank, which shows as nothing.
        const QString title = tag->title.trimmed();
        const QString artist = tag->artist.trimmed();
        if (!title.isEmpty() && !artist.isEmpty())
            return artist + QStringLiteral(" - ") + title;
        if (!title.isEmpty() || !artist.isEmpty())
            return title + artist;
    }
    return plainSongLabel(path);
}

QString plainSongLabel(const QString& path) {
    const QString shown = displayPath(path);
    return shown.mid(shown.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace tm2::winplay3
