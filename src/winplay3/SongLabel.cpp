#include "winplay3/SongLabel.h"

#include "mp3/Id3v1Tag.h"
#include "winplay3/Id3v2Names.h"
#include "winplay3/PlayerList.h"

namespace tm2::winplay3 {

namespace {

// "artist - title", either alone when the other is blank; empty when both
// are.
QString namesLabel(const QString& title, const QString& artist) {
    // An all-blank field reads as one blank, which shows as nothing.
    const QString shownTitle = title.trimmed();
    const QString shownArtist = artist.trimmed();
    if (!shownTitle.isEmpty() && !shownArtist.isEmpty())
        return shownArtist + QStringLiteral(" - ") + shownTitle;
    return shownTitle + shownArtist;
}

// Whether the file may start with an ID3v2 tag: its second and third
// bytes are those of the tag's "ID3". libmpg123 is asked only then, so a
// list of untagged songs costs what it did.
bool mayStartWithId3v2(const SongFileBytes& bytes) {
    return bytes.regularFile && bytes.versionByte == 'D' && bytes.bitrateByte == '3';
}

} // namespace

QString songLabel(const QString& path) {
    return songLabel(path, readSongFile(path));
}

QString songLabel(const QString& path, const SongFileBytes& bytes) {
    QString label;
    if (const auto tag = parseId3v1Tag(bytes))
        label = namesLabel(tag->title, tag->artist);
    else if (mayStartWithId3v2(bytes)) {
        if (const auto names = readId3v2Names(path))
            label = namesLabel(names->title, names->artist);
    }
    return label.isEmpty() ? plainSongLabel(path) : label;
}

QString quickSongLabel(const QString& path) {
    QString label;
    if (const auto tag = parseId3v1Tag(readSongFile(path)))
        label = namesLabel(tag->title, tag->artist);
    return label.isEmpty() ? plainSongLabel(path) : label;
}

QString plainSongLabel(const QString& path) {
    const QString shown = displayPath(path);
    return shown.mid(shown.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace tm2::winplay3
