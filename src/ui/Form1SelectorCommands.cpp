/*
 * Wires the file selector: the drive list, the folder tree, the file list, the folder table shown
 * in List2, the "Get All" and right-click file menus, and the add, invert and relist buttons.
 * Handlers read the lists' selections into the state, run a selector operation on that state, and
 * then show the playlist or the folder list from it. Dir1_Change is the central step. It lists the
 * tree's folder into the state, and when that fails it sends the tree to the drive's root instead.
 */
#include "ui/Form1.h"

#include "files/M3u.h"
#include "selector/Adding.h"
#include "selector/Deletion.h"
#include "selector/FolderListing.h"
#include "selector/RecursiveGet.h"
#include "ui/DriveList.h"
#include "ui/FileList.h"
#include "ui/FolderTree.h"
#include "ui/GatherHold.h"
#include "ui/SongListView.h"

#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace tm2 {

namespace {

// Runs `action` when any mouse button goes down on a widget, in place of
// the widget's own handling of the press.
class MouseDownHook : public QObject {
public:
    // The hook is a child of the widget, so it is deleted along with it and needs no other owner.
    MouseDownHook(QWidget* widget, std::function<void()> action)
        : QObject(widget), action_(std::move(action)) {
        widget->installEventFilter(this);
    }

protected:
    // Returning true swallows the press, so the button never sees it and never emits clicked; all
    // other events pass on.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick)
            return false;
        action_();
        return true;
    }

private:
    std::function<void()> action_;
};

// Takes no file: the file stays in place and the user is told.
class NoTrash : public Trash {
public:
    bool moveToTrash(const QString&) override { return false; }
};

