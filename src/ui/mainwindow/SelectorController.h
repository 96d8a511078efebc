#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QPushButton;

namespace tm2 {

struct AppState;
class MainWindowButtons;
class MainWindowView;
class GatherEvents;
class Host;
class SongLists;
class Trash;

// The file selector's commands: adding the selected songs (">>"), inverting
// the folder list's selection ("!"), "Refresh", the "Special" menu's gathers,
// the folder list's double-click and its right-button menu.
class SelectorController : public QObject {
public:
    SelectorController(AppState& state, Host& host, SongLists& lists,
                       const MainWindowButtons& buttons, MainWindowView& window);

    // The trash "Delete" sends files to; the controller does not own it.
    // With none, every deletion is refused.
    void setTrash(Trash* trash) { trash_ = trash; }

    // Adds the songs, folders and playlist files named on the command line.
    void addStartFiles(const QStringList& paths);

    // The folder list menu's "Play Now", which the play commands wire.
    QAction* playNowItem() const { return playNow_; }

private:
    void buildGetAllMenu(const MainWindowButtons& buttons);
    void buildFilesMenu();
    void invertFolderSelection();
    void folderRowDoubleClicked();
    void folderEnterPressed(QPushButton* addSelected);
    void runGather(const std::function<void(GatherEvents&)>& gather);
    void deleteCurrentFile();

    AppState& state_;
    Host& host_;
    SongLists& lists_;
    MainWindowView& window_;
    QMenu* GetAll = nullptr;
    QMenu* FilesMenu = nullptr;
    QAction* playNow_ = nullptr;
    Trash* trash_ = nullptr;
};

} // namespace tm2
