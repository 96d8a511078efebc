/*
 * Shows a folder as a chain of items from "/" down to it, with its sorted visible subfolders
 * beneath. setPath reads the subfolders through an optional LongWork, rebuilds every item in
 * showFolder and emits pathChanged only when the folder changes. Double-click and Enter both reach
 * openEntry, which calls setPath and reports a folder it cannot enter. Each item stores its
 * absolute folder, which entryPaths and openEntry read back.
 */
#include "ui/widgets/FolderTree.h"

#include "core/LongWork.h"
#include "core/fs/PathFileSystem.h"
#include "selector/NameOrder.h"
#include "ui/look/Look.h"

#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QPixmap>

namespace tm2 {

namespace {

// The absolute folder of an item, stored in column 0.
constexpr int FolderRole = Qt::UserRole;

// The subfolders of `folder` the tree shows: folders and links to folders,
// hidden ones left out. Names keep their bytes through the path codec, so a
// folder whose name is not UTF-8 is listed and can be entered.
QStringList visibleSubfolders(const QString& folder) {
    QStringList names;
    const std::optional<QList<FolderEntry>> entries = readFolderEntries(folder);
    // A folder whose entries cannot be read gives no subfolders rather than an error.
    if (!entries)
        return names;
    for (const FolderEntry& entry : *entries) {
        // Any name starting with a dot is skipped, including "." and ".." if the listing returns
        // them.
        if (entry.isFolder && !entry.name.startsWith(u'.'))
            names.append(entry.name);
    }
    return names;
}

QTreeWidgetItem* makeEntry(const QString& text, const QString& folder, const QIcon& icon) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, FolderRole, folder);
    item->setIcon(0, icon);
    return item;
}

// Qt's own folder pictures, the ones its styles show. They are read as PNG
// only: a reader left to guess the format loads every image plugin first.
QIcon folderIcon(const char* kind) {
    QIcon icon;
    // Both sizes go into the one icon, so the view can use whichever suits its row height.
    for (const int size : {16, 32}) {
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                .arg(QLatin1String(kind))
                                .arg(size),
                            "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace

FolderTree::FolderTree(QWidget* parent) : QTreeWidget(parent) {
    giveListLook(this);
    setHeaderHidden(true);
    setColumnCount(1);
    // Items cannot be opened or closed by the user; showFolder always leaves the whole chain
    // expanded.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    // Each level is indented by two average character widths of the tree's font.
    setIndentation(fontMetrics().averageCharWidth() * 2);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { openEntry(item); });
    // This runs in the constructor, so no outside slot can be connected yet and this first
    // pathChanged reaches no one.
    setPath(workingFolder());
}

bool FolderTree::setPath(const QString& folder) {
    // An empty or unenterable folder returns before anything changes, so path_ and the items stay
    // as they were.
    if (folder.isEmpty() || !isEnterableFolder(folder))
        return false;
    const QString clean = absoluteCleanPath(folder);
    QStringList subfolders;
    // The references to `clean` and `subfolders` are captured, and `subfolders` is read below once
    // runThrough has returned.
    LongWork::runThrough(longWork_, [&clean, &subfolders] {
        subfolders = visibleSubfolders(clean);
        sortNamesIgnoringCase(subfolders);
    });

    // The comparison uses the cleaned path, so two spellings of one folder count as no change. The
    // folder is still listed anew.
    const bool changed = clean != path_;
    path_ = clean;
    showFolder(clean, subfolders);
    if (changed)
        Q_EMIT pathChanged(path_);
    return true;
}

void FolderTree::showFolder(const QString& folder, const QStringList& subfolders) {
    clear();
    // Loaded on the first call and shared by every tree after that.
    static const QIcon openIcon = folderIcon("diropen");
    static const QIcon closedIcon = folderIcon("dirclosed");

    QTreeWidgetItem* current = makeEntry(QStringLiteral("/"), QStringLiteral("/"), openIcon);
    addTopLevelItem(current);
    QString ancestor;
    // For "/usr/share" this gives "/", then "usr" (/usr), then "share" (/usr/share), each a child
    // of the one before. For "/" there are no names, and the root item itself becomes current.
    const QStringList names = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        ancestor += QLatin1Char('/') + name;
        QTreeWidgetItem* child = makeEntry(name, ancestor, openIcon);
        current->addChild(child);
        current = child;
    }
    // Without this check, the subfolder "usr" of "/" would get the path "//usr". Under
    // "/usr/share", "doc" gets "/usr/share/doc".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QList<QTreeWidgetItem*> children;
    children.reserve(subfolders.size());
    for (const QString& name : subfolders)
        children.append(makeEntry(name, prefix + name, closedIcon));
    current->addChildren(children);

    expandAll();
    setCurrentItem(current);
    scrollToItem(current, QAbstractItemView::PositionAtTop);
}

QStringList FolderTree::entryPaths() const {
    QStringList folders;
    // The item iterator needs a non-const tree. It walks in pre-order, which here is top to
    // bottom.
    for (QTreeWidgetItemIterator it(const_cast<FolderTree*>(this)); *it; ++it)
        folders.append((*it)->data(0, FolderRole).toString());
    return folders;
}

void FolderTree::openEntry(QTreeWidgetItem* item) {
    if (!item)
        return;
    const QString folder = item->data(0, FolderRole).toString();
    if (!setPath(folder))
        Q_EMIT folderNotReadable(folder);
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
    // The key is accepted so that Enter opens the entry and goes no further up to the parent
    // widgets.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openEntry(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace tm2
