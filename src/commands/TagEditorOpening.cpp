/*
 * Fills the tag editor from the current row of the folder list or of the playlist. When no usable
 * song is selected, it shows a message and returns nothing. A folder row takes its genre from a
 * numeric code, and a playlist row from a genre name.
 */
#include "commands/TagEditorOpening.h"

#include "core/AppState.h"
#include "core/FileNameRules.h"
#include "core/Host.h"
#include "core/fs/Paths.h"
#include "mp3/Genres.h"

namespace tm2 {

namespace {

void askForAFile(Host& host) {
    host.showMessage(QStringLiteral("You might want to pick a file first."),
                     QStringLiteral("Um..."));
}

} // namespace

std::optional<TagEditorContents> folderRowTag(const AppState& state, Host& host) {
    const int row = state.folderList.currentIndex;
    // The row indexes both the selector's file names and the folder rows, so it must be within
    // range of each.
    if (row < 0 || row >= state.selector.files.size() || row >= state.folder.count()) {
        askForAFile(host);
        return std::nullopt;
    }
    TagEditorContents contents;
    contents.path = folderFilePath(state.selector.folderPath, state.selector.files.at(row));
    // The folder list also shows playlist files, and those cannot be tagged.
    if (!isSongFileName(contents.path)) {
        host.showMessage(QStringLiteral("Why are you trying to tag a playlist?"),
                         QStringLiteral("Uh..."));
        return std::nullopt;
    }
    const FolderRow& song = state.folder.at(row);
    // The row's shown line is what the editor gets as the title text.
    contents.texts = {song.shownLine, song.artist, song.album, song.year, song.comment};
    contents.genre = genreChoiceForCode(song.genreCode);
    return contents;
}

std::optional<TagEditorContents> playlistRowTag(const AppState& state, Host& host) {
    const int row = state.playlistList.currentIndex;
    // A row with an empty line counts as no file picked.
    if (row < 0 || row >= state.playlist.count() || state.playlist.at(row).line.isEmpty()) {
        askForAFile(host);
        return std::nullopt;
    }
    const PlaylistRow& song = state.playlist.at(row);
    return TagEditorContents{song.path,
                             {song.title, song.artist, song.album, song.year, song.comment},
                             genreChoiceForName(song.genre)};
}

} // namespace tm2
