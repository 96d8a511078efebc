#include "playlist/Rebuild.h"

#include "core/NumberText.h"
#include "mp3/SongReadAhead.h"
#include "playlist/Numbering.h"

#include <cmath>

namespace tm2 {

namespace {

int scanningPercent(int i, int n) {
    // Divide first, in double: row 29 of 100 gives 28, not 29.
    return static_cast<int>(std::trunc((double(i + 1) / double(n)) * 100.0));
}

QString scanningText(const QString& percentText, const QString& path) {
    const QLatin1String scanning(" Scanning ");
    const QLatin1String done("% done. ");
    QString text;
    text.reserve(scanning.size() + percentText.size() + done.size() + path.size());
    text.append(scanning).append(percentText).append(done).append(path);
    return text;
}

} // namespace

QString scanningText(int i, int n, const QString& path) {
    return scanningText(numberText(scanningPercent(i, n)), path);
}

void RefreshList2(AppState& state, Host& host, const DisplaySwitches& shown) {
    const int n = state.playlist.count();
    const bool hidePaths = isNonZero(state.settings.HidePaths);
    // Every derived column is rebuilt, so the visible list loses its
    // selection and current row.
    state.playlistList.reset(n);

    // The songs are read ahead of the rows, which take them in playlist order.
    SongReadAhead songs(playlistPaths(state.playlist), songReading(state.settings));

    PlaylistTable rebuilt;
    rebuilt.reserve(n);
    BitratePass pass;
    for (int i = 0; i < n; ++i) {
        const QString& path = state.playlist.at(i).path;
        if (host.progressDue())
            host.showProgress(scanningText(i, n, path));
        rebuilt.append(
            makePlaylistRow(path, songInfo(songs.next(), pass), shown, hidePaths, i + 1));
    }
    state.playlist = std::move(rebuilt);

    RefreshCount(state.playlist);
    host.setStatus(QStringLiteral("Ready..."));
}

} // namespace tm2
