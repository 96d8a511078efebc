#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "playlist/DisplayLine.h"
#include "ui/FlatButton.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QMenu;
class QTimer;

namespace tm2 {

class DriveList;
class FolderTree;
class FileList;
class GatherEvents;
class Form3;
class Form4;
class HoverRules;
class SongListView;
class Trash;

// The main window. It owns the state every command works on, shows the two
// tables in its lists and runs start-up and shut-down.
class Form1 : public QWidget, public Host {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up: start values, settings file (or the first-run setup),
    // restored playlist, window order. `closeSplash` is called where the
    // splash window has to go.
    void load(const std::function<void()>& closeSplash);

    AppState& state() { return state_; }

    // The trash "Delete" sends files to; the window does not own it. A
    // window given none refuses every deletion.
    void setTrash(Trash* trash) { trash_ = trash; }

    // Public procedures.
    void RefreshList2();
    void RefreshCount();
    void PlayStats();
    void BasicStats();
    void FlatButtons();
    void SetTop();
    // Lists the selector's folder (the folder tree's path) into the folder table.
    void Dir1_Change();
    void RefreshList1();

    // The display switches as the display options' check boxes hold them.
    DisplaySwitches displaySwitches() const;

    // The setup dialog, loaded anew from the variables when it is not loaded.
    Form4& setupDialog();
    Form3& displayOptionsDialog() { return *form3_; }

    // Host
    void setStatus(const QString& text) override;
    void showProgress(const QString& text) override;
    void setPlaylistStatus(const QString& text) override;
    void showMessage(const QString& text, const QString& title) override;

Q_SIGNALS:
    // Shut-down has run; the program ends here.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFileSelector();
    void buildPlaylistFrame();
    void buildFlatButtons();
    void wireHoverRules();
    void wireCommands();
    // The commands of each subsystem, wired in their own files.
    void wireSelectorCommands(); // Form1SelectorCommands.cpp
    void wireFileCommands();     // Form1FileCommands.cpp
    void wirePlaylistCommands(); // Form1PlaylistCommands.cpp
    void wireTagCommands();      // Form1TagCommands.cpp

    void readSettingsFile(const QByteArray& contents);

    // The file selector (Form1SelectorCommands.cpp).
    void listLastFolder(const QString& folder);
    void sendSelectorToRoot();
    void showSelector();
    void showFolderList();
    void addSelectedSongs();
    void invertFolderSelection();
    void folderRowDoubleClicked();
    void getThisDirectory();
    void runGather(const std::function<void(GatherEvents&)>& gather);
    void deleteCurrentFile();
    QMenu* GetAll = nullptr;
    QMenu* FilesMenu = nullptr;
    void unload();
    void recordWindowPosition();

    // Commands work on the state: they take the lists' selections first and
    // show the tables with their selections afterwards.
    void readListSelections();
    // Shows the playlist's display lines with the table's selection.
    void showPlaylist();
    void openOptions();
    void openSetup();
    void setupDialogUnloaded();

    // Steps of start-up and shut-down that the tray icons and the player's
    // window take part in.
    void connectTrayForms() {}
    void removeTrayIcons() {}
    void showPlayerWindowNormally() {}

    AppState state_;

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    DriveList* Drive1 = nullptr;
    FolderTree* Dir1 = nullptr;
    FileList* File1 = nullptr;
    SongListView* List1 = nullptr;
    SongListView* List2 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label4 = nullptr;
    QTimer* Timer1 = nullptr;

    // The 25 flat buttons, by their button's control number.
    std::vector<std::pair<int, FlatButton>> flatButtons_;
    FlatButton& flat(int commandNumber);

    HoverRules* hover_ = nullptr;
    Form3* form3_ = nullptr;
    Form4* form4_ = nullptr;
    Trash* trash_ = nullptr;
    QElapsedTimer progressPaint_;
    bool unloaded_ = false;
};

} // namespace tm2
