#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "playlist/DisplayLine.h"

namespace tm2 {

// Where the name of an added row's display line comes from when paths are
// hidden: the folder row's short name, or its whole line ("Get This
// Directory").
enum class HiddenPathName { ShownLine, Line };

// The playlist row for folder row `row`, built from the values the listing
// holds, its line numbered `number` and showing the pieces `shown` switches
// on (no file is read).
PlaylistRow playlistRowFromFolder(const AppState& state, int row, int number,
                                  HiddenPathName hiddenName, const DisplaySwitches& shown);

// The same for a folder row `source` of the file at `path`, which need not
// be a row of the folder table.
PlaylistRow playlistRowFromFolderRow(const AppState& state, const FolderRow& source,
                                     const QString& path, int number, HiddenPathName hiddenName,
                                     const DisplaySwitches& shown);

// Appends folder row `row` numbered with the new row count. False, with
// nothing appended, when the playlist is full.
bool appendFolderRow(AppState& state, int row, HiddenPathName hiddenName,
                     const DisplaySwitches& shown);

// Tells that the playlist reached its row limit and that what was added
// until then stays.
void reportFullPlaylist(Host& host);

// The adding commands below show the pieces that `Show1` to `Show5` switch on.

// ">>": appends the selected song rows of the folder list, then PlayStats
// and RefreshCount.
void addSelectedSongs(AppState& state, Host& host);

// What a double-click on the folder list's current row found.
enum class FolderRowKind { None, Song, Playlist };

// Double-click: a song row is appended numbered with the new row count, no
// other line renumbered, then PlayStats. A playlist row is left to the
// caller to import; no current row does nothing.
FolderRowKind addCurrentRow(AppState& state, Host& host);

// "Get This Directory": appends every song row of the folder, then
// RefreshCount and PlayStats.
void GetThisDirectory(AppState& state, Host& host);

// "!" on the folder list: inverts the selection, then BasicStats.
void invertFolderSelection(AppState& state, Host& host);

} // namespace tm2
