#include "playlist/RestoredPlaylist.h"

#include "core/settings/SettingsFile.h"
#include "mp3/SongReadAhead.h"
#include "playlist/Numbering.h"
#include "playlist/Rebuild.h"

#include <vector>

namespace tm2 {

bool restoreAndRebuild(AppState& state, Host& host, const DisplaySwitches& shown,
                       const QStringList& savedPaths) {
    const bool hidePaths = isNonZero(state.settings.HidePaths);
    const int before = state.playlist.count();
    const auto saved = static_cast<int>(savedPaths.size());
    const int work = before + saved;

    // Rows already in the table are rebuilt first, as the rebuild after the
    // restore would; then the saved paths whose names may be songs. Their
    // songs are read ahead of the rows, which take them in this order.
    QStringList paths = playlistPaths(state.playlist);
    paths.reserve(work);
    std::vector<int> savedIndex; // the saved list's index of each candidate
    savedIndex.reserve(static_cast<size_t>(saved));
    for (int i = 0; i < saved; ++i) {
        if (hasRestorableSongName(savedPaths.at(i))) {
            paths.append(savedPaths.at(i));
            savedIndex.push_back(i);
        }
    }
    SongReadAhead songs(paths, songReading(state.settings));

    PlaylistTable rebuilt;
    rebuilt.reserve(qMin(work, MaxTableRows));
    BitratePass pass;
    const auto addRow = [&](const QString& path, const SongFileBytes& bytes) {
        rebuilt.append(
            makePlaylistRow(path, songInfo(bytes, pass), shown, hidePaths, rebuilt.count() + 1));
    };
    for (int i = 0; i < before; ++i) {
        const QString& path = paths.at(i);
        if (host.progressDue())
            host.showProgress(scanningText(i, work, path));
        addRow(path, songs.next());
    }
    bool allRestored = true;
    for (const int i : savedIndex) {
        const QString& path = savedPaths.at(i);
        const SongFileBytes bytes = songs.next();
        if (!isRestorableSongFile(bytes.regularFile, bytes.fileSize))
            continue;
        if (rebuilt.isFull()) {
            allRestored = false;
            break;
        }
        if (host.progressDue())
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
