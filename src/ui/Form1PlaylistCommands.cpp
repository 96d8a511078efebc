/*
 * Wires the playlist's flat buttons and the list's double-click to the playlist edits. Each
 * handler reads the lists' selections into the state first, runs one edit on that state, and then
 * shows the playlist again. The handlers differ only in where the list is scrolled afterwards.
 */
#include "ui/Form1.h"

#include "playlist/ColumnSort.h"
#include "playlist/Editing.h"
#include "ui/SongListView.h"

#include <QPushButton>

namespace tm2 {

void Form1::wirePlaylistCommands() {
    // Sorts and "Reverse" fill the list anew and show it from the top.
    const std::pair<int, SortColumn> sorts[] = {
        {1, SortColumn::Title}, {2, SortColumn::Artist}, {3, SortColumn::Album},
        {4, SortColumn::Year},  {5, SortColumn::Genre},  {6, SortColumn::Time},
    };
    for (const auto& [number, column] : sorts) {
        // The column is copied into the lambda, because a structured binding cannot be captured
        // directly before C++20.
        connect(flat(number).button, &QPushButton::clicked, this, [this, column = column] {
            readListSelections();
            // Each press calls playlistCollator afresh for the collator the sort compares with.
            sortPlaylist(state_, *this, column, playlistCollator());
            showPlaylist();
            List1->scrollToTop();
        });
    }
    connect(flat(26).button, &QPushButton::clicked, this, [this] {
        readListSelections();
        reversePlaylist(state_, *this);
        showPlaylist();
        List1->scrollToTop();
    });

    // The other edits leave the list scrolled where it was.
    const std::pair<int, void (*)(AppState&, Host&)> edits[] = {
        {7, &removeSelected}, {8, &invertSelection}, {9, &clearPlaylist}};
    for (const auto& [number, edit] : edits) {
        connect(flat(number).button, &QPushButton::clicked, this, [this, edit = edit] {
            readListSelections();
            edit(state_, *this);
            showPlaylist();
        });
    }
    // A moved song is brought into view.
    const std::pair<int, void (*)(AppState&, Host&)> moves[] = {{10, &moveSelectedUp},
                                                                {11, &moveSelectedDown}};
    for (const auto& [number, move] : moves) {
        connect(flat(number).button, &QPushButton::clicked, this, [this, move = move] {
            readListSelections();
            move(state_, *this);
            showPlaylist();
            // The list scrolls only to a first selected row of 0 or more; a negative result leaves
            // the list where it was.
            if (const int moved = state_.playlistList.firstSelected(); moved >= 0)
                List1->scrollTo(List1->model()->index(moved, 0));
        });
    }
    // Double-clicking a playlist row removes the list's current row.
    connect(List1, &QAbstractItemView::doubleClicked, this, [this] {
        readListSelections();
        removeCurrentRow(state_, *this);
        showPlaylist();
    });
}

} // namespace tm2
