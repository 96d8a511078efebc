#include "playlist/DisplayLine.h"

#include "core/NumberText.h"
#include "mp3/Genres.h"

namespace tm2 {

DisplaySwitches displaySwitches(const Settings& settings) {
    return {isOn(settings.Show1), isOn(settings.Show2), isOn(settings.Show3), isOn(settings.Show4),
            isOn(settings.Show5)};
}

QString untaggedName(const QString& path) {
    const QString stem = path.left(qMax<qsizetype>(0, path.size() - 4));
    // The search starts one character before the end, so a trailing "/"
    // is never the separator. lastIndexOf would read a start of -1 as "from
    // the end", hence the guard for stems of less than two characters.
    const qsizetype slash =
        stem.size() < 2 ? -1 : stem.lastIndexOf(QLatin1Char('/'), stem.size() - 2);
    // A relative path from an imported playlist has no folder: the whole
    // stem is the name.
    return slash < 0 ? stem : stem.mid(slash + 1);
}

namespace {

// Room for the literal pieces and the number prefix, so that the line is
// allocated once.
constexpr qsizetype LiteralRoom = 48;

void appendTimePiece(QString& line, const QString& time, const DisplaySwitches& shown) {
    if (shown.time)
        line.append(QLatin1Char('(')).append(time).append(QLatin1String(" )"));
}

} // namespace

PlaylistRow makePlaylistRow(const QString& path, const SongInfo& song, const DisplaySwitches& shown,
                            bool hidePaths, int number) {
    PlaylistRow row;
    row.path = path;
    row.time = song.time;
    QString& line = row.line;

    if (!song.tag) {
        row.title = untaggedName(path);
        row.artist = QStringLiteral(" ");
        row.album = QStringLiteral(" ");
        row.year = QStringLiteral("19__");
        row.genre = QStringLiteral("Unknown");
        row.comment = QStringLiteral(" ");

        const QString& shownName = hidePaths ? row.title : path;
        line.reserve(shownName.size() + row.genre.size() + row.time.size() + LiteralRoom);
        line.append(numberText(number)).append(QLatin1String(". "));
        line.append(shownName).append(QLatin1Char(' '));
        if (shown.genre)
            line.append(QLatin1String("[Unknown] "));
        appendTimePiece(line, row.time, shown);
        return row;
    }

    const Id3v1Tag& tag = *song.tag;
    row.title = tag.title;
    row.artist = tag.artist;
    row.album = tag.album;
    row.year = tag.year;
    row.comment = tag.comment;
    row.genre = genreName(tag.genre);

    line.reserve(row.title.size() + row.artist.size() + row.album.size() + row.year.size() +
                 row.genre.size() + row.time.size() + LiteralRoom);
    line.append(numberText(number)).append(QLatin1String(". "));
    line.append(row.title).append(QLatin1Char(' '));
    if (shown.artist)
        line.append(QLatin1String("-by- ")).append(row.artist).append(QLatin1Char(' '));
    if (shown.album)
        line.append(QLatin1String("-from- ")).append(row.album).append(QLatin1Char(' '));
    if (shown.year)
        line.append(QLatin1Char('[')).append(row.year).append(QLatin1String("] "));
    if (shown.genre)
        line.append(QLatin1Char('[')).append(row.genre).append(QLatin1String("] "));
    appendTimePiece(line, row.time, shown);
    // Texts with a NUL are cut there when the row is stored, the line too.
    return row;
}

} // namespace tm2
