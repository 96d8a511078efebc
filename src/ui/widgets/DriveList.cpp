/*
 * A combo box of drive roots that asks a Drives object which root holds a folder. It starts with
 * rootFolderOnly() and moves to another Drives through setDrives. Changes made by the program
 * block signals, so only the user's activation emits driveChosen.
 */
#include "ui/widgets/DriveList.h"

#include "selector/Drives.h"
#include "ui/look/Look.h"

#include <QKeyEvent>
#include <QSignalBlocker>

namespace tm2 {

namespace {

bool liesUnder(const QString& folder, const QString& root) {
    // The root "/" already ends in a slash, so every absolute path lies under it. For other roots,
    // the added slash stops "/media/a" from matching "/media/ab".
    if (root == QLatin1String("/"))
        return folder.startsWith(root);
    return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent), drives_(&rootFolderOnly()) {
    giveListLook(this);
    setRoots(drives_->roots());
    connect(this, &QComboBox::activated, this,
            [this](int index) { Q_EMIT driveChosen(itemText(index)); });
}

void DriveList::setDrives(const Drives& drives) {
    drives_ = &drives;
    setRoots(drives.roots());
}

void DriveList::setRoots(const QStringList& roots) {
    const QSignalBlocker blocker(this);
    clear();
    addItems(roots);
}

QStringList DriveList::roots() const {
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts.append(itemText(i));
    return texts;
}

void DriveList::setDriveFor(const QString& folder) {
    int index = findText(drives_->rootOf(folder));
    // When the root Drives names is not listed, the longest listed root holding the folder wins.
    // For /media/usb/music with / and /media/usb listed, /media/usb is picked.
    if (index < 0) {
        qsizetype longest = -1;
        for (int i = 0; i < count(); ++i) {
            const QString root = itemText(i);
            if (liesUnder(folder, root) && root.size() > longest) {
                longest = root.size();
                index = i;
            }
        }
    }
    // When no listed root holds the folder, the current selection stays.
    if (index < 0)
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

bool DriveList::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is ignored, so Alt with the keypad arrows counts too.
        const bool opensList = (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
                               (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
        if (opensList) {
            // Accepting the ShortcutOverride makes Qt deliver the key to the combo box as a key
            // press instead of firing a window shortcut bound to it.
            event->accept();
            return true;
        }
    }
    return QComboBox::event(event);
}

} // namespace tm2
