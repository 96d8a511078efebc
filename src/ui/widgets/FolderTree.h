#pragma once

#include <QTreeWidget>

namespace tm2 {

class LongWork;

// A folder tree as the original folder list box showed it: the current
// folder's ancestors from "/" down, then the current folder, then its
// subfolders one step further in. Hidden (dot) folders are left out;
// subfolders are in name order without regard to letter case. Double-click
// or Enter on an entry makes it the current folder.
class FolderTree : public QTreeWidget {
    Q_OBJECT
public:
    // Starts at the working folder.
    explicit FolderTree(QWidget* parent = nullptr);

    // The current folder, absolute, without a trailing "/" except for "/".
    QString path() const { return path_; }

    // Makes `folder` current and lists it anew. A folder that does not exist
    // or cannot be read leaves everything as it was and gives false.
    bool setPath(const QString& folder);

    // The folder of each entry, top to bottom.
    QStringList entryPaths() const;

    // Reads folders through `runner` from now on (not owned; null: at once).
    void setLongWork(LongWork* runner) { longWork_ = runner; }

Q_SIGNALS:
    // The current folder changed, by the user or by setPath.
    void pathChanged(const QString& path);
    // The user tried to open a folder that cannot be read.
    void folderNotReadable(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openEntry(QTreeWidgetItem* item);
    void showFolder(const QString& folder, const QStringList& subfolders);

    QString path_;
    LongWork* longWork_ = nullptr;
};

} // namespace tm2
