/*
 * Names the main window's flat buttons and pop-up menus, and keeps each button findable by its
 * control. Buttons go into a list once, and lookups search that list from the start. Asking for a
 * control that was never added is marked unreachable.
 */
#include "ui/mainwindow/MainWindowControls.h"

#include <QMenu>

namespace tm2 {

QString buttonName(Control control) {
    // For example, TitleSort (1) gives "Command1" and Help (18) gives "Command18".
    return QStringLiteral("Command%1").arg(controlNumber(control));
}

void MainWindowButtons::add(Control control, const FlatButton& button) {
    buttons_.emplace_back(control, button);
}

const FlatButton& MainWindowButtons::operator[](Control control) const {
    // A linear search over the added buttons; the first entry with this control wins.
    for (const auto& [placed, button] : buttons_) {
        if (placed == control)
            return button;
    }
    Q_UNREACHABLE();
}

void MainWindowButtons::hideAll() const {
    for (const auto& [control, button] : buttons_)
        button.hideButton();
}

QMenu* makePopUpMenu(QWidget* parent, const char* name, const char* caption) {
    auto* menu = new QMenu(QString::fromLatin1(caption), parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* addMenuItem(QMenu* menu, const char* name, const char* caption) {
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

} // namespace tm2
