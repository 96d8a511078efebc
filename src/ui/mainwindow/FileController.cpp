/*
 * Runs the Save command. Each click on the Save button takes the window off topmost, then opens a
 * new modal save dialog built from the selector's folder and drives. The dialog calls back to list
 * the folder again and to set topmost again.
 */
#include "ui/mainwindow/FileController.h"

#include "ui/dialogs/SaveDialog.h"
#include "ui/mainwindow/MainWindowControls.h"
#include "ui/mainwindow/MainWindowView.h"
#include "ui/mainwindow/WindowOrder.h"

#include <QPushButton>

namespace tm2 {

FileController::FileController(const AppState& state, Host& host, const MainWindowButtons& buttons,
                               MainWindowView& window)
    : state_(state), host_(host), window_(window) {
    connect(buttons.button(Control::Save), &QPushButton::clicked, this, &FileController::save);
}

void FileController::save() {
    SetWindowTopmost(window_.widget(), 0);
    SaveDialog dialog(
        state_, host_, window_.selectorFolder(), [this] { window_.Dir1_Change(); },
        [this] { window_.SetTop(); }, window_.widget());
    dialog.setDrives(window_.drives());
    dialog.exec();
}

} // namespace tm2
