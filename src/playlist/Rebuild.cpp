#include "playlist/Rebuild.h"

#include "core/NumberText.h"
#include "playlist/Numbering.h"

#include <cmath>

namespace tm2 {

QString scanningText(int i, int n, const QString& path) {
    // Divide first, in double: row 29 of 100 gives 28, not 29.
    const int percent = static_cast<int>(std::trunc((double(i + 1) / double(n)) * 100.0));
    return QLatin1String(" Scanning ") + numberText(percent) + QLatin1String("% done. ") + path;
}

void RefreshList2(AppState& state, Host& host, const DisplaySwitches& shown) {
    const int n = state.playlist.count();
    const bool hidePaths = isNonZero(state.settings.HidePaths);
    // Every derived column is rebuilt, so the visible list loses its
    // selection and current row.
    state.playlistList.reset(n);

    PlaylistTable rebuilt;
    rebuilt.reserve(n);
    BitratePass pass;
    for (int i = 0; i < n; ++i) {
        const QString& path = state.playlist.at(i).path;
        host.showProgress(scanningText(i, n, path));
        rebuilt.append(makePlaylistRow(path, scanSong(path, pass), shown, hidePaths, i + 1));
    }
    state.playlist = std::move(rebuilt);

    RefreshCount(state.playlist);
    host.setStatus(QStringLiteral("Ready..."));
}

} // namespace tm2
