#pragma once

#include "core/AppState.h"
#include "playlist/Numbering.h"

#include <QStringList>

namespace tm2::test {

// Fields of a test row; every other column names the row's song by `id`.
struct SongFields {
    QString title{};
    QString artist = QStringLiteral("Artist");
    QString album = QStringLiteral("Album");
    QString year = QStringLiteral("2000");
    QString genre = QStringLiteral("Rock");
    QString time = QStringLiteral(" 03:00");
};

// A playlist row for song `id`: its path, comment and line text carry the
// id, so a test can tell whether the columns of a row stayed together.
inline PlaylistRow songRow(const QString& id, const SongFields& fields) {
    PlaylistRow row;
    row.path = QStringLiteral("/music/") + id + QStringLiteral(".mp3");
    row.title = fields.title;
    row.artist = fields.artist;
    row.album = fields.album;
    row.year = fields.year;
    row.genre = fields.genre;
    row.time = fields.time;
    row.comment = QStringLiteral("comment ") + id;
    row.line = QStringLiteral(" 1. ") + id + QStringLiteral(" line");
    return row;
}

// The song id of a row, read from its path.
inline QString songId(const PlaylistRow& row) {
    return row.path.mid(7).chopped(4);
}

// A playlist of songs with the given ids, numbered as a rebuild leaves them.
inline void setSongs(AppState& state, const QStringList& ids) {
    state.playlist.clear();
    for (const QString& id : ids)
        state.playlist.append(songRow(id, SongFields{.title = id}));
    RefreshCount(state.playlist);
    state.playlistList.reset(state.playlist.count());
}

inline QStringList songIds(const AppState& state) {
    QStringList ids;
    for (const PlaylistRow& row : state.playlist.rows())
        ids.append(songId(row));
    return ids;
}

// Whether every row's path, comment and line still name the same song, and
// the line carries the row's number.
inline bool rowsHoldTogether(const AppState& state) {
    const int rows = state.playlist.count();
    for (int i = 0; i < rows; ++i) {
        const PlaylistRow& row = state.playlist.at(i);
        const QString id = songId(row);
        if (row.comment != QStringLiteral("comment ") + id ||
            row.line != numberPrefix(i + 1, rows) + id + QStringLiteral(" line"))
            return false;
    }
    return true;
}

inline std::vector<bool> selectedRows(qsizetype rows, std::initializer_list<int> selected) {
    std::vector<bool> flags(static_cast<size_t>(rows), false);
    for (int row : selected)
        flags[static_cast<size_t>(row)] = true;
    return flags;
}

} // namespace tm2::test
