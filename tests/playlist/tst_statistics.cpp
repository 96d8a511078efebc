/*
 * Qt Test cases for the status texts. songSeconds and totalTimeText turn row times into totals,
 * and PlayStats writes the playlist line to the host's playlist status. BasicStats and
 * basicStatsText describe the folder listing: they count only song rows, or, when the current row
 * is a playlist file, the lines of that file. The helpers fill AppState by hand, and line counts
 * come from files written into a temporary folder. One case changes a file's size and modification
 * time to show that a count is read again only when one of them changes.
 */
#include "core/fs/PathCodec.h"
#include "playlist/Statistics.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Rows carry only a time, which together with the selection is all these cases set.
void setPlaylistTimes(AppState& state, const QStringList& times, std::vector<bool> selected) {
    for (const QString& time : times) {
        PlaylistRow row;
        row.time = time;
        state.playlist.append(row);
    }
    // The selection is taken as given; every case passes one as long as the list of times.
    state.playlistList.selected = std::move(selected);
}

// A folder listing of `files`, with the times the listing would give.
void setFolder(AppState& state, const QString& folderPath, const QStringList& files,
               const QStringList& times) {
    state.selector.folderPath = folderPath;
    state.selector.files = files;
    for (qsizetype i = 0; i < files.size(); ++i) {
        FolderRow row;
        row.time = times.at(i);
        // The shown name is the file name without its last four characters, ".mp3" or ".m3u" in
        // these cases.
        row.shownLine = files.at(i).chopped(4);
        state.folder.append(row);
    }
    // times must be at least as long as files, since times.at(i) is read for each file.
    state.folderList.reset(int(files.size()));
}

} // namespace

