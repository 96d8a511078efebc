#pragma once

#include "player/NoPlayerSeams.h"
#include "player/PlayCommands.h"

#include <QObject>

#include <memory>

class QAction;
class QMenu;

namespace tm2 {

class MainWindowButtons;
class MainWindowView;
class SongLists;

// The desktop services the player control works with; none of them is
// owned, and each must outlive the window. A missing one reads as none:
// no player window is found, nothing is started, there is no tray.
struct PlayerSeams {
    PlayerWindows* windows = nullptr;
    PlayerLauncher* launcher = nullptr;
    TrayIcon* mainIcon = nullptr;   // the main window's picture
    TrayIcon* playerIcon = nullptr; // the player's picture
};

// The main window's player commands: the "Single", "Play" and "Tumblemix"
// buttons, the folder list menu's "Play Now", the tray forms with their
// menus `traymenu` and `playmenu`, minimising into the tray, and the
// player's part of the one-second tick.
class PlayerController : public QObject, private PlayerView {
public:
    PlayerController(AppState& state, Host& host, SongLists& lists,
                     const MainWindowButtons& buttons, MainWindowView& window, QAction* playNow);
    ~PlayerController() override;

    void setSeams(const PlayerSeams& seams);

    // Start-up: the main icon takes the window's caption as its tooltip,
    // and both tray forms report to the window.
    void connectTrayForms(const QString& caption);
    // The tick's part: follows the player's window.
    void tick();
    // The main window has been minimised: with a tray it hides behind its
    // icon; without one it stays minimised where it is. Nothing happens
    // once it is hidden or shown again, nor while its icon is up: then it
    // was shown minimised from behind the icon.
    void mainWindowMinimised();
    // The main window has left the minimised state and shows: its icon, if
    // up, goes, as the window no longer stands behind it.
    void mainWindowUnminimised();
    // "&Restore": the main window back in its normal state, its icon gone.
    void restoreMainWindow();
    // Shut-down: both icons go and the player's window is shown normally.
    void shutDown();

    void ShowPlayerIcon();
    void TrayIconCallback(int message);
    void TrayIcon2Callback(int message);

private:
    void buildTrayMenus(const MainWindowButtons& buttons);
    void play();
    void shuffleAndPlay();
    void single();
    void playNow();
    void closeProgram();

    // PlayerView
    void minimizeMainWindow() override;
    void showPlaylist() override;
    bool mainWindowMinimized() const override;

    AppState& state_;
    Host& host_;
    SongLists& lists_;
    MainWindowView& window_;
    QAction* playNow_;

    NoPlayerWindows noWindows_;
    NoPlayerLauncher noLauncher_;
    NoTrayIcon noMainIcon_;
    NoTrayIcon noPlayerIcon_;
    std::unique_ptr<PlayerControl> control_;
    QString caption_;
    bool trayFormsConnected_ = false;

    QMenu* traymenu = nullptr;
    QMenu* playmenu = nullptr;
};

} // namespace tm2
