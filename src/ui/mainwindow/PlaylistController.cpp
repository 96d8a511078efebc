/*
 * Connects the playlist frame's buttons and the playlist view's delete key and double-click to the
 * playlist edits, running each edit through the song lists. Sorts and "Reverse" scroll back to the
 * top afterwards. Moves scroll to the first selected song. Removing, inverting, clearing and
 * double-click removal leave the scroll where it was.
 */
#include "ui/mainwindow/PlaylistController.h"

#include "playlist/ColumnSort.h"
#include "playlist/Editing.h"
#include "ui/mainwindow/MainWindowControls.h"
#include "ui/mainwindow/SongLists.h"
#include "ui/widgets/SongListView.h"

#include <QPushButton>

namespace tm2 {

PlaylistController::PlaylistController(AppState& state, Host& host, SongLists& lists,
                                       const MainWindowButtons& buttons)
    : state_(state), host_(host), lists_(lists) {
    // Pairs six sort buttons with one column each. For example, a press on TitleSort sorts by
    // Title using playlistCollator().
    const std::pair<Control, SortColumn> sorts[] = {
        {Control::TitleSort, SortColumn::Title}, {Control::ArtistSort, SortColumn::Artist},
        {Control::AlbumSort, SortColumn::Album}, {Control::YearSort, SortColumn::Year},
        {Control::GenreSort, SortColumn::Genre}, {Control::TimeSort, SortColumn::Time},
    };
    for (const auto& [control, column] : sorts) {
        // `column = column` copies the structured binding, because C++17 lambdas cannot capture a
        // structured binding by name.
        connect(buttons.button(control), &QPushButton::clicked, this, [this, column = column] {
            sortOrReverse(
                [this, column] { sortPlaylist(state_, host_, column, playlistCollator()); });
        });
    }
    connect(buttons.button(Control::Reverse), &QPushButton::clicked, this,
            [this] { sortOrReverse([this] { reversePlaylist(state_, host_); }); });

    // The other edits leave the list scrolled where it was.
    const std::pair<Control, void (*)(AppState&, Host&)> edits[] = {
        {Control::RemoveSelected, &removeSelected},
        {Control::InvertPlaylist, &invertSelection},
        {Control::Clear, &clearPlaylist}};
    for (const auto& [control, edit] : edits) {
        connect(buttons.button(control), &QPushButton::clicked, this,
                [this, edit = edit] { lists_.run([this, edit] { edit(state_, host_); }); });
    }
    connect(buttons.button(Control::Up), &QPushButton::clicked, this,
            [this] { move(&moveSelectedUp); });
    connect(buttons.button(Control::Down), &QPushButton::clicked, this,
            [this] { move(&moveSelectedDown); });
    QPushButton* removeSelected = buttons.button(Control::RemoveSelected);
    // Delete pressed in the playlist clicks "<<", so it runs the same removal as the button does.
    connect(lists_.playlist(), &SongListView::deletePressed, removeSelected, &QPushButton::click);
    connect(lists_.playlist(), &QAbstractItemView::doubleClicked, this,
            [this] { lists_.run([this] { removeCurrentRow(state_, host_); }); });
}

// Sorts and "Reverse" fill the list anew and show it from the top.
void PlaylistController::sortOrReverse(const std::function<void()>& command) {
    lists_.run(command);
    // Scrolls only after run has returned, so the view shows the newly filled list.
    lists_.playlist()->scrollToTop();
}

// A moved song is brought into view.
void PlaylistController::move(void (*command)(AppState&, Host&)) {
    lists_.run([this, command] { command(state_, host_); });
    // A negative firstSelected means no row is selected, and then the view is not scrolled.
    // Otherwise the first selected row is scrolled into view; for example, a song moved up from
    // row 3 that is still selected at row 2 brings row 2 into view.
    if (const int moved = state_.playlistList.firstSelected(); moved >= 0)
        lists_.playlist()->scrollTo(lists_.playlist()->model()->index(moved, 0));
}

} // namespace tm2