QAction* addMenuItem(QMenu* menu, const char* name, const char* caption) {
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QMenu* makePopUpMenu(QWidget* parent, const char* name, const char* caption) {
    auto* menu = new QMenu(QString::fromLatin1(caption), parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

void Form1::wireSelectorCommands() {
    // GetAll and FilesMenu are kept as members because their handlers hide them before running
    // their command.
    GetAll = makePopUpMenu(this, "GetAll", "Get All");
    QAction* GetDir = addMenuItem(GetAll, "GetDir", "Get This Directory");
    QAction* RecurseDir = addMenuItem(GetAll, "RecurseDir", "Recurse Directory");
    QAction* RecurseTotal = addMenuItem(GetAll, "RecurseTotal", "Recurse My Computer");
    // A menu closes before its command runs, also when the command is
    // triggered while it is still up.
    connect(GetDir, &QAction::triggered, this, [this] {
        GetAll->hide();
        getThisDirectory();
    });
    connect(RecurseDir, &QAction::triggered, this, [this] {
        GetAll->hide();
        // The folder path and display switches are read only when the gather runs, inside
        // runGather's hold.
        runGather([this](GatherEvents& events) {
            tm2::RecurseDirectory(state_, *this, events, Dir1->path(), displaySwitches());
        });
    });
    connect(RecurseTotal, &QAction::triggered, this, [this] {
        GetAll->hide();
        runGather([this](GatherEvents& events) {
            tm2::RecurseMyComputer(state_, *this, events, Dir1->path(), Drive1->roots(),
                                   displaySwitches());
            // After the recursion, the file list, the drive and the folder list are shown again
            // from the selector's state.
            showSelector();
        });
    });
    // Button 19 opens its menu at the pointer as soon as the mouse goes down, and the hook keeps
    // the button from clicking.
    new MouseDownHook(flat(19).button, [this] { GetAll->exec(QCursor::pos()); });

    FilesMenu = makePopUpMenu(this, "FilesMenu", "FilesMenu");
    // "Play Now" belongs to the play commands, which wire it themselves.
    addMenuItem(FilesMenu, "SinglePlay", "Play Now");
    QAction* Delete = addMenuItem(FilesMenu, "Delete", "Delete");
    connect(Delete, &QAction::triggered, this, [this] {
        FilesMenu->hide();
        deleteCurrentFile();
    });
    // The list's own wiring has run BasicStats for this press already.
    connect(List2, &SongListView::userEvent, this,
            [this](QEvent::Type type, Qt::MouseButton button) {
                // Only a right-button press opens the file menu, at the pointer; every other press
                // is left to the list.
                if (type == QEvent::MouseButtonPress && button == Qt::RightButton)
                    FilesMenu->exec(QCursor::pos());
            });
    connect(List2, &QListView::doubleClicked, this, &Form1::folderRowDoubleClicked);

    connect(flat(14).button, &QPushButton::clicked, this, &Form1::addSelectedSongs);
    connect(flat(15).button, &QPushButton::clicked, this, &Form1::invertFolderSelection);
    connect(flat(20).button, &QPushButton::clicked, this, &Form1::RefreshList1);
    connect(Dir1, &FolderTree::folderNotReadable, this, &Form1::sendSelectorToRoot);
}

void Form1::Dir1_Change() {
    const QString path = Dir1->path();
    Drive1->setDriveFor(path);
    // When a folder cannot be listed, the tree goes to the drive's root and the file list keeps
    // its old contents, because the return comes before showFiles.
    if (!tm2::Dir1_Change(state_, *this, path)) {
        sendSelectorToRoot();
        return;
    }
    File1->showFiles(state_.selector.folderPath, state_.selector.files);
    // With RecMode at 1, the folder table is not redrawn here.
    if (state_.RecMode != 1)
        showFolderList();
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
    // A drive list that reports no root falls back to "/".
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
    showFolderList();
}

void Form1::showFolderList() {
    QStringList lines;
    // Rows become lines in table order, so a row's index equals its line's index in List2, and the
    // selection is then laid over them by index.
    lines.reserve(state_.folder.count());
    for (const FolderRow& row : state_.folder.rows())
        lines.append(row.line);
    List2->setLines(lines);
    List2->setSelection(state_.folderList);
}

void Form1::addSelectedSongs() {
    readListSelections();
    tm2::addSelectedSongs(state_, *this);
    showPlaylist();
}

void Form1::invertFolderSelection() {
    readListSelections();
    tm2::invertFolderSelection(state_, *this);
    // Inverting changes only the selection, so the lines are not rebuilt.
    List2->setSelection(state_.folderList);
}

void Form1::folderRowDoubleClicked() {
    readListSelections();
    // addCurrentRow reports the kind of row it met. A playlist row's file is imported here; either
    // kind redraws the playlist, while None redraws nothing.
    switch (tm2::addCurrentRow(state_, *this)) {
    case FolderRowKind::None:
        return;
    case FolderRowKind::Song:
        showPlaylist();
        return;
    case FolderRowKind::Playlist:
        importPlaylistFile(state_, *this, folderRowPath(state_, state_.folderList.currentIndex),
                           displaySwitches());
        showPlaylist();
        return;
    }
}

void Form1::getThisDirectory() {
    readListSelections();
    tm2::GetThisDirectory(state_, *this);
    showPlaylist();
}

void Form1::runGather(const std::function<void(GatherEvents&)>& gather) {
    readListSelections();
    bool closeRequested = false;
    {
        // The hold lives only in this block, so it ends before the playlist is shown and before
        // any close is acted on.
        GatherHold hold(this);
        gather(hold);
        closeRequested = hold.closeRequested();
    }
    showPlaylist();
    // A close asked for during the gather is carried out only now, after the hold is gone and the
    // playlist is shown.
    if (closeRequested)
        close();
}

void Form1::deleteCurrentFile() {
    readListSelections();
    const AskQuestion ask = [this](const QString& text, const QString& title) {
        // No is the default button, so pressing Enter alone does not confirm a deletion.
        return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    NoTrash noTrash;
    // With no trash given to the window, NoTrash refuses the move and the file stays where it was.
    Trash& trash = trash_ ? *trash_ : noTrash;
    // The folder is relisted only when the deletion's result asks for it.
    if (relistsFolderAfter(tm2::deleteCurrentFile(state_, *this, ask, trash)))
        RefreshList1();
}

} // namespace tm2
