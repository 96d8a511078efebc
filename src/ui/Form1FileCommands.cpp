#include "ui/Form1.h"

#include "ui/FolderTree.h"
#include "ui/Form5.h"
#include "ui/WindowOrder.h"

#include <QPushButton>

namespace tm2 {

void Form1::wireFileCommands() {
    // "Save": the save dialog, made anew at the main window's folder. It
    // saves an empty playlist as readily as a full one.
    connect(flat(25).button, &QPushButton::clicked, this, [this] {
        SetWindowTopmost(this, 0);
        Form5 dialog(
            state_, Dir1->path(), [this] { Dir1_Change(); }, [this] { SetTop(); }, this);
        dialog.exec();
    });
}

} // namespace tm2
