/*
 * Builds a drive box, a folder tree and a file list from a FileSelectorLayout and places each at
 * its twips rectangle inside a panel the size of the frame. The panel is masked to its controls,
 * so only they take the pointer. A drive picked in the box goes through chooseDrive to the tree.
 * When the layout follows the tree, the tree's pathChanged runs showFolder, which relists the
 * files and moves the drive box.
 */
#include "ui/widgets/FileSelectorPanel.h"

#include "ui/look/Twips.h"
#include "ui/widgets/AccessibleRoles.h"
#include "ui/widgets/DriveList.h"
#include "ui/widgets/FolderTree.h"

namespace tm2 {

namespace {

void placeAt(QWidget* widget, const QRect& twips) {
    placeInTwips(widget, twips.x(), twips.y(), twips.width(), twips.height());
}

} // namespace

// Only driveBoxReturns is kept from the layout; the rest is used here and not stored.
FileSelectorPanel::FileSelectorPanel(const FileSelectorLayout& layout, QWidget* frame)
    : QWidget(frame), driveBoxReturns_(layout.driveBoxReturns) {
    setObjectName(layout.treeName + QLatin1String("Selector"));

    drives_ = new DriveList(this);
    drives_->setObjectName(layout.driveName);
    placeAt(drives_, layout.drivePlace);

    tree_ = new FolderTree(this);
    tree_->setObjectName(layout.treeName);
    placeAt(tree_, layout.treePlace);

    files_ = new FileList(layout.filter, this);
    files_->setObjectName(layout.fileListName);
    if (layout.fileListPlace)
        placeAt(files_, *layout.fileListPlace);
    else {
        files_->hide();
        leaveOutForReaders(files_);
    }

    // Frame coordinates are the panel's own, so every place stays as given.
    setGeometry(QRect(QPoint(0, 0), frame->size()));
    // The mask is taken after every control is placed and the panel sized, so it covers just the
    // controls' rectangles.
    setMask(childrenRegion());

    connect(drives_, &DriveList::driveChosen, this, &FileSelectorPanel::chooseDrive);
    if (layout.followsTree)
        connect(tree_, &FolderTree::pathChanged, this, &FileSelectorPanel::showFolder);
}

// Lists and selects directly rather than waiting for pathChanged, which the tree does not emit
// when `folder` is already current or cannot be entered.
void FileSelectorPanel::start(const QString& folder) {
    tree_->setPath(folder);
    drives_->setDriveFor(tree_->path());
    files_->setFolder(tree_->path());
}

void FileSelectorPanel::setDrives(const Drives& drives) {
    drives_->setDrives(drives);
    // The drive is chosen again after the list is replaced, so the box keeps showing the tree's
    // drive.
    drives_->setDriveFor(tree_->path());
}

void FileSelectorPanel::chooseDrive(const QString& root) {
    // A root the tree cannot enter leaves the tree unchanged and gives false.
    if (tree_->setPath(root))
        return;
    Q_EMIT driveNotAvailable();
    if (driveBoxReturns_)
        drives_->setDriveFor(tree_->path());
}

void FileSelectorPanel::showFolder(const QString& folder) {
    files_->setFolder(folder);
    drives_->setDriveFor(folder);
}

} // namespace tm2
