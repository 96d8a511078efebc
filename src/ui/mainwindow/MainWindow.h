#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "core/settings/SettingsLocation.h"
#include "playlist/DisplayLine.h"
#include "selector/Drives.h"
#include "ui/dialogs/DisplayBoxes.h"
#include "ui/dialogs/SetupDialog.h"
#include "ui/mainwindow/MainWindowControls.h"
#include "ui/mainwindow/MainWindowView.h"
#include "ui/mainwindow/PlayerController.h"

#include <QElapsedTimer>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QGroupBox;
class QLabel;
class QTimer;

namespace tm2 {

class DriveList;
class FolderTree;
class FileList;
class FileController;
class GatherHold;
class DisplayOptionsDialog;
class HoverRules;
class PlaylistController;
class PlayerController;
class SelectorController;
class SongListView;
class SongLists;
class TagController;
class Trash;

// Where the main window's messages go in place of message boxes.
using MessageSink = std::function<void(const QString& text, const QString& title)>;

// The main window. It owns the state every command works on, shows the two
// tables in its lists and runs start-up and shut-down. Its commands are
// wired by the controllers it owns.
class MainWindow : public QWidget, public Host, private MainWindowView {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: start values, settings file (or the first-run setup),
    // restored playlist, window order. `closeSplash` is called where the
    // splash window has to go.
    void load(const std::function<void()>& closeSplash);

    AppState& state() { return state_; }

    // The trash "Delete" sends files to; the window does not own it. A
    // window given none refuses every deletion.
    void setTrash(Trash* trash);
    // The player's window control, its launcher and the two tray icons;
    // the window owns none of them, and they must outlive it. Without them
    // no player window is followed, no player starts and there is no tray.
    void setPlayerSeams(const PlayerSeams& seams);
    // The machine's drives, for the drive boxes of the window and its
    // dialogs; they must outlive it. Without them the root folder is the
    // one drive.
    void setDrives(const Drives& drives);

    // Public procedures.
    void RefreshList2() override;
    void RefreshCount();
    void PlayStats();
    void BasicStats();
    void FlatButtons();
    void SetTop() override;
    void ShowPlayerIcon();
    void TrayIconCallback(int message);
    void TrayIcon2Callback(int message);
    // Lists the selector's folder (the folder tree's path) into the folder table.
    void Dir1_Change() override;
    void RefreshList1() override;

    // Adds the songs, folders and playlist files named on the command line,
    // as the file selector's commands add them.
    void addStartFiles(const QStringList& paths);
    // Brings the window back in its normal state and to the front, from
    // behind its tray icon too, as the tray menu's "&Restore" does.
    void bringToFront();

    // The display switches as the display options' check boxes hold them.
    DisplaySwitches displaySwitches() const override;

    // The setup dialog, loaded anew from the variables when it is not loaded.
    SetupDialog& setupDialog();
    void createSetupDialog(SetupDialog::LoadFrom from);
    // The display options dialog, built the first time it is asked for.
    DisplayOptionsDialog& displayOptionsDialog();

    // Host
    void setStatus(const QString& text) override;
    void showProgress(const QString& text) override;
    bool progressDue() override;
    bool letEventsRun() override;
    // Long work (the folder tree's and the listing's folder reads) runs on a
    // thread while the window's events run, the user's input held.
    void run(const std::function<void()>& work) override;

    void setPlaylistStatus(const QString& text) override;
    void showMessage(const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;

    // Writes the settings file as shut-down does but from the program's own
    // state alone, for a session that ends without the window closing: the
    // options as the variables hold them (an open Setup dialog counts as
    // cancelled), the window position the timer last recorded, the
    // selector's folder. It makes no window-system call and shows no
    // message, so it can run while the program ends without a display.
    // Nothing once shut-down has run.
    void saveForSessionEnd();

    // Messages go to `sink` instead of message boxes; an empty one restores the boxes.
    void setMessageSink(MessageSink sink) { messageSink_ = std::move(sink); }

Q_SIGNALS:
    // Shut-down has run; the program ends here.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs `work` with the user's input held back and the window's events
    // running (letEventsRun), unless a hold is already on; the messages asked
    // for meanwhile are shown at the end. True when the window was asked to
    // close meanwhile.
    bool holdingInput(const std::function<void()>& work);

    void buildFileSelector();
    void buildPlaylistFrame();
    void buildFlatButtons();
    void setKeyboardOrder();
    void wireHoverRules();
    void wireCommands();
    void wireCommandKeys();

    // False when the playlist it lists did not fit into the table.
    bool readSettingsFile(QByteArray contents);
    QWidget* messageParent();

    // The file selector (MainWindowSelector.cpp).
    void listLastFolder(const QString& folder);
    void sendSelectorToRoot();
    void unload();
    // Where shut-down writes the settings file, its folder made; empty when
    // there is nowhere to keep it.
    QString settingsFileForWriting();
    void recordWindowPosition();

    // MainWindowView
    QWidget* widget() override { return this; }
    QString selectorFolder() const override;
    QStringList driveRoots() const override;
    const Drives& drives() const override { return *drives_; }
    void showSelector() override;

    // The display switch boxes from their variables: the dialog's, once
    // built, else the values kept for it.
    void setDisplayBoxesFromVariables();
    void openOptions();
    void openSetup();
    void openAbout();
    void setupDialogUnloaded();

    AppState state_;

    QGroupBox* selectorFrame_ = nullptr;   // Frame1, "File Selector"
    QGroupBox* playlistFrame_ = nullptr;   // Frame2, "Song Playlist"
    DriveList* driveList_ = nullptr;       // Drive1
    FolderTree* folderTree_ = nullptr;     // Dir1
    FileList* fileList_ = nullptr;         // File1, hidden
    SongListView* playlistView_ = nullptr; // List1
    SongListView* folderView_ = nullptr;   // List2
    QLabel* statusLine_ = nullptr;         // Label9
    QLabel* playlistStatusLine_ = nullptr; // Label4
    QTimer* secondTimer_ = nullptr;        // Timer1

    MainWindowButtons buttons_;
    std::unique_ptr<SongLists> lists_;
    std::unique_ptr<SelectorController> selectorCommands_;
    std::unique_ptr<FileController> fileCommands_;
    std::unique_ptr<PlaylistController> playlistCommands_;
    std::unique_ptr<TagController> tagCommands_;
    std::unique_ptr<PlayerController> playerCommands_;
    MessageSink messageSink_;

    HoverRules* hover_ = nullptr;
    DisplayOptionsDialog* displayOptionsDialog_ = nullptr; // Form3
    // What the display options dialog's boxes hold before it is built.
    DisplayBoxes displayBoxes_{};
    SetupDialog* setupDialog_ = nullptr; // Form4
    const Drives* drives_ = &rootFolderOnly();
    QElapsedTimer progressPaint_;
    // While the folder is listed: the hold that keeps the user's input
    // back, when its events last ran, and the messages the listing asked
    // for, shown when it ends.
    GatherHold* listingHold_ = nullptr;
    QElapsedTimer listingEventsRun_;
    QList<std::pair<QString, QString>> messagesAfterListing_;
    bool unloaded_ = false;
    // Where start-up looked for the settings file; shut-down writes there.
    SettingsLocation settingsLocation_;
    // Where the window stood when start-up ended, in twips: written for a
    // position the timer has not recorded yet.
    int loadedTop_ = 0;
    int loadedLeft_ = 0;
};

} // namespace tm2
