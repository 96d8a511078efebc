#include "playlist/RestoredPlaylist.h"

#include "core/SettingsFile.h"
#include "playlist/Numbering.h"
#include "playlist/Rebuild.h"

namespace tm2 {

bool restoreAndRebuild(AppState& state, Host& host, const DisplaySwitches& shown,
                       const QStringList& savedPaths) {
    const bool hidePaths = isNonZero(state.settings.HidePaths);
    const int before = state.playlist.count();
    const auto saved = static_cast<int>(savedPaths.size());
    const int work = before + saved;

    PlaylistTable rebuilt;
    rebuilt.reserve(qMin(work, MaxTableRows));
    BitratePass pass;
    const auto addRow = [&](const QString& path, const SongFileBytes& bytes) {
        rebuilt.append(
            makePlaylistRow(path, songInfo(bytes, pass), shown, hidePaths, rebuilt.count() + 1));
    };
    // Rows already in the table are rebuilt first, as the rebuild after
    // the restore would.
    for (int i = 0; i < before; ++i) {
        const QString& path = state.playlist.at(i).path;
        host.showProgress(scanningText(i, work, path));
        addRow(path, readSongFile(path));
    }
    bool allRestored = true;
    for (int i = 0; i < saved; ++i) {
        const QString& path = savedPaths.at(i);
        if (!hasRestorableSongName(path))
            continue;
        const SongFileBytes bytes = readSongFile(path);
        if (!isRestorableSongFile(bytes.regularFile, bytes.fileSize))
            continue;
        if (rebuilt.isFull()) {
            allRestored = false;
            break;
        }
        host.showProgress(scanningText(before + i, work, path));
        addRow(path, bytes);
    }
    state.playlist = std::move(rebuilt);
    state.playlistList.reset(state.playlist.count());

    RefreshCount(state.playlist);
    host.setStatus(QStringLiteral("Ready..."));
    return allRestored;
}

} // namespace tm2
