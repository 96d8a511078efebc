/*
 * Cuts every text column of a playlist or folder row at its first NUL character, the rule
 * SongTable applies on each append and replace, and gathers a playlist's path column in row order.
 */
#include "core/SongTables.h"

namespace tm2 {

QString storedText(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

namespace {
// Truncates in place, where storedText returns a copy; a text with no NUL is left as it is.
void store(QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
}
} // namespace

void applyStorageRule(PlaylistRow& row) {
    for (QString* text : {&row.path, &row.title, &row.artist, &row.album, &row.year, &row.genre,
                          &row.time, &row.comment, &row.line})
        store(*text);
}

QStringList playlistPaths(const PlaylistTable& playlist) {
    QStringList paths;
    paths.reserve(playlist.count());
    for (const PlaylistRow& row : playlist.rows())
        paths.append(row.path);
    return paths;
}

void applyStorageRule(FolderRow& row) {
    for (QString* text : {&row.line, &row.title, &row.artist, &row.album, &row.year, &row.comment,
                          &row.genreCode, &row.time, &row.shownLine})
        store(*text);
}

} // namespace tm2
