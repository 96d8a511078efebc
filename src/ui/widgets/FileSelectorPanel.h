#pragma once

#include "ui/widgets/FileList.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

namespace tm2 {

class DriveList;
class Drives;
class FolderTree;

// How one window's drive box, folder tree and file list are named, placed
// and tied together. Places are twips rectangles of the frame they stand in.
struct FileSelectorLayout {
    QString driveName;
    QString treeName;
    QString fileListName;
    QRect drivePlace;
    QRect treePlace;
    // None: the file list stays hidden.
    std::optional<QRect> fileListPlace;
    FileFilter filter;
    // The file list lists the tree's folder and the drive box follows it.
    // Off where the window fills both from its own listing of the folder.
    bool followsTree = true;
    // When a chosen drive cannot be opened, the drive box goes back to the
    // tree's drive; otherwise it keeps showing the chosen one.
    bool driveBoxReturns = true;
};

// A drive box, a folder tree and a file list in a frame of a window. Picking
// a drive opens its root in the tree; the window reacts to the rest
// (driveNotAvailable, the tree's folderNotReadable and the list's clicks).
//
// The three controls keep their places in the frame: the panel covers the
// frame from its corner, and only where its controls stand does it take the
// pointer, so the frame around them behaves as if the panel were not there.
class FileSelectorPanel : public QWidget {
    Q_OBJECT
public:
    FileSelectorPanel(const FileSelectorLayout& layout, QWidget* frame);

    DriveList* driveList() const { return drives_; }
    FolderTree* folderTree() const { return tree_; }
    FileList* fileList() const { return files_; }

    // Opens `folder` in the tree, then shows its drive and its files.
    void start(const QString& folder);

    // Lists `drives` in the drive box (see DriveList::setDrives).
    void setDrives(const Drives& drives);

Q_SIGNALS:
    // The drive the user picked could not be opened; the tree stays where
    // it was.
    void driveNotAvailable();

private:
    void chooseDrive(const QString& root);
    void showFolder(const QString& folder);

    bool driveBoxReturns_ = true;
    DriveList* drives_ = nullptr;
    FolderTree* tree_ = nullptr;
    FileList* files_ = nullptr;
};

} // namespace tm2
