#pragma once

#include "core/AppState.h"
#include "core/Host.h"

namespace tm2 {

// The playlist's editing commands. Each works on every column of a row at
// once and on the playlist list's selection in `state.playlistList`, and
// brings the numbers and the playlist status line up to date.

// "Reverse": the rows in reverse order; titles normalised as a sort leaves
// them; "Reversing..." then "Ready..."; no row selected afterwards.
void reversePlaylist(AppState& state, Host& host);

// "Up" and "Down": the first selected row moves one place; the selection
// moves with it, the other rows keep theirs.
void moveSelectedUp(AppState& state, Host& host);
void moveSelectedDown(AppState& state, Host& host);

// "<<": every selected row goes; nothing is selected afterwards.
void removeSelected(AppState& state, Host& host);

// A double-click on the playlist: the row at the current index goes.
void removeCurrentRow(AppState& state, Host& host);

// "!": every row's selection is inverted; the current index stays.
void invertSelection(AppState& state, Host& host);

// "Clear": every row goes. The songs' files are not touched.
void clearPlaylist(AppState& state, Host& host);

} // namespace tm2
