/*
 * Carries out the playlist's editing commands on `state.playlist` and its flags in
 * `state.playlistList` together, so a row and its selection flag move as one. Commands that read
 * flags first bring the selection to one flag per row through rowSelection. Each then edits the
 * table, renumbers the lines with RefreshCount and redraws the playlist status line with
 * PlayStats. Inverting and clearing skip the renumbering, as neither changes a row's place.
 */
#include "playlist/Editing.h"

#include "playlist/ColumnSort.h"
#include "playlist/Numbering.h"
#include "playlist/Statistics.h"

#include <algorithm>

namespace tm2 {

namespace {

// The playlist list's selection with one flag per row.
ListSelection& rowSelection(AppState& state) {
    ListSelection& selection = state.playlistList;
    const int rows = state.playlist.count();
    // Growing adds unselected flags and shrinking drops the flags of rows that no longer exist. A
    // current index past the last row is cleared to -1, so callers can index with it.
    selection.selected.resize(static_cast<size_t>(rows), false);
    if (selection.currentIndex >= rows)
        selection.currentIndex = -1;
    return selection;
}

// Exchanges rows `moved` and `other`: the moved song takes the selection
// to its new place and `moved` loses it; the current index stays on its song.
void exchange(AppState& state, int moved, int other) {
    state.playlist.swapRows(moved, other);
    ListSelection& selection = state.playlistList;
    // Both rows are marked before `moved` is cleared. When both were selected, only the song that
    // moved keeps its flag, and the song it displaced loses its own.
    selection.selected[static_cast<size_t>(other)] = true;
    selection.selected[static_cast<size_t>(moved)] = false;
    if (selection.currentIndex == moved)
        selection.currentIndex = other;
    else if (selection.currentIndex == other)
        selection.currentIndex = moved;
}

void refreshCountAndStats(AppState& state, Host& host) {
    RefreshCount(state.playlist);
    PlayStats(state, host);
}

} // namespace

void reversePlaylist(AppState& state, Host& host) {
    host.setStatus(QStringLiteral("Reversing..."));
    PlaylistTable& playlist = state.playlist;
    // The swaps work from both ends toward the middle: with 5 rows the pairs are (0,4) and (1,3),
    // and row 2 stays.
    for (int top = 0, bottom = playlist.count() - 1; top < bottom; ++top, --bottom)
        playlist.swapRows(top, bottom);
    RefreshCount(playlist);
    normaliseKeyColumn(playlist, SortColumn::Title);
    state.playlistList.reset(playlist.count());
    host.setStatus(QStringLiteral("Ready..."));
}

void moveSelectedUp(AppState& state, Host& host) {
    const int s = rowSelection(state).firstSelected();
    if (s > 0)
        exchange(state, s, s - 1);
    refreshCountAndStats(state, host);
}

void moveSelectedDown(AppState& state, Host& host) {
    const int s = rowSelection(state).firstSelected();
    if (s >= 0 && s + 1 < state.playlist.count())
        exchange(state, s, s + 1);
    refreshCountAndStats(state, host);
}

void removeSelected(AppState& state, Host& host) {
    const ListSelection& selection = rowSelection(state);
    PlaylistTable kept;
    kept.reserve(state.playlist.count());
    for (int i = 0; i < state.playlist.count(); ++i) {
        if (!selection.isSelected(i))
            kept.append(state.playlist.at(i));
    }
    state.playlist = std::move(kept);
    state.playlistList.reset(state.playlist.count());
    refreshCountAndStats(state, host);
}

void removeCurrentRow(AppState& state, Host& host) {
    ListSelection& selection = rowSelection(state);
    const int row = selection.currentIndex;
    if (row < 0)
        return;
    state.playlist.remove(row);
    // The rows below move up with their selection; no row is current.
    selection.selected.erase(selection.selected.begin() + row);
    selection.currentIndex = -1;
    refreshCountAndStats(state, host);
}

void invertSelection(AppState& state, Host& host) {
    ListSelection& selection = rowSelection(state);
    selection.selected.flip();
    PlayStats(state, host);
}

void clearPlaylist(AppState& state, Host& host) {
    state.playlist.clear();
    state.playlistList.reset(0);
    PlayStats(state, host);
}

} // namespace tm2
