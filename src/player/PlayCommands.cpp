#include "player/PlayCommands.h"

#include "core/fs/AtomicSave.h"
#include "core/fs/PathFileSystem.h"
#include "core/fs/Paths.h"
#include "files/M3u.h"
#include "files/ShortPath.h"
#include "player/HandOverList.h"
#include "player/PlayerFolder.h"

#include <optional>

namespace tm2 {

namespace {

void reportEmptyPlaylist(Host& host) {
    host.showMessage(QStringLiteral("You might want to have some files in the Playlist first."),
                     QStringLiteral("Um..."));
}

void reportNothingPicked(Host& host) {
    host.showMessage(QStringLiteral("You might want to pick a file first."),
                     QStringLiteral("Um..."));
}

void reportListNotWritten(Host& host) {
    host.showMessage(
        QStringLiteral("WinPlay3 path not found.  Please check your Setup settings again."),
        QStringLiteral("Uh-oh..."));
}

void reportPlayerNotStarted(Host& host) {
    host.showMessage(QStringLiteral("WinPlay3 executable file not found.  Please check your "
                                    "Setup settings again."),
                     QStringLiteral("Uh-oh..."));
}

// Where the hand-over list goes: a private folder of the user's, so no
// one else can plant a link or a file of that name. Nothing, the user told,
// when no such folder can be had.
std::optional<QString> handOverList(Host& host) {
    std::optional<QString> list = handOverListPath();
    if (!list)
        reportListNotWritten(host);
    return list;
}

// The list can be made at `list`: it is created there and deleted again.
// An earlier list of that name goes with it.
bool probeList(const QString& list) {
    if (!replaceAtomically(list, [](QIODevice&) { return true; }))
        return false;
    removeFilePath(list);
    return true;
}

bool writeList(const QString& list, const QStringList& songs) {
    return replaceM3uFile(list, songs, PathForm::Short);
}

void launchOrReport(PlayerControl& player, const Settings& settings, Host& host,
                    const QString& target) {
    if (!launchPlayer(player, settings, target))
        reportPlayerNotStarted(host);
}

// The steps "Play" and shuffle-and-play end with once the list is written.
void minimiseAndLaunch(AppState& state, Host& host, PlayerView& view, PlayerControl& player,
                       const QString& list) {
    if (isNonZero(state.settings.AutoMinimize))
        view.minimizeMainWindow();
    ShowPlayerIcon(state, player);
    launchOrReport(player, state.settings, host, list);
}

std::optional<QString> currentPlaylistSong(const AppState& state) {
    const int row = state.playlistList.currentIndex;
    if (row < 0 || row >= state.playlist.count() || state.playlist.at(row).line.isEmpty())
        return std::nullopt;
    return state.playlist.at(row).path;
}

std::optional<QString> currentFolderSong(const AppState& state) {
    const int row = state.folderList.currentIndex;
    if (row < 0 || row >= state.selector.files.size() || state.selector.files.at(row).isEmpty())
        return std::nullopt;
    return folderFilePath(state.selector.folderPath, state.selector.files.at(row));
}

// The steps before one song is played: a song is picked, the player's
// folder is there, and the hand-over list holds the song. The list's
// path, or nothing, the user told why, when one of them fails.
std::optional<QString> writeOneSongList(const AppState& state, Host& host,
                                        const std::optional<QString>& song) {
    if (!song) {
        reportNothingPicked(host);
        return std::nullopt;
    }
    if (!playerFolderExists(state.settings.EXENAME)) {
        reportListNotWritten(host);
        return std::nullopt;
    }
    std::optional<QString> list = handOverList(host);
    if (list && !writeList(*list, {*song})) {
        reportListNotWritten(host);
        return std::nullopt;
    }
    return list;
}

} // namespace

void Play(AppState& state, Host& host, PlayerView& view, PlayerControl& player) {
    if (state.playlist.count() < 1) {
        reportEmptyPlaylist(host);
        return;
    }
    const std::optional<QString> list = handOverList(host);
    if (!list)
        return;
    if (!writeList(*list, playlistPaths(state.playlist))) {
        reportListNotWritten(host);
        return;
    }
    minimiseAndLaunch(state, host, view, player, *list);
}

void Single(AppState& state, Host& host, PlayerControl& player) {
    const std::optional<QString> list = writeOneSongList(state, host, currentPlaylistSong(state));
    if (!list)
        return;
    ShowPlayerIcon(state, player);
    state.playerWindow = PlayerWindowState::Minimised;
    launchOrReport(player, state.settings, host, *list);
}

void PlayNow(AppState& state, Host& host, PlayerControl& player) {
    const std::optional<QString> song = currentFolderSong(state);
    if (!writeOneSongList(state, host, song))
        return;
    launchOrReport(player, state.settings, host, ShortPath(*song));
}

void ShuffleAndPlay(AppState& state, Host& host, PlayerView& view, PlayerControl& player,
                    const UniformRandom& random) {
    if (state.playlist.count() < 1) {
        reportEmptyPlaylist(host);
        return;
    }
    host.setStatus(QStringLiteral("Shuffling..."));
    const std::optional<QString> list = handOverList(host);
    if (!list)
        return;
    if (!probeList(*list)) {
        reportListNotWritten(host);
        return;
    }
    // While the main window is minimised its tray icon shows how far the
    // shuffle has come.
    shufflePlaylist(state, host, random, [&view, &player](int percent) {
        const std::optional<TrayFrame> frame = trayAnimationFrame(percent);
        if (frame && view.mainWindowMinimized())
            player.frmTrayIcon.showFrame(*frame);
    });
    view.showPlaylist();
    if (!writeList(*list, playlistPaths(state.playlist))) {
        reportListNotWritten(host);
        return;
    }
    host.setStatus(QStringLiteral("Ready..."));
    minimiseAndLaunch(state, host, view, player, *list);
}

} // namespace tm2
