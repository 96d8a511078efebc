#include "ui/mainwindow/MainWindow.h"

#include "selector/FolderListing.h"
#include "ui/mainwindow/SongLists.h"
#include "ui/widgets/DriveList.h"
#include "ui/widgets/FileList.h"
#include "ui/widgets/FolderTree.h"

namespace tm2 {

void MainWindow::Dir1_Change() {
    const QString path = folderTree_->path();
    driveList_->setDriveFor(path);
    bool listed = false;
    // The window keeps repainting while a big folder is listed; a click or
    // key press meanwhile waits and then acts on the new list.
    const bool closeRequested = holdingInput([this, &path, &listed] {
        listed = tm2::Dir1_Change(state_, *this, path);
        if (!listed)
            return;
        fileList_->showFiles(state_.selector.folderPath, state_.selector.files,
                             [this] { letEventsRun(); });
        if (!state_.gatheringRecursively)
            lists_->showFolderList();
    });
    if (closeRequested) {
        close();
        return;
    }
    if (!listed)
        sendSelectorToRoot();
}

void MainWindow::RefreshList1() {
    Dir1_Change();
}

void MainWindow::listLastFolder(const QString& folder) {
    const QString before = folderTree_->path();
    // The tree reports only a change of folder; the one it starts in is
    // listed here.
    if (folderTree_->setPath(folder) && folderTree_->path() == before)
        Dir1_Change();
}

void MainWindow::sendSelectorToRoot() {
    QString root = driveList_->currentRoot();
    if (root.isEmpty())
        root = QStringLiteral("/");
    // Its change lists the root; a root that cannot be read either leaves
    // the selector where it is.
    if (root != folderTree_->path())
        folderTree_->setPath(root);
}

void MainWindow::showSelector() {
    fileList_->showFiles(state_.selector.folderPath, state_.selector.files);
    driveList_->setDriveFor(state_.selector.folderPath);
    lists_->showFolderList();
}

QString MainWindow::selectorFolder() const {
    return folderTree_->path();
}

QStringList MainWindow::driveRoots() const {
    return driveList_->roots();
}

} // namespace tm2
