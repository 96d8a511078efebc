#include "ui/forms/Form1.h"

#include "selector/FolderListing.h"
#include "ui/forms/SongLists.h"
#include "ui/widgets/DriveList.h"
#include "ui/widgets/FileList.h"
#include "ui/widgets/FolderTree.h"

namespace tm2 {

void Form1::Dir1_Change() {
    const QString path = Dir1->path();
    Drive1->setDriveFor(path);
    if (!tm2::Dir1_Change(state_, *this, path)) {
        sendSelectorToRoot();
        return;
    }
    File1->showFiles(state_.selector.folderPath, state_.selector.files);
    if (state_.RecMode != 1)
        lists_->showFolderList();
}

void Form1::RefreshList1() {
    Dir1_Change();
}

void Form1::listLastFolder(const QString& folder) {
    const QString before = Dir1->path();
    // The tree reports only a change of folder; the one it starts in is
    // listed here.
    if (Dir1->setPath(folder) && Dir1->path() == before)
        Dir1_Change();
}

void Form1::sendSelectorToRoot() {
    QString root = Drive1->currentRoot();
    if (root.isEmpty())
        root = QStringLiteral("/");
    // Its change lists the root; a root that cannot be read either leaves
    // the selector where it is.
    if (root != Dir1->path())
        Dir1->setPath(root);
}

void Form1::showSelector() {
    File1->showFiles(state_.selector.folderPath, state_.selector.files);
    Drive1->setDriveFor(state_.selector.folderPath);
    lists_->showFolderList();
}

QString Form1::selectorFolder() const {
    return Dir1->path();
}

QStringList Form1::driveRoots() const {
    return Drive1->roots();
}

} // namespace tm2
