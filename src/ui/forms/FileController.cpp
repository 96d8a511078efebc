/*
 * Wires the Save button to save(). save() takes the main window out of the topmost band, then runs
 * a modal Form5 at the selector's folder, whose callbacks re-list the folder and restore the
 * window order.
 */
#include "ui/forms/FileController.h"

#include "ui/forms/Form1Controls.h"
#include "ui/forms/Form1View.h"
#include "ui/forms/Form5.h"
#include "ui/forms/WindowOrder.h"

#include <QPushButton>

namespace tm2 {

FileController::FileController(const AppState& state, Host& host, const Form1Buttons& buttons,
                               Form1View& window)
    : state_(state), host_(host), window_(window) {
    connect(buttons.button(Control::Save), &QPushButton::clicked, this, &FileController::save);
}

void FileController::save() {
    SetWindowTopmost(window_.widget(), 0);
    Form5 dialog(
        state_, host_, window_.selectorFolder(), [this] { window_.Dir1_Change(); },
        [this] { window_.SetTop(); }, window_.widget());
    // Blocks until the dialog closes; the dialog lives on the stack, so it ends when save()
    // returns.
    dialog.exec();
}

} // namespace tm2
