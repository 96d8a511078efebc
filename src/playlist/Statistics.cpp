/*
 * Turns the time columns of the playlist and folder tables into the totals shown on the two status
 * lines. songSeconds reads each row's time text back into seconds, and totalTimeText writes a sum
 * as hours, minutes and seconds. playStatsText and basicStatsText add up every row and the
 * selected ones from the lists' flags, and PlayStats and BasicStats hand the texts to the host.
 * The folder figure gives way to a playlist file's line count when the current row names a counted
 * playlist whose count can be read.
 */
#include "playlist/Statistics.h"

#include "core/FileNameRules.h"
#include "core/NumberText.h"
#include "core/fs/Paths.h"

#include <cmath>

namespace tm2 {

namespace {

// The whole part of a parsed number; numbers far beyond any play time are
// held at a bound so the conversion stays defined.
long long wholePart(double value) {
    constexpr double bound = 1e15;
    // NaN gives 0, and infinities or huge values give plus or minus 1e15, because converting an
    // out-of-range double to long long is undefined.
    if (!(std::fabs(value) < bound))
        return std::isnan(value)
                   ? 0
                   : (value < 0 ? static_cast<long long>(-bound) : static_cast<long long>(bound));
    return static_cast<long long>(std::trunc(value));
}

} // namespace

long long songSeconds(const QString& time) {
    // " 03:07": the minutes stand between the leading blank and the ":",
    // the seconds are the last two characters.
    const qsizetype colon = time.indexOf(QLatin1Char(':'));
    // A colon that is missing (-1) or at the start (0) leaves the minutes at 0. For " 03:07" the
    // colon is at 3, the minutes text is "03" and the seconds text "07", giving 3 * 60 + 7 = 187.
    const long long minutes =
        colon < 1 ? 0 : wholePart(parseNumber(QStringView(time).mid(1, colon - 1)));
    const long long seconds = wholePart(parseNumber(QStringView(time).right(2)));
    return 60 * minutes + seconds;
}

QString totalTimeText(long long seconds) {
    // For 3725 seconds this gives 1 hour with 125 seconds left, then 2 minutes and 5 seconds.
    const long long hours = seconds / 3600;
    const long long rest = seconds - 3600 * hours;
    const long long minutes = rest / 60;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') +
           twoDigits(rest - 60 * minutes);
}

QString playStatsText(const AppState& state) {
    const PlaylistTable& playlist = state.playlist;
    const int rows = playlist.count();
    long long total = 0;
    long long selectedTotal = 0;
    int selected = 0;
    for (int i = 0; i < rows; ++i) {
        const long long seconds = songSeconds(playlist.at(i).time);
        total += seconds;
        if (state.playlistList.isSelected(i)) {
            ++selected;
            selectedTotal += seconds;
        }
    }

    QString text = numberText(rows) +
                   (rows == 1 ? QLatin1String(" file total. ") : QLatin1String(" files total. ")) +
                   QLatin1String("Total Time : ") + totalTimeText(total);
    // The selected part follows the total after a bare "." and appears only when at least one row
    // is selected.
    if (selected > 0)
        text += QLatin1Char('.') + numberText(selected) +
                (selected == 1 ? QLatin1String(" file selected. ")
                               : QLatin1String(" files selected. ")) +
                QLatin1String("Total Time : ") + totalTimeText(selectedTotal);
    return text;
}

void PlayStats(const AppState& state, Host& host) {
    host.setPlaylistStatus(playStatsText(state));
}

QString basicStatsText(const AppState& state) {
    const FolderTable& folder = state.folder;
    const QStringList& files = state.selector.files;
    const int rows = folder.count();
    int songs = 0;
    int selectedSongs = 0;
    long long total = 0;
    long long selectedTotal = 0;
    for (int i = 0; i < rows; ++i) {
        const bool isSong = isSongFileName(files.value(i));
        const long long seconds = songSeconds(folder.at(i).time);
        songs += isSong;
        total += seconds;
        if (state.folderList.isSelected(i)) {
            selectedTotal += seconds;
            selectedSongs += isSong;
        }
    }

    QString text;
    if (selectedSongs > 0)
        text = numberText(selectedSongs) +
               (selectedSongs == 1 ? QLatin1String(" song selected. ")
                                   : QLatin1String(" songs selected. ")) +
               QLatin1String("Total Time : ") + totalTimeText(selectedTotal);
    else
        text = numberText(songs) +
               (songs == 1 ? QLatin1String(" song total. ") : QLatin1String(" songs total. ")) +
               QLatin1String("Total Time : ") + totalTimeText(total);

    const int current = state.folderList.currentIndex;
    // Both the folder table and the file list must hold the current row before its name and shown
    // line are read.
    if (current < 0 || current >= rows || current >= files.size())
        return text;
    const QString& fileName = files.at(current);
    if (!isCountedPlaylistName(fileName))
        return text;
    // A playlist removed or locked since the folder was listed leaves the
    // ordinary figures in place.
    const std::optional<qint64> lines = state.selector.playlistLineCounts.count(
        folderFilePath(state.selector.folderPath, fileName));
    if (!lines)
        return text;
    return QLatin1String("Playlist \"") + folder.at(current).shownLine +
           QLatin1String("\" contains") + numberText(*lines) + QLatin1String(" songs.");
}

void BasicStats(const AppState& state, Host& host) {
    host.setStatus(basicStatsText(state));
}

} // namespace tm2
