#pragma once

#include "core/AppState.h"
#include "player/PlayerLauncher.h"
#include "player/PlayerWindows.h"
#include "player/TrayForm.h"
#include "player/TrayIcon.h"

namespace tm2 {

// The outside player as the main window drives it: its window, how it is
// started, and the two tray forms. The seams are not owned and must
// outlive it.
class PlayerControl {
public:
    PlayerControl(PlayerWindows& windows, PlayerLauncher& launcher, TrayIcon& mainIcon,
                  TrayIcon& playerIcon);

    PlayerWindows& windows;
    PlayerLauncher& launcher;
    TrayForm frmTrayIcon;
    TrayForm Winplay3Icon;

    // Set by a launch of a player that cannot be asked to start minimised:
    // its window is put away the first time a tick finds it.
    bool putAwayWhenFound = false;

    // The player's window as it is now; 0 when there is none.
    WindowHandle findPlayer();
    // Whether a minimised player is hidden behind its tray icon: `PlayerIcon`
    // is on and there is a tray to put the icon in.
    bool reducesPlayerToIcon(const Settings& settings) const;
};

// Starts the player on `target` (a playlist or a song); false when it could
// not be started.
bool launchPlayer(PlayerControl& player, const Settings& settings, const QString& target);

// Puts up the player's tray icon when the player is reduced to one.
void ShowPlayerIcon(const AppState& state, PlayerControl& player);

// The one-second tick's part for the player: records the state of its
// window in the state's `playerWindow` and hides a minimised player behind its icon, or
// shows it when it is not reduced to an icon.
void followPlayerWindow(AppState& state, PlayerControl& player);

// The player menu's "Restore" and "Close".
void RestorePlayer(AppState& state, PlayerControl& player);
void ClosePlayer(PlayerControl& player);

// Shut-down's part: the main icon goes, the player's window is shown
// normally again, the player's icon goes.
void shutDownPlayerControl(PlayerControl& player);

} // namespace tm2
