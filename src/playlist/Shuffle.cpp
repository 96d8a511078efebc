#include "playlist/Shuffle.h"

#include "core/NumberText.h"
#include "playlist/Numbering.h"
#include "playlist/Statistics.h"

#include <QRandomGenerator>

#include <algorithm>
#include <memory>

namespace tm2 {

namespace {

// A row drawn by a number from [0, 1): the whole part of n times it.
int drawRow(int rows, double number) {
    return std::clamp(static_cast<int>(rows * number), 0, rows - 1);
}

} // namespace

UniformRandom timeOfDayRandom(QTime timeOfDay) {
    auto generator = std::make_shared<QRandomGenerator>(
        static_cast<quint32>(std::max(timeOfDay.msecsSinceStartOfDay(), 0)));
    return [generator] { return generator->generateDouble(); };
}

QString shufflingText(int percent) {
    return QLatin1String("Shuffling...") + numberText(percent) + QLatin1String("% done.");
}

std::optional<TrayFrame> trayAnimationFrame(int percent) {
    if (percent > 0 && percent < 25)
        return TrayFrame::Image1;
    if (percent > 25 && percent < 50)
        return TrayFrame::Image2;
    if (percent > 50 && percent < 75)
        return TrayFrame::Image3;
    if (percent > 75 && percent < 100)
        return TrayFrame::OwnIcon;
    return std::nullopt;
}

void shufflePlaylist(AppState& state, Host& host, const UniformRandom& random,
                     const std::function<void(int percent)>& stepShown) {
    PlaylistTable& playlist = state.playlist;
    const int n = playlist.count();
    if (n < 1)
        return;
    host.setStatus(QStringLiteral("Shuffling..."));
    const long long steps = 2LL * n;
    int shownPercent = -1;
    for (long long step = 1; step <= steps; ++step) {
        const int percent = static_cast<int>(100 * step / steps);
        // The text changes only with the percentage; the last one stays up.
        if (step == steps)
            host.setStatus(shufflingText(percent));
        else if (percent != shownPercent)
            host.showProgress(shufflingText(percent));
        shownPercent = percent;
        if (stepShown)
            stepShown(percent);
        const int a = drawRow(n, random());
        const int b = drawRow(n, random());
        if (a != b)
            playlist.swapRows(a, b);
    }
    // Numbered as in a list of one row, which has no aligning blanks.
    for (int row = 0; row < n; ++row)
        playlist.setLine(row, renumberedLine(playlist.at(row).line, row + 1, 1));
    // The rows the selection marked hold other songs now: nothing stays
    // selected, and the playlist status line says so.
    state.playlistList.reset(n);
    PlayStats(state, host);
}

} // namespace tm2
