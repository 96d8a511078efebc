/*
 * Drives the outside player through the PlayerControl's seams. launchPlayer starts it, and
 * followPlayerWindow copies the window's placement into the state and hides or shows the window
 * and the player's tray icon to match. The other functions restore or close the player. The window
 * is looked up by title anew on each use.
 */
#include "player/PlayerControl.h"

#include "player/PlayerFolder.h"

namespace tm2 {

PlayerControl::PlayerControl(PlayerWindows& playerWindows, PlayerLauncher& playerLauncher,
                             TrayIcon& mainIcon, TrayIcon& playerIcon)
    : windows(playerWindows), launcher(playerLauncher), frmTrayIcon(mainIcon),
      Winplay3Icon(playerIcon) {}

WindowHandle PlayerControl::findPlayer() {
    return windows.find(PlayerWindowTitle);
}

bool PlayerControl::reducesPlayerToIcon(const Settings& settings) const {
    return isOn(settings.PlayerIcon) && Winplay3Icon.trayAvailable();
}

bool launchPlayer(PlayerControl& player, const Settings& settings, const QString& target) {
    const bool started =
        player.launcher.start(settings.EXENAME, playerArguments(settings.EXENAME, target));
    // Only a non-bundled player is flagged: the bundled one is given --minimized in its arguments,
    // so it needs no putting away.
    player.putAwayWhenFound = started && !isBundledPlayer(settings.EXENAME);
    return started;
}

void ShowPlayerIcon(const AppState& state, PlayerControl& player) {
    if (player.reducesPlayerToIcon(state.settings))
        player.Winplay3Icon.setIconInTray(true);
}

void followPlayerWindow(AppState& state, PlayerControl& player) {
    const bool toIcon = player.reducesPlayerToIcon(state.settings);
    const WindowHandle found = player.findPlayer();
    // The flag is cleared only once a window is found, so a player whose window appears late is
    // still put away on a later call.
    if (found != 0 && player.putAwayWhenFound) {
        // A player that started in view: behind its icon it is minimised.
        player.putAwayWhenFound = false;
        if (toIcon)
            player.windows.hide(found);
    }

    switch (player.windows.placement(found)) {
    case WindowPlacement::Normal:
        state.playerWindow = PlayerWindowState::Normal;
        break;
    case WindowPlacement::Minimised:
        state.playerWindow = PlayerWindowState::Minimised;
        break;
    case WindowPlacement::NoWindow:
        state.playerWindow = PlayerWindowState::NoWindow;
        break;
    // Maximised leaves playerWindow as the previous call set it.
    case WindowPlacement::Maximised:
        break;
    }

    // Without the icon a window is never left hidden: it is shown again whatever its state.
    if (!toIcon) {
        player.windows.show(player.findPlayer());
        return;
    }
    switch (state.playerWindow) {
    case PlayerWindowState::Normal:
        player.windows.show(player.findPlayer());
        player.Winplay3Icon.setIconInTray(false);
        break;
    case PlayerWindowState::Minimised:
        player.windows.hide(player.findPlayer());
        player.Winplay3Icon.setIconInTray(true);
        break;
    case PlayerWindowState::NoWindow:
        player.Winplay3Icon.setIconInTray(false);
        break;
    }
}

void RestorePlayer(AppState& state, PlayerControl& player) {
    const WindowHandle found = player.findPlayer();
    player.windows.restore(found);
    // With no window found the icon is taken down, as nothing is left behind it; the state reads
    // Normal either way.
    if (found == 0)
        player.Winplay3Icon.setIconInTray(false);
    state.playerWindow = PlayerWindowState::Normal;
}

void ClosePlayer(PlayerControl& player) {
    player.windows.close(player.findPlayer());
    player.Winplay3Icon.setIconInTray(false);
}

void shutDownPlayerControl(PlayerControl& player) {
    player.frmTrayIcon.setIconInTray(false);
    player.windows.restore(player.findPlayer());
    player.Winplay3Icon.setIconInTray(false);
}

} // namespace tm2
