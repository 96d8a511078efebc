// Display lines and the status line figures of songs made from the input:
// a line shows its number, name and switched-on pieces in their order, and
// the figures add up the times the lines show.
#include "FuzzSupport.h"

#include "core/NumberText.h"
#include "core/TextLines.h"
#include "core/fs/PathCodec.h"
#include "mp3/Genres.h"
#include "mp3/TagText.h"
#include "playlist/DisplayLine.h"
#include "playlist/Statistics.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>

namespace {

using namespace tm2;

// ConsumeRandomLengthString may give fewer than width bytes, so a field can be shorter than its
// slot or empty.
QString tagText(FuzzedDataProvider& in, std::size_t width) {
    return tagTextFromBytes(QByteArray::fromStdString(in.ConsumeRandomLengthString(width)));
}

// "HH:MM:SS" read back as seconds.
long long readTotal(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    FUZZ_CHECK(parts.size() == 3);
    for (const QString& part : parts)
        FUZZ_CHECK(part.size() >= 2);
    const long long minutes = parts[1].toLongLong();
    const long long seconds = parts[2].toLongLong();
    FUZZ_CHECK(minutes >= 0 && minutes < 60 && seconds >= 0 && seconds < 60);
    // Only minutes and seconds are bounded; hours take any width. For example, "100:05:07" gives
    // 100*3600 + 5*60 + 7 = 360307.
    return parts[0].toLongLong() * 3600 + minutes * 60 + seconds;
}

void checkLine(const PlaylistRow& row, const QString& path, const SongInfo& song,
               const DisplaySwitches& shown, bool hidePaths, int number) {
    const QString& line = row.line;
    // A tagged song shows its title. An untagged one shows its untagged name when paths are
    // hidden, else its whole path.
    const QString name = song.tag ? song.tag->title : hidePaths ? untaggedName(path) : path;
    const QString start = numberText(number) + QStringLiteral(". ") + name + QLatin1Char(' ');
    FUZZ_CHECK(line.startsWith(start));
    QString rest = line.mid(start.size());
    // The pieces in their order; each is taken off the front of the rest.
    const auto piece = [&rest](bool on, const QString& text) {
        // Artist, album and year are expected only for tagged songs, while genre and time are
        // expected whenever switched on. Anything left over after the last piece fails the check
        // below.
        if (!on)
            return;
        FUZZ_CHECK(rest.startsWith(text));
        rest.remove(0, text.size());
    };
    const bool tagged = song.tag.has_value();
    piece(tagged && shown.artist, QStringLiteral("-by- ") + row.artist + QLatin1Char(' '));
    piece(tagged && shown.album, QStringLiteral("-from- ") + row.album + QLatin1Char(' '));
    piece(tagged && shown.year, QLatin1Char('[') + row.year + QStringLiteral("] "));
    piece(shown.genre, QLatin1Char('[') + row.genre + QStringLiteral("] "));
    piece(shown.time, QLatin1Char('(') + song.time + QStringLiteral(" )"));
    FUZZ_CHECK(rest.isEmpty());
    FUZZ_CHECK(row.genre == (tagged ? genreName(song.tag->genre) : QStringLiteral("Unknown")));

    const QString untagged = untaggedName(path);
    // untaggedName must be a tail of the path with up to four final characters dropped. For
    // "/a/song.mp3" it must end "/a/song". qMin keeps chopped() in range for paths shorter than
    // four characters.
    FUZZ_CHECK(QStringView(path).chopped(qMin<qsizetype>(4, path.size())).endsWith(untagged));
    FUZZ_CHECK(!untagged.chopped(qMin<qsizetype>(1, untagged.size())).contains(u'/'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    AppState state;
    const DisplaySwitches shown{in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool(),
                                in.ConsumeBool(), in.ConsumeBool()};
    const bool hidePaths = in.ConsumeBool();

    long long total = 0;
    const int songs = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < songs; ++i) {
        const QString path =
            pathFromBytes(QByteArray::fromStdString(in.ConsumeRandomLengthString(60)));
        SongInfo song;
        if (in.ConsumeBool()) {
            Id3v1Tag tag;
            tag.title = tagText(in, 30);
            tag.artist = tagText(in, 30);
            tag.album = tagText(in, 30);
            tag.year = tagText(in, 4);
            tag.genre = in.ConsumeIntegral<std::uint8_t>();
            song.tag = tag;
        }
        song.seconds = in.ConsumeIntegralInRange(0, INT_MAX);
        song.time = TrackTime(song.seconds);
        // Any seconds count up to INT_MAX must survive the round trip through the time text
        // exactly.
        FUZZ_CHECK(songSeconds(song.time) == song.seconds);
        // Any int is accepted as the number, negatives included; the line must still start with
        // numberText of it.
        const int number = in.ConsumeIntegral<int>();
        const PlaylistRow row = makePlaylistRow(path, song, shown, hidePaths, number);
        checkLine(row, path, song, shown, hidePaths, number);
        state.playlist.append(row);
        total += song.seconds;
    }
    const int rows = state.playlist.count();
    // reset sizes the selection flags to the row count before any flag is set below.
    state.playlistList.reset(rows);
    long long selectedTotal = 0;
    int selected = 0;
    for (int i = 0; i < rows; ++i) {
        if (in.ConsumeBool()) {
            state.playlistList.selected[size_t(i)] = true;
            selectedTotal += songSeconds(state.playlist.at(i).time);
            ++selected;
        }
    }
    const QString stats = playStatsText(state);
    const QString head =
        numberText(rows) +
        (rows == 1 ? QStringLiteral(" file total. ") : QStringLiteral(" files total. ")) +
        QStringLiteral("Total Time : ");
    FUZZ_CHECK(stats.startsWith(head));
    // The text from the head up to the first '.' must read back as the sum of all song seconds.
    FUZZ_CHECK(readTotal(stats.mid(head.size()).section(QLatin1Char('.'), 0, 0)) == total);
    if (selected > 0) {
        // Section 2 is the text after the second "Total Time : ", which holds the selected songs'
        // total.
        const QString selectedPart = stats.section(QStringLiteral("Total Time : "), 2);
        FUZZ_CHECK(readTotal(selectedPart) == selectedTotal);
    } else {
        FUZZ_CHECK(!stats.contains(QStringLiteral("selected")));
    }

    // A time text of any shape counts as some number of seconds, and a
    // folder of such rows still gives its figures.
    const QString odd = QString::fromStdString(in.ConsumeRandomLengthString(24));
    const long long oddSeconds = songSeconds(odd);
    const long long anyTotal = in.ConsumeIntegralInRange<long long>(0, LLONG_MAX / 2);
    FUZZ_CHECK(readTotal(totalTimeText(anyTotal)) == anyTotal);

    // A playlist file as the folder's current row: its line count.
    fuzz::Scratch& scratch = fuzz::Scratch::instance();
    // Takes all the remaining input, so later choices, such as the selection of row 0, are drawn
    // from values already consumed.
    const QByteArray listText = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());
    FUZZ_CHECK(scratch.writeFile("list.m3u", listText));
    state.selector.folderPath = pathFromBytes(scratch.folder());
    state.selector.files = {QStringLiteral("a.mp3"), QStringLiteral("list.m3u")};
    state.folder.append(FolderRow{.time = odd});
    // Row 1 stands for list.m3u, the second of the selector's files, and shows as "list".
    state.folder.append(FolderRow{.time = odd, .shownLine = QStringLiteral("list")});
    state.folderList.reset(2);
    // The parity of the odd text's seconds decides the selection, so both branches of the check
    // below are reached.
    state.folderList.selected[0] = oddSeconds % 2 != 0;
    // With a playlist file as the current row, the figures count that file's lines as split by
    // splitPlaylistLines.
    state.folderList.currentIndex = 1;
    FUZZ_CHECK(basicStatsText(state) ==
               QStringLiteral("Playlist \"list\" contains") +
                   numberText(static_cast<long long>(splitPlaylistLines(listText).size())) +
                   QStringLiteral(" songs."));
    state.folderList.currentIndex = 0;
    const QString folderStats = basicStatsText(state);
    // With the song row current, the figures report one song, as selected when row 0 is selected
    // and as a total otherwise.
    FUZZ_CHECK(folderStats.startsWith(state.folderList.selected[0]
                                          ? QStringLiteral(" 1 song selected. ")
                                          : QStringLiteral(" 1 song total. ")));
    // Removes list.m3u so the next input starts from an empty folder.
    scratch.clear();
    return 0;
}
