/*
 * Moves selections between the two list views and the state's tables. readSelections copies both
 * views' selections into the state, and each show method rebuilds its view from the table's
 * display lines before reapplying the stored selection.
 */
#include "ui/mainwindow/SongLists.h"

#include "ui/widgets/SongListView.h"

namespace tm2 {

void SongLists::readSelections() {
    state_.playlistList = playlist_->selection();
    state_.folderList = folder_->selection();
}

void SongLists::showPlaylist() {
    QStringList lines;
    lines.reserve(state_.playlist.count());
    for (const PlaylistRow& row : state_.playlist.rows())
        lines.append(row.line);
    playlist_->setLines(lines);
    playlist_->setListSelection(state_.playlistList);
}

void SongLists::showFolderList() {
    QStringList lines;
    lines.reserve(state_.folder.count());
    for (const FolderRow& row : state_.folder.rows())
        lines.append(row.line);
    folder_->setLines(lines);
    folder_->setListSelection(state_.folderList);
}

void SongLists::run(const std::function<void()>& command) {
    readSelections();
    command();
    // Only the playlist is redrawn here; a command that changes the folder table needs
    // showFolderList as well.
    showPlaylist();
}

} // namespace tm2
