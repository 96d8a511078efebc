#pragma once

#include "core/AppState.h"

#include <functional>

namespace tm2 {

class SongListView;

// The main window's two song lists and the tables they show. Commands work
// on the state: they take the lists' selections first and show the tables
// with their selections afterwards.
class SongLists {
public:
    SongLists(AppState& state, SongListView* playlist, SongListView* folder)
        : state_(state), playlist_(playlist), folder_(folder) {}

    // Reads both lists' selections into the state.
    void readSelections();
    // Shows the playlist's display lines with the table's selection.
    void showPlaylist();
    // Shows the folder table's lines with its selection.
    void showFolderList();

    // Reads the selections, runs `command` on the state, shows the playlist.
    void run(const std::function<void()>& command);

    SongListView* playlist() const { return playlist_; }
    SongListView* folder() const { return folder_; }

private:
    AppState& state_;
    SongListView* playlist_;
    SongListView* folder_;
};

} // namespace tm2
