/*
 * Builds playlist rows from rows of the folder list and appends them to the playlist, for the
 * commands that add the selected songs, the current row or a whole folder. Each row's display line
 * is written by displayLine with the number the row gets on append. The commands that add many
 * rows then run RefreshCount to realign the prefixes, and every command runs PlayStats to redraw
 * the status line. Appending stops at the first row that finds the playlist full, and the user is
 * told once.
 */
#include "selector/Adding.h"

#include "core/FileNameRules.h"
#include "core/fs/Paths.h"
#include "mp3/Genres.h"
#include "playlist/DisplayLine.h"
#include "playlist/Numbering.h"
#include "playlist/Statistics.h"
#include "selector/FolderFiles.h"
#include "selector/FolderListing.h"

namespace tm2 {

namespace {

bool isSongRow(const AppState& state, int row) {
    return isSongFileName(state.selector.files.value(row));
}

// "-1" for an untagged song and anything outside 0..42 read as "Unknown".
QString genreOfCode(const QString& genreCode) {
    // A code that does not parse as a whole number takes the name of -1, the same as an untagged
    // song.
    bool isNumber = false;
    const int code = genreCode.toInt(&isNumber);
    return isNumber ? genreName(code) : genreName(-1);
}

} // namespace

PlaylistRow playlistRowFromFolder(const AppState& state, int row, int number,
                                  HiddenPathName hiddenName, const DisplaySwitches& shown) {
    return playlistRowFromFolderRow(state, state.folder.at(row), folderRowPath(state, row), number,
                                    hiddenName, shown);
}

PlaylistRow playlistRowFromFolderRow(const AppState& state, const FolderRow& source,
                                     const QString& path, int number, HiddenPathName hiddenName,
                                     const DisplaySwitches& shown) {
    // A genre code of "-1" marks an untagged row: its artist, album and year become single blanks,
    // and displayLine leaves them out.
    const bool tagged = source.genreCode != QLatin1String("-1");
    const QString blank = QStringLiteral(" ");

    PlaylistRow added;
    added.path = path;
    added.title = source.shownLine;
    added.artist = tagged ? source.artist : blank;
    added.album = tagged ? source.album : blank;
    added.year = tagged ? source.year : blank;
    added.genre = genreOfCode(source.genreCode);
    added.time = source.time;
    added.comment = source.comment;

    QStringView name = source.title;
    // With paths hidden, the name comes from the listing's line for a whole-folder add and from
    // its shown line otherwise. With paths shown, it is the row's title field.
    if (isNonZero(state.settings.HidePaths))
        name = hiddenName == HiddenPathName::Line ? source.line : source.shownLine;
    added.line = displayLine(
        number, {name, tagged, added.artist, added.album, added.year, added.genre, added.time},
        shown);
    return added;
}

bool appendFolderRow(AppState& state, int row, HiddenPathName hiddenName,
                     const DisplaySwitches& shown) {
    if (state.playlist.isFull())
        return false;
    // The number is the row's 1-based place after the append, so a playlist of 4 rows numbers the
    // new row 5.
    state.playlist.append(
        playlistRowFromFolder(state, row, state.playlist.count() + 1, hiddenName, shown));
    return true;
}

void reportFullPlaylist(Host& host) {
    host.showMessage(QStringLiteral("The playlist is full: it holds at most 32767 songs.  "
                                    "The songs added until then stay in it."),
                     QStringLiteral("Uh-oh..."));
}

void addSelectedSongs(AppState& state, Host& host) {
    const DisplaySwitches shown = displaySwitches(state.settings);
    bool full = false;
    // The loop ends as soon as an append fails, so no later selected song is tried.
    for (int row = 0; row < state.folder.count() && !full; ++row) {
        if (state.folderList.isSelected(row) && isSongRow(state, row))
            full = !appendFolderRow(state, row, HiddenPathName::ShownLine, shown);
    }
    PlayStats(state, host);
    RefreshCount(state.playlist);
    if (full)
        reportFullPlaylist(host);
}

FolderRowKind addCurrentRow(AppState& state, Host& host) {
    const int row = state.folderList.currentIndex;
    if (row < 0 || row >= state.folder.count())
        return FolderRowKind::None;
    // Any row that is not a song is reported as a playlist, and nothing is appended.
    if (!isSongRow(state, row))
        return FolderRowKind::Playlist;
    const bool added =
        appendFolderRow(state, row, HiddenPathName::ShownLine, displaySwitches(state.settings));
    PlayStats(state, host);
    if (!added)
        reportFullPlaylist(host);
    return FolderRowKind::Song;
}

void GetThisDirectory(AppState& state, Host& host) {
    host.setStatus(QStringLiteral("Getting all..."));
    const DisplaySwitches shown = displaySwitches(state.settings);
    bool full = false;
    for (int row = 0; row < state.folder.count() && !full; ++row) {
        if (isSongRow(state, row))
            full = !appendFolderRow(state, row, HiddenPathName::Line, shown);
    }
    RefreshCount(state.playlist);
    PlayStats(state, host);
    host.setStatus(QStringLiteral("Ready..."));
    if (full)
        reportFullPlaylist(host);
}

void invertFolderSelection(AppState& state, Host& host) {
    ListSelection& selection = state.folderList;
    const int rows = state.folder.count();
    // An empty folder is left as it is. Otherwise the flags are first sized to the rows, so that
    // every row's flag is flipped.
    if (rows > 0) {
        selection.selected.resize(static_cast<size_t>(rows), false);
        selection.selected.flip();
    }
    BasicStats(state, host);
}

} // namespace tm2
