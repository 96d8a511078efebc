#include "ui/mainwindow/SelectorController.h"

#include "commands/StartFiles.h"
#include "core/Host.h"
#include "files/M3u.h"
#include "selector/Adding.h"
#include "selector/Deletion.h"
#include "selector/FolderListing.h"
#include "selector/RecursiveGet.h"
#include "selector/Trash.h"
#include "ui/mainwindow/GatherHold.h"
#include "ui/mainwindow/MainWindowControls.h"
#include "ui/mainwindow/MainWindowView.h"
#include "ui/mainwindow/SongLists.h"
#include "ui/widgets/SongListView.h"

#include <QCursor>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace tm2 {

namespace {

// Takes no file: the file stays in place and the user is told.
class NoTrash : public Trash {
public:
    bool moveToTrash(const QString&) override { return false; }
};

// Runs `action` when any mouse button goes down on a widget, in place of
// the widget's own handling of the press.
class MouseDownHook : public QObject {
public:
    MouseDownHook(QWidget* widget, std::function<void()> action)
        : QObject(widget), action_(std::move(action)) {
        widget->installEventFilter(this);
    }

protected:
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

} // namespace

SelectorController::SelectorController(AppState& state, Host& host, SongLists& lists,
                                       const MainWindowButtons& buttons, MainWindowView& window)
    : state_(state), host_(host), lists_(lists), window_(window) {
    buildGetAllMenu(buttons);
    buildFilesMenu();
    connect(lists_.folder(), &QListView::doubleClicked, this,
            &SelectorController::folderRowDoubleClicked);
    connect(lists_.folder(), &SongListView::enterPressed, this,
            [this, addSelected = buttons.button(Control::AddSelected)] {
                folderEnterPressed(addSelected);
            });
    connect(buttons.button(Control::AddSelected), &QPushButton::clicked, this,
            [this] { lists_.run([this] { addSelectedSongs(state_, host_); }); });
    connect(buttons.button(Control::InvertFolder), &QPushButton::clicked, this,
            &SelectorController::invertFolderSelection);
    connect(buttons.button(Control::Refresh), &QPushButton::clicked, this,
            [this] { window_.RefreshList1(); });
}

void SelectorController::buildGetAllMenu(const MainWindowButtons& buttons) {
    GetAll = makePopUpMenu(window_.widget(), "GetAll", "Get All");
    QAction* GetDir = addMenuItem(GetAll, "GetDir", "Get This Directory");
    QAction* RecurseDir = addMenuItem(GetAll, "RecurseDir", "Recurse Directory");
    QAction* RecurseTotal = addMenuItem(GetAll, "RecurseTotal", "Recurse My Computer");
    // A menu closes before its command runs, also when the command is
    // triggered while it is still up.
    connect(GetDir, &QAction::triggered, this, [this] {
        GetAll->hide();
        lists_.run([this] { GetThisDirectory(state_, host_); });
    });
    connect(RecurseDir, &QAction::triggered, this, [this] {
        GetAll->hide();
        runGather([this](GatherEvents& events) {
            RecurseDirectory(state_, host_, events, window_.selectorFolder(),
                             window_.displaySwitches());
        });
    });
    connect(RecurseTotal, &QAction::triggered, this, [this] {
        GetAll->hide();
        runGather([this](GatherEvents& events) {
            RecurseMyComputer(state_, host_, events, window_.selectorFolder(), window_.driveRoots(),
                              window_.displaySwitches());
            window_.showSelector();
        });
    });
    QPushButton* special = buttons.button(Control::Special);
    new MouseDownHook(special, [this] { GetAll->exec(QCursor::pos()); });
    // A mouse press never gets as far as a click; a key or a screen reader
    // clicks it, and the menu comes up under the button.
    connect(special, &QPushButton::clicked, this,
            [this, special] { GetAll->exec(special->mapToGlobal(QPoint(0, special->height()))); });
}

void SelectorController::buildFilesMenu() {
    FilesMenu = makePopUpMenu(window_.widget(), "FilesMenu", "FilesMenu");
    playNow_ = addMenuItem(FilesMenu, "SinglePlay", "Play Now");
    QAction* Delete = addMenuItem(FilesMenu, "Delete", "Delete");
    connect(Delete, &QAction::triggered, this, [this] {
        FilesMenu->hide();
        deleteCurrentFile();
    });
    // The window's own wiring has run BasicStats for this press already.
    connect(lists_.folder(), &SongListView::userEvent, this,
            [this](QEvent::Type type, Qt::MouseButton button) {
                if (type == QEvent::MouseButtonPress && button == Qt::RightButton)
                    FilesMenu->exec(QCursor::pos());
            });
}

void SelectorController::invertFolderSelection() {
    lists_.readSelections();
    tm2::invertFolderSelection(state_, host_);
    lists_.folder()->setListSelection(state_.folderList);
}

void SelectorController::folderRowDoubleClicked() {
    lists_.readSelections();
    switch (addCurrentRow(state_, host_)) {
    case FolderRowKind::None:
        return;
    case FolderRowKind::Song:
        break;
    case FolderRowKind::Playlist:
        importPlaylistFile(state_, host_, folderRowPath(state_, state_.folderList.currentIndex),
                           window_.displaySwitches());
        break;
    }
    lists_.showPlaylist();
}

// Enter adds what is selected: several rows, or one that is not the current
// row, as ">>" adds them; the current row alone as a double-click adds it,
// which also takes in a playlist file.
void SelectorController::folderEnterPressed(QPushButton* addSelected) {
    lists_.readSelections();
    const ListSelection& selection = state_.folderList;
    const auto selected = std::count(selection.selected.begin(), selection.selected.end(), true);
    const bool currentRowOnly =
        selected == 0 || (selected == 1 && selection.isSelected(selection.currentIndex));
    if (currentRowOnly)
        folderRowDoubleClicked();
    else
        addSelected->click();
}

void SelectorController::addStartFiles(const QStringList& paths) {
    runGather([this, &paths](GatherEvents& events) {
        tm2::addStartFiles(state_, host_, events, paths, window_.displaySwitches());
    });
}

void SelectorController::runGather(const std::function<void(GatherEvents&)>& gather) {
    bool closeRequested = false;
    lists_.run([&] {
        GatherHold hold(window_.widget());
        gather(hold);
        closeRequested = hold.closeRequested();
    });
    if (closeRequested)
        window_.widget()->close();
}

void SelectorController::deleteCurrentFile() {
    lists_.readSelections();
    const AskQuestion ask = [this](const QString& text, const QString& title) {
        return host_.askYesNo(text, title);
    };
    NoTrash noTrash;
    Trash& trash = trash_ ? *trash_ : noTrash;
    if (relistsFolderAfter(tm2::deleteCurrentFile(state_, host_, ask, trash)))
        window_.RefreshList1();
}

} // namespace tm2
