/*
 * Wires both tag-edit buttons to one editTag template, which differs per button only in the row
 * function that gives the editor its contents: folderRowTag or playlistRowTag.
 */
#include "ui/mainwindow/TagController.h"

#include "commands/TagEditorOpening.h"
#include "core/Host.h"
#include "ui/dialogs/TagEditorDialog.h"
#include "ui/mainwindow/MainWindowControls.h"
#include "ui/mainwindow/MainWindowView.h"
#include "ui/mainwindow/SongLists.h"
#include "ui/mainwindow/WindowOrder.h"

#include <QPushButton>

namespace tm2 {

TagController::TagController(AppState& state, Host& host, SongLists& lists,
                             const MainWindowButtons& buttons, MainWindowView& window)
    : state_(state), host_(host), lists_(lists), window_(window) {
    connect(buttons.button(Control::EditFolderTag), &QPushButton::clicked, this,
            [this] { editTag(folderRowTag); });
    connect(buttons.button(Control::EditPlaylistTag), &QPushButton::clicked, this,
            [this] { editTag(playlistRowTag); });
}

template <typename RowTag> void TagController::editTag(RowTag rowTag) {
    // The selections are read first, so the row function sees the lists as the user left them.
    lists_.readSelections();
    const std::optional<TagEditorContents> contents = rowTag(state_, host_);
    // An empty result opens no editor and leaves the window as it was.
    if (!contents)
        return;
    QWidget* window = window_.widget();
    TagEditorDialog editor(
        host_,
        [this] {
            window_.Dir1_Change();
            window_.RefreshList2();
        },
        [this, window] {
            window_.SetTop();
            window->setEnabled(true);
        },
        window);
    editor.fill(*contents);
    // The main window leaves the topmost band before the modal editor runs. The second callback
    // handed to the editor calls SetTop and enables the window again.
    SetWindowTopmost(window, 0);
    editor.exec();
}

} // namespace tm2
