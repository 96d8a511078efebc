#include "ui/mainwindow/MainWindow.h"

#include "selector/FolderListing.h"
#include "ui/mainwindow/SongLists.h"
#include "ui/widgets/DriveList.h"
#include "ui/widgets/FileList.h"
#include "ui/widgets/FolderTree.h"

namespace tm2 {

void MainWindow::Dir1_Change() {
    const QString path = Dir1->path();
    Drive1->setDriveFor(path);
    if (!tm2::Dir1_Change(state_, *this, path)) {
        sendSelectorToRoot();
        return;
    }
    File1->showFiles(state_.selector.folderPath, state_.selector.files);
    if (!state_.gatheringRecursively)
        lists_->showFolderList();
}

void MainWindow::RefreshList1() {
    Dir1_Change();
}

void MainWindow::listLastFolder(const QString& folder) {
    const QString before = Dir1->path();
    // The tree reports only a change of folder; the one it starts in is
    // listed here.
    if (Dir1->setPath(folder) && Dir1->path() == before)
        Dir1_Change();
}

void MainWindow::sendSelectorToRoot() {
    QString root = Drive1->currentRoot();
    if (root.isEmpty())
        root = QStringLiteral("/");
    // Its change lists the root; a root that cannot be read either leaves
    // the selector where it is.
    if (root != Dir1->path())
        Dir1->setPath(root);
}

void MainWindow::showSelector() {
    File1->showFiles(state_.selector.folderPath, state_.selector.files);
    Drive1->setDriveFor(state_.selector.folderPath);
    lists_->showFolderList();
}

QString MainWindow::selectorFolder() const {
    return Dir1->path();
}

QStringList MainWindow::driveRoots() const {
    return Drive1->roots();
}

} // namespace tm2