class TestStatistics : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

    // A folder of two songs and a playlist "list.m3u" holding `listBytes`.
    AppState folderState(const QByteArray& listBytes) {
        writeFile(dir.filePath(u"list.m3u"_s), listBytes);
        AppState state;
        // B.MP3 checks that a song with an upper-case extension still counts. 03:07 plus 125:00
        // make the 02:08:07 totals expected below.
        setFolder(state, dir.path(), {u"a.mp3"_s, u"B.MP3"_s, u"list.m3u"_s},
                  {u" 03:07"_s, u" 125:00"_s, u"Playlist"_s});
        return state;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void cleanupTestCase() { removeFolderTree(dir.path()); }

    void songSeconds_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<long long>("seconds");

        QTest::newRow("minutes and seconds") << u" 03:07"_s << 187LL;
        QTest::newRow("zero") << u" 00:00"_s << 0LL;
        // 125 minutes are 7500 seconds; minutes are not capped at 59.
        QTest::newRow("125 minutes") << u" 125:00"_s << 7500LL;
        QTest::newRow("125 minutes and 59 seconds") << u" 125:59"_s << 7559LL;
        QTest::newRow("playlist row") << u"Playlist"_s << 0LL;
        QTest::newRow("empty") << QString() << 0LL;
        // Minutes come from before the colon and seconds from the last two characters. "5x" still
        // yields 5 here, so the result is 60 + 5 = 65.
        QTest::newRow("seconds are the last two characters only") << u" 01:5x"_s << 65LL;
    }
    void songSeconds() {
        QFETCH(QString, time);
        QFETCH(long long, seconds);
        QCOMPARE(tm2::songSeconds(time), seconds);
    }

    void totalTimeText_data() {
        QTest::addColumn<long long>("seconds");
        QTest::addColumn<QString>("text");

        QTest::newRow("nothing") << 0LL << u"00:00:00"_s;
        QTest::newRow("seconds only") << 59LL << u"00:00:59"_s;
        QTest::newRow("one hour") << 3600LL << u"01:00:00"_s;
        QTest::newRow("mixed") << 7559LL << u"02:05:59"_s;
        QTest::newRow("a day less a second") << 86399LL << u"23:59:59"_s;
        // Hours neither wrap at 24 nor get cut to two digits: 360061 seconds are 100 hours, 1
        // minute and 1 second.
        QTest::newRow("hundreds of hours keep their digits") << 360061LL << u"100:01:01"_s;
    }
    void totalTimeText() {
        QFETCH(long long, seconds);
        QFETCH(QString, text);
        QCOMPARE(tm2::totalTimeText(seconds), text);
    }

    void playStats_data() {
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<std::vector<bool>>("selected");
        QTest::addColumn<QString>("text");

        const QStringList three{u" 03:07"_s, u" 125:00"_s, u" 00:53"_s};
        // The total is the sum of the rows' seconds: 187 + 7500 + 53 = 7740, or 02:09:00. A count
        // of one says "file", and any other count says "files".
        QTest::newRow("no rows") << QStringList() << std::vector<bool>()
                                 << u" 0 files total. Total Time : 00:00:00"_s;
        QTest::newRow("one row is singular") << QStringList{u" 03:07"_s} << std::vector<bool>{false}
                                             << u" 1 file total. Total Time : 00:03:07"_s;
        QTest::newRow("three rows, none selected")
            << three << std::vector<bool>{false, false, false}
            << u" 3 files total. Total Time : 02:09:00"_s;
        // The two selected rows add 187 + 7500 = 7687 seconds, or 02:08:07, shown as a second part
        // after the totals.
        QTest::newRow("two of three selected")
            << three << std::vector<bool>{true, true, false}
            << u" 3 files total. Total Time : 02:09:00. 2 files selected. Total Time : 02:08:07"_s;
        QTest::newRow("one of three selected")
            << three << std::vector<bool>{false, false, true}
            << u" 3 files total. Total Time : 02:09:00. 1 file selected. Total Time : 00:00:53"_s;
    }
    void playStats() {
        QFETCH(QStringList, times);
        QFETCH(std::vector<bool>, selected);
        QFETCH(QString, text);

        AppState state;
        setPlaylistTimes(state, times, selected);
        RecordingHost host;
        PlayStats(state, host);
        QCOMPARE(host.playlistStatuses, QStringList{text});
        // In these cases PlayStats leaves the main status empty.
        QVERIFY(host.statuses.isEmpty());
    }

    void basicStats_data() {
        QTest::addColumn<std::vector<bool>>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("text");

        // Only the two song rows count, which gives 2 songs and 02:08:07.
        const QString totals = u" 2 songs total. Total Time : 02:08:07"_s;
        QTest::newRow("nothing selected") << std::vector<bool>(3, false) << -1 << totals;
        QTest::newRow("one song selected") << std::vector<bool>{true, false, false} << 0
                                           << u" 1 song selected. Total Time : 00:03:07"_s;
        QTest::newRow("two songs selected, any letter case")
            << std::vector<bool>{true, true, false} << 1
            << u" 2 songs selected. Total Time : 02:08:07"_s;
        QTest::newRow("only the playlist row selected keeps the totals")
            << std::vector<bool>{false, false, true} << 0 << totals;
        // The selected playlist row adds nothing, so only B.MP3's 125:00 is counted.
        QTest::newRow("song and playlist row selected")
            << std::vector<bool>{false, true, true} << 1
            << u" 1 song selected. Total Time : 02:05:00"_s;
        // When the current row is the playlist file, its line count replaces the selection
        // figures, whatever else is selected.
        QTest::newRow("current playlist row shows its line count")
            << std::vector<bool>{false, false, true} << 2
            << u"Playlist \"list\" contains 3 songs."_s;
        QTest::newRow("current playlist row wins over selected songs")
            << std::vector<bool>{true, true, true} << 2 << u"Playlist \"list\" contains 3 songs."_s;
    }
    void basicStats() {
        QFETCH(std::vector<bool>, selected);
        QFETCH(int, current);
        QFETCH(QString, text);

        AppState state = folderState("a.mp3\r\nb.mp3\r\nc.mp3\r\n");
        state.folderList.selected = selected;
        state.folderList.currentIndex = current;
        RecordingHost host;
        BasicStats(state, host);
        QCOMPARE(host.statuses, QStringList{text});
        QVERIFY(host.playlistStatuses.isEmpty());
    }

    void basicStatsCountsSongRowsOnly_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty folder")
            << QStringList() << u" 0 songs total. Total Time : 00:00:00"_s;
        QTest::newRow("one song is singular")
            << QStringList{u"a.mp3"_s, u"x.m3u"_s} << u" 1 song total. Total Time : 00:03:07"_s;
        QTest::newRow("playlists only")
            << QStringList{u"x.m3u"_s, u"y.M3U"_s} << u" 0 songs total. Total Time : 00:00:00"_s;
    }
    void basicStatsCountsSongRowsOnly() {
        QFETCH(QStringList, files);
        QFETCH(QString, text);

        QStringList times;
        for (const QString& file : files)
            times.append(file.endsWith(u"mp3"_s) ? u" 03:07"_s : u"Playlist"_s);
        AppState state;
        setFolder(state, dir.path(), files, times);
        QCOMPARE(basicStatsText(state), text);
    }

    void playlistLineCount_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("text");

        // Empty lines count as songs too, so 12 lines give 12.
        QTest::newRow("12 lines, 3 of them empty")
            << QByteArray("a\r\n\r\nb\r\nc\r\nd\r\n\r\ne\r\nf\r\ng\r\nh\r\n\r\ni\r\n")
            << u"Playlist \"list\" contains 12 songs."_s;
        // The count text has no singular form: one line reads "1 songs".
        QTest::newRow("one line has no singular")
            << QByteArray("/m/a.mp3\r\n") << u"Playlist \"list\" contains 1 songs."_s;
        QTest::newRow("last line without an end counts")
            << QByteArray("a\r\nb") << u"Playlist \"list\" contains 2 songs."_s;
        // A CR, an LF or a CR LF pair each ends one line, and a last line without an end still
        // counts.
        QTest::newRow("carriage returns alone end lines")
            << QByteArray("a\rb\rc\r") << u"Playlist \"list\" contains 3 songs."_s;
        QTest::newRow("line feeds alone end lines")
            << QByteArray("a\nb\nc\n") << u"Playlist \"list\" contains 3 songs."_s;
        QTest::newRow("empty file") << QByteArray() << u"Playlist \"list\" contains 0 songs."_s;
        // The file is read in pieces of 64 KiB; the carriage return ends the
        // first piece and its line feed starts the second.
        QTest::newRow("CR LF split between pieces")
            << QByteArray(65535, 'x') + "\r\ny" << u"Playlist \"list\" contains 2 songs."_s;
        // Here the first 64 KiB piece holds only x's. The LF that starts the next piece must end
        // that line once, not be taken as the second half of a CR LF.
        QTest::newRow("line feed alone starts a piece")
            << QByteArray(65536, 'x') + "\ny" << u"Playlist \"list\" contains 2 songs."_s;
    }
    void playlistLineCount() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, text);

        AppState state = folderState(contents);
        // Row 2 is list.m3u, so the text is its line count.
        state.folderList.currentIndex = 2;
        QCOMPARE(basicStatsText(state), text);
    }

    // A playlist is read once while its size and modification time stay:
    // here new contents of the same size, with the old time put back, are
    // not seen; a new time or size is.
    void playlistCountIsReadOncePerChange() {
        const QString list = dir.filePath(u"list.m3u"_s);
        // "a\r\nb\r\n" and "a\rb\rc\r" are both six bytes, so after the write only the time could
        // tell them apart.
        AppState state = folderState("a\r\nb\r\n");
        state.folderList.currentIndex = 2;
        QCOMPARE(basicStatsText(state), u"Playlist \"list\" contains 2 songs."_s);

        struct stat before {};
        QCOMPARE(::stat(pathToBytes(list).constData(), &before), 0);
        writeFile(list, "a\rb\rc\r");
        // The old access and modification times are put back, so both size and time match what was
        // read before.
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, pathToBytes(list).constData(), times, 0), 0);
        // The count is still 2 because the file was not read again.
        QCOMPARE(basicStatsText(state), u"Playlist \"list\" contains 2 songs."_s);

        const struct timespec later[2] = {before.st_atim,
                                          {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
        // A modification time one second later makes the next call read the three CR-ended lines.
        QCOMPARE(::utimensat(AT_FDCWD, pathToBytes(list).constData(), later, 0), 0);
        QCOMPARE(basicStatsText(state), u"Playlist \"list\" contains 3 songs."_s);

        // Eight bytes with the same later time: now only the size differs, and 4 lines are read.
        writeFile(list, "a\rb\rc\rd\r");
        QCOMPARE(::utimensat(AT_FDCWD, pathToBytes(list).constData(), later, 0), 0);
        QCOMPARE(basicStatsText(state), u"Playlist \"list\" contains 4 songs."_s);
    }

    // A playlist of 512 MiB (a sparse file of NULs: one line without an end)
    // is counted without being held in memory.
    void largePlaylistIsCountedInPieces() {
        const QString list = dir.filePath(u"large.m3u"_s);
        {
            QFile file(list);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // resize grows the file to 512 MiB of NUL bytes, so it has no line end and counts as
            // one line.
            QVERIFY(file.resize(qint64(512) << 20));
        }
        // The guard removes the large file when the test returns, including when a later check
        // fails.
        const auto removeList = qScopeGuard([&] { QFile::remove(list); });
        AppState state;
        setFolder(state, dir.path(), {u"large.m3u"_s}, {u"Playlist"_s});
        state.folderList.currentIndex = 0;

        struct rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        QCOMPARE(basicStatsText(state), u"Playlist \"large\" contains 1 songs."_s);
        struct rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        // On Linux ru_maxrss is in KiB, so the peak resident size may grow by less than 64 MiB, an
        // eighth of the file.
        const long grownKiB = after.ru_maxrss - before.ru_maxrss;
        QVERIFY2(grownKiB < 64 * 1024, qPrintable(QString::number(grownKiB) + u" KiB"_s));
    }

    void upperCasePlaylistExtension() {
        const QString folder = dir.filePath(u"upper"_s);
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + u"/MIX.M3U"_s, "a\r\nb\r\n");
        AppState state;
        // The folder path ends in "/" here: no second "/" is put in.
        setFolder(state, folder + u'/', {u"MIX.M3U"_s}, {u"Playlist"_s});
        state.folderList.currentIndex = 0;
        // The name in the text keeps the file's letter case, "MIX".
        QCOMPARE(basicStatsText(state), u"Playlist \"MIX\" contains 2 songs."_s);
    }

    void playlistNamedInLatin1IsCounted() {
        const QString name = u"mix"_s + QChar(0xDCE9) + u".m3u"_s; // "mix\xE9.m3u"
        writeFile(dir.filePath(name), "a\r\nb\r\nc\r\n");
        AppState state;
        setFolder(state, dir.path(), {name}, {u"Playlist"_s});
        state.folderList.currentIndex = 0;
        // The quoted name keeps the same character that the file name holds.
        QCOMPARE(basicStatsText(state),
                 u"Playlist \"mix"_s + QChar(0xDCE9) + u"\" contains 3 songs."_s);
    }

    void missingPlaylistKeepsTheFigures() {
        AppState state = folderState("a\r\n");
        // With the file gone no count can be read, so the text falls back to the selection: a.mp3
        // alone, 1 song at 00:03:07.
        QVERIFY(QFile::remove(dir.filePath(u"list.m3u"_s)));
        state.folderList.selected = {true, false, false};
        state.folderList.currentIndex = 2;
        QCOMPARE(basicStatsText(state), u" 1 song selected. Total Time : 00:03:07"_s);
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
