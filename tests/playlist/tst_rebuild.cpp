/*
 * Qt Test cases for rebuilding playlist rows from their paths and for restoring saved paths at
 * start-up. RefreshList2 reads songs that the fixture helpers write into a temporary folder. It
 * fills every column, renumbers the lines and reports progress and status through a RecordingHost.
 * restoreAndRebuild restores and rebuilds in one call, and it is checked against
 * restoreSavedSongPaths followed by RefreshList2 on twin states. The songs made in initTestCase
 * are shared by the cases, and the folder is removed once at the end.
 */
#include "core/fs/PathCodec.h"
#include "core/settings/SettingsFile.h"
#include "playlist/Rebuild.h"
#include "playlist/RestoredPlaylist.h"
#include "support/Fixtures.h"
#include "support/SettingsFileBuilder.h"

#include <QTemporaryDir>
#include <QTest>

#include <climits>

#include <sys/stat.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Five display switches, all set or all cleared. In the second row of
// linesFollowTheSwitchesAndHidePaths_data, the fourth switch alone brings in the genre bracket.
constexpr DisplaySwitches allOn{true, true, true, true, true};
constexpr DisplaySwitches allOff{false, false, false, false, false};

// A playlist whose rows hold only their paths and stale derived columns.
void setPaths(AppState& state, const QStringList& paths) {
    state.playlist.clear();
    for (const QString& path : paths) {
        PlaylistRow row;
        row.path = path;
        // These are a stale title, time and line that no rebuild would produce, so a test sees
        // every derived column overwritten. The " 7." prefix also shows that renumbering replaces
        // it.
        row.title = u"stale"_s;
        row.time = u" 99:99"_s;
        row.line = u" 7. stale"_s;
        state.playlist.append(row);
    }
}

// Compares the nine text columns of each row as one list, so a failure prints both rows side by
// side. On failure QCOMPARE returns from this helper; the calling test goes on but is marked
// failed.
void compareRows(const PlaylistTable& got, const PlaylistTable& expected) {
    QCOMPARE(got.count(), expected.count());
    for (int i = 0; i < got.count(); ++i) {
        const PlaylistRow& a = got.at(i);
        const PlaylistRow& b = expected.at(i);
        const QStringList gotTexts = {a.path,  a.title, a.artist,  a.album, a.year,
                                      a.genre, a.time,  a.comment, a.line};
        const QStringList expectedTexts = {b.path,  b.title, b.artist,  b.album, b.year,
                                           b.genre, b.time,  b.comment, b.line};
        QCOMPARE(gotTexts, expectedTexts);
    }
}

} // namespace

// Registers DisplaySwitches with Qt's meta-type system, which QTest::addColumn and QFETCH need for
// a column of that type.
Q_DECLARE_METATYPE(tm2::DisplaySwitches)

class TestRebuild : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString alpha;  // tagged, 5 seconds at 128 kbit/s
    QString plain;  // untagged, 10 seconds
    QString padded; // tagged, fields padded with NULs

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        TagFields alphaTag{"Alpha", "Ann", "First", "2001", "note", 13, ' '};
        // At 128 kbit/s one second is 16000 bytes, so the 00:05 expected for this song is 80000
        // bytes' worth. Genre byte 13 shows as Pop in the checks below.
        alpha = writeSong(dir.path(), u"alpha.mp3"_s, songBytes(80000 - 128, 144, 0xFB, alphaTag));
        // At the same rate 160000 bytes make ten seconds, which is the 00:10 expected for this
        // untagged song.
        plain = writeSong(dir.path(), u"Plain Song.mp3"_s, songBytes(160000));
        // Same length as alpha, but the fields are padded with NULs; genre byte 17 shows as Rock.
        TagFields paddedTag{"Hello", "Bob", "Second", "1999", "", 17, '\0'};
        padded =
            writeSong(dir.path(), u"padded.mp3"_s, songBytes(80000 - 128, 144, 0xFB, paddedTag));
    }

    void cleanupTestCase() { removeFolderTree(dir.path()); }

    // A song saved at a path longer than one system call takes (with a
    // byte that is not UTF-8 on the way) comes back at the next start and
    // is read like any other.
    void restoresAndReadsASongAtALongPath() {
        const QString song = makeLongFolder(dir.path(), 5000) + u"/far.mp3"_s;
        // Keeps the case meaningful: the encoded path must really be longer than PATH_MAX.
        QVERIFY(pathToBytes(song).size() > PATH_MAX);
        const TagFields tag{"Far Away", "Deep", "Long", "2024", "", 8, ' '};
        writeFile(song, songBytes(80000 - 128, 144, 0xFB, tag));
        // The paths go through a settings file that is built and parsed, so the case also covers
        // reading such a path back.
        const SettingsFileRead read =
            parseSettingsFile(SettingsFileBuilder().songs({song, alpha}).text());
        QCOMPARE(read.playlistPaths, (QStringList{song, alpha}));

        AppState state;
        RecordingHost host;
        QVERIFY(restoreAndRebuild(state, host, allOn, read.playlistPaths));
        QCOMPARE(state.playlist.count(), 2);
        QCOMPARE(state.playlist.at(0).path, song);
        QCOMPARE(state.playlist.at(0).line,
                 u" 1. Far Away -by- Deep -from- Long [2024] [Jazz] ( 00:05 )"_s);
        QCOMPARE(state.playlist.at(1).path, alpha);
    }

    void scanningText_data() {
        QTest::addColumn<int>("i");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");

        // The percentage comes from i + 1 rows of n, truncated: 1 of 3 gives 33, 2 of 3 gives 66
        // and 1 of 7 gives 14. Two blanks follow "Scanning", and the path follows "done. ".
        QTest::newRow("first of 3") << 0 << 3 << u" Scanning  33% done. /p.mp3"_s;
        QTest::newRow("second of 3") << 1 << 3 << u" Scanning  66% done. /p.mp3"_s;
        QTest::newRow("last of 3") << 2 << 3 << u" Scanning  100% done. /p.mp3"_s;
        // The 28 holds only if 29 / 100 is taken first in floating point, where the quotient falls
        // just below 0.29, and the product with 100 is then truncated. Multiplying first would
        // give 29.
        QTest::newRow("row 29 of 100 divides first")
            << 28 << 100 << u" Scanning  28% done. /p.mp3"_s;
        QTest::newRow("first of 7") << 0 << 7 << u" Scanning  14% done. /p.mp3"_s;
        QTest::newRow("only row") << 0 << 1 << u" Scanning  100% done. /p.mp3"_s;
    }
    void scanningText() {
        QFETCH(int, i);
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(tm2::scanningText(i, n, u"/p.mp3"_s), text);
    }

    void rebuildsEveryColumnFromThePaths() {
        AppState state;
        setPaths(state, {alpha, plain, padded});
        // A selection and a current row are set before the rebuild so the test can check that both
        // are cleared.
        state.playlistList.selected = {true, false, true};
        state.playlistList.currentIndex = 1;
        RecordingHost host;

        RefreshList2(state, host, allOn);

        // There is one progress text per row, in row order, and a single "Ready..." status at the
        // end. The playlist status line is left untouched.
        QCOMPARE(host.progress, QStringList({u" Scanning  33% done. "_s + alpha,
                                             u" Scanning  66% done. "_s + plain,
                                             u" Scanning  100% done. "_s + padded}));
        QCOMPARE(host.statuses, QStringList{u"Ready..."_s});
        QVERIFY(host.playlistStatuses.isEmpty());

        QCOMPARE(state.playlist.count(), 3);
        const PlaylistRow& a = state.playlist.at(0);
        QCOMPARE(a.path, alpha);
        QCOMPARE(a.title, u"Alpha"_s);
        QCOMPARE(a.artist, u"Ann"_s);
        QCOMPARE(a.album, u"First"_s);
        QCOMPARE(a.year, u"2001"_s);
        QCOMPARE(a.genre, u"Pop"_s);
        QCOMPARE(a.time, u" 00:05"_s);
        QCOMPARE(a.comment, u"note"_s);
        QCOMPARE(a.line, u" 1. Alpha -by- Ann -from- First [2001] [Pop] ( 00:05 )"_s);

        const PlaylistRow& b = state.playlist.at(1);
        QCOMPARE(b.path, plain);
        QCOMPARE(b.title, u"Plain Song"_s);
        // An untagged song gets its file name without the extension as title, a blank for artist,
        // album and comment, "19__" as year and "Unknown" as genre. With paths shown, its line
        // carries the full path where a title would be.
        QCOMPARE(b.artist, u" "_s);
        QCOMPARE(b.album, u" "_s);
        QCOMPARE(b.year, u"19__"_s);
        QCOMPARE(b.genre, u"Unknown"_s);
        QCOMPARE(b.time, u" 00:10"_s);
        QCOMPARE(b.comment, u" "_s);
        QCOMPARE(b.line, u" 2. "_s + plain + u" [Unknown] ( 00:10 )"_s);

        // Every field of a NUL-padded tag shows whole, as for a blank-padded one.
        const PlaylistRow& c = state.playlist.at(2);
        QCOMPARE(c.title, u"Hello"_s);
        QCOMPARE(c.artist, u"Bob"_s);
        QCOMPARE(c.album, u"Second"_s);
        // The empty comment of the NUL-padded tag comes back as an empty string, not as the single
        // blank an untagged song gets.
        QCOMPARE(c.comment, QString());
        QCOMPARE(c.line, u" 3. Hello -by- Bob -from- Second [1999] [Rock] ( 00:05 )"_s);

        // The selection keeps its length, but every entry is false and no row is current.
        QCOMPARE(state.playlistList.selected, std::vector<bool>(3, false));
        QCOMPARE(state.playlistList.currentIndex, -1);
    }

    void emptyPlaylist() {
        AppState state;
        // Index 0 is out of range on an empty table. The rebuild still resets it to -1 and reports
        // "Ready..." with no progress text.
        state.playlistList.currentIndex = 0;
        RecordingHost host;
        RefreshList2(state, host, allOn);
        QCOMPARE(state.playlist.count(), 0);
        QVERIFY(host.progress.isEmpty());
        QCOMPARE(host.statuses, QStringList{u"Ready..."_s});
        QVERIFY(state.playlistList.selected.empty());
        QCOMPARE(state.playlistList.currentIndex, -1);
    }

    void unreadableSongBecomesAnEmptyUntaggedRow() {
        AppState state;
        // The folder "gone" is never created, so the song cannot be read. Its row is kept, with
        // the name-derived title and a zero time.
        const QString gone = dir.filePath(u"gone/Missing.mp3"_s);
        setPaths(state, {gone});
        RecordingHost host;
        RefreshList2(state, host, allOn);

        QCOMPARE(state.playlist.count(), 1);
        const PlaylistRow& row = state.playlist.at(0);
        QCOMPARE(row.path, gone);
        QCOMPARE(row.title, u"Missing"_s);
        QCOMPARE(row.year, u"19__"_s);
        QCOMPARE(row.time, u" 00:00"_s);
        QCOMPARE(row.line, u" 1. "_s + gone + u" [Unknown] ( 00:00 )"_s);
        QCOMPARE(host.statuses.last(), u"Ready..."_s);
    }

    void linesFollowTheSwitchesAndHidePaths_data() {
        QTest::addColumn<double>("hidePaths");
        QTest::addColumn<DisplaySwitches>("shown");
        QTest::addColumn<QString>("taggedLine");
        QTest::addColumn<QString>("untaggedLine");

        // With every switch off, a tagged line shows only the title and an untagged one only the
        // path, each followed by one blank.
        QTest::newRow("paths shown, all off")
            << 0.0 << allOff << u" 1. Alpha "_s << u" 2. %1 "_s.arg(plain);
        // HidePaths is a double, and 2.0 stands for any value other than zero. With it set, the
        // untagged line shows the file-name title where the path was.
        QTest::newRow("any non-zero HidePaths hides the path")
            << 2.0 << DisplaySwitches{false, false, false, true, false} << u" 1. Alpha [Pop] "_s
            << u" 2. Plain Song [Unknown] "_s;
    }
    void linesFollowTheSwitchesAndHidePaths() {
        QFETCH(double, hidePaths);
        QFETCH(DisplaySwitches, shown);
        QFETCH(QString, taggedLine);
        QFETCH(QString, untaggedLine);

        AppState state;
        state.settings.HidePaths = hidePaths;
        setPaths(state, {alpha, plain});
        RecordingHost host;
        RefreshList2(state, host, shown);
        QCOMPARE(state.playlist.at(0).line, taggedLine);
        QCOMPARE(state.playlist.at(1).line, untaggedLine);
        // The title column is the same in both rows; hiding paths changes only the line.
        QCOMPARE(state.playlist.at(1).title, u"Plain Song"_s);
    }

    void rebuildRenumbers() {
        AppState state;
        // Twelve rows pass ten, so the rebuild pads the one-digit numbers with two extra blanks.
        setPaths(state, QStringList(12, alpha));
        RecordingHost host;
        RefreshList2(state, host, allOff);
        QCOMPARE(state.playlist.at(0).line, u"   1. Alpha "_s);
        QCOMPARE(state.playlist.at(8).line, u"   9. Alpha "_s);
        QCOMPARE(state.playlist.at(11).line, u" 12. Alpha "_s);
        QCOMPARE(host.progress.size(), 12);
        // Row 6 of 12 is the sixth progress text, and 6 / 12 is 50%.
        QCOMPARE(host.progress.at(5), u" Scanning  50% done. "_s + alpha);
    }

    // A header byte without a table entry keeps the bitrate of the song
    // before it in the same rebuild.
    void oneBitratePassForTheWholeRebuild() {
        // At 96 kbit/s one second is 12000 bytes, so 96000 bytes make the eight seconds expected.
        const QString at96 = writeSong(dir.path(), u"at96.mp3"_s, songBytes(96000, 160));
        // This song's header byte has no bitrate entry, so it is timed at the 96 kbit/s of the
        // song read before it and also comes out at eight seconds.
        const QString noEntry = writeSong(dir.path(), u"noentry.mp3"_s, songBytes(96000, 80));
        AppState state;
        setPaths(state, {at96, noEntry});
        RecordingHost host;
        RefreshList2(state, host, allOn);
        QCOMPARE(state.playlist.at(0).time, u" 00:08"_s);
        QCOMPARE(state.playlist.at(1).time, u" 00:08"_s);
    }

    // Start-up restores and rebuilds in one pass that reads each song once;
    // it must leave the rows, leave-outs and figures that a restore followed
    // by a rebuild leaves. A song left out must not feed the bitrate pass:
    // the small file's 256 kbit/s byte would change the next song's time.
    void restoreAndRebuildMatchesARestoreThenARebuild_data() {
        QTest::addColumn<double>("hidePaths");
        QTest::addColumn<DisplaySwitches>("shown");
        QTest::addColumn<int>("rowsBefore");
        QTest::newRow("all shown") << 0.0 << allOn << 0;
        QTest::newRow("paths hidden, some off")
            << 1.0 << DisplaySwitches{true, false, true, false, true} << 0;
        QTest::newRow("rows already in the table") << 0.0 << allOn << 3;
    }
    void restoreAndRebuildMatchesARestoreThenARebuild() {
        QFETCH(double, hidePaths);
        QFETCH(DisplaySwitches, shown);
        QFETCH(int, rowsBefore);

        // The restore keeps only songs of more than 128 bytes, so this 128-byte file is left out.
        const QString small = writeSong(dir.path(), u"small.mp3"_s, songBytes(128, 208));
        // Restored, but too short for a tag block.
        const QString edge = writeSong(dir.path(), u"edge.mp3"_s, songBytes(129, 160));
        const QString noEntry = writeSong(dir.path(), u"noentry.mp3"_s, songBytes(96000, 80));
        // A FIFO is a path that exists but is not a regular file.
        const QString pipe = dir.filePath(u"pipe.mp3"_s);
        ::mkfifo(pipe.toLocal8Bit().constData(), 0600);
        // Six of these twelve come back: alpha twice, noEntry, plain, edge and padded. The small
        // file, the missing file, the folder, the FIFO, the relative "a.mp3" and the path holding
        // a NUL are left out. noEntry follows the small file, so it must be timed at alpha's 128
        // kbit/s and not the small file's 256.
        const QStringList saved = {
            alpha, small,      noEntry, dir.filePath(u"gone.mp3"_s), plain, dir.path(), pipe,
            edge,  u"a.mp3"_s, padded,  alpha + QChar(0) + u"x"_s,   alpha};

        AppState expected;
        AppState got;
        // Both states start alike, with rowsBefore rows of padded, all selected. The case with
        // rows already present then checks that restored songs go after them and that the
        // selection ends the same in both states.
        for (AppState* state : {&expected, &got}) {
            state->settings.HidePaths = hidePaths;
            setPaths(*state, QStringList(rowsBefore, padded));
            state->playlistList.selected = std::vector<bool>(size_t(rowsBefore), true);
        }
        RecordingHost expectedHost;
        // The reference run: restore first, then a separate rebuild with its own host.
        QVERIFY(restoreSavedSongPaths(saved, expected.playlist));
        RefreshList2(expected, expectedHost, shown);
        RecordingHost host;
        QVERIFY(restoreAndRebuild(got, host, shown, saved));

        // The six restorable paths are added after the rows that were already there.
        QCOMPARE(got.playlist.count(), rowsBefore + 6);
        compareRows(got.playlist, expected.playlist);
        QCOMPARE(got.playlistList.selected, expected.playlistList.selected);
        QCOMPARE(got.playlistList.currentIndex, -1);
        QCOMPARE(host.statuses, expectedHost.statuses);
        QCOMPARE(host.progress.size(), expectedHost.progress.size());
    }

    // Only paths that name a song of more than 128 bytes come back, in
    // their order and duplicates included.
    void restoreAndRebuildTakesOnlyRestorableSongs() {
        // 128 bytes is not more than 128, so this file is left out, like the missing file and the
        // relative path.
        const QString small = writeSong(dir.path(), u"tiny.mp3"_s, QByteArray(128, 'x'));
        const QStringList saved = {alpha, small, dir.filePath(u"gone.mp3"_s), u"a.mp3"_s, alpha};
        AppState state;
        RecordingHost host;
        QVERIFY(restoreAndRebuild(state, host, allOn, saved));
        QCOMPARE(state.playlist.count(), 2);
        QCOMPARE(state.playlist.at(0).path, alpha);
        QCOMPARE(state.playlist.at(1).path, alpha);
    }

    // The table's last row is taken; nothing is appended after it, and a
    // song left out says so. Paths that name no song do not.
    void restoreAndRebuildFillsTheLastRow_data() {
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<bool>("allRestored");
        const QString gone = dir.filePath(u"gone.mp3"_s);
        const QString tiny = writeSong(dir.path(), u"tiny.mp3"_s, QByteArray(128, 'x'));
        QTest::newRow("one song") << QStringList{alpha} << true;
        QTest::newRow("then no songs") << QStringList{alpha, gone, tiny} << true;
        QTest::newRow("then a song") << QStringList{alpha, gone, plain} << false;
    }
    void restoreAndRebuildFillsTheLastRow() {
        QFETCH(QStringList, saved);
        QFETCH(bool, allRestored);
        AppState state;
        // MaxTableRows - 1 rows leave room for exactly one more song. These rows point into a
        // folder that does not exist.
        setPaths(state, QStringList(MaxTableRows - 1, dir.filePath(u"gone/x.mp3"_s)));
        RecordingHost host;
        // The result is true when only paths that name no song were dropped. It is false once a
        // real song, plain here, is left out for lack of room.
        QCOMPARE(restoreAndRebuild(state, host, allOn, saved), allRestored);
        QCOMPARE(state.playlist.count(), MaxTableRows);
        QCOMPARE(state.playlist.at(MaxTableRows - 1).path, alpha);
    }

    // The table's last row is taken, the songs after it are left out and
    // that is said, as by the restore alone.
    void restoreAndRebuildStopsAtAFullTable() {
        const QStringList saved = {alpha, dir.filePath(u"gone.mp3"_s), plain};
        AppState expected;
        AppState got;
        for (AppState* state : {&expected, &got})
            setPaths(*state, QStringList(MaxTableRows - 1, dir.filePath(u"gone/x.mp3"_s)));
        RecordingHost host;
        // Both calls must report that a song was left out: plain, which comes after the missing
        // path.
        QVERIFY(!restoreSavedSongPaths(saved, expected.playlist));
        RefreshList2(expected, host, allOn);
        QVERIFY(!restoreAndRebuild(got, host, allOn, saved));
        QCOMPARE(got.playlist.count(), MaxTableRows);
        QCOMPARE(got.playlist.at(MaxTableRows - 1).path, alpha);
        // The rows of the one-pass call must match the restore-then-rebuild reference column for
        // column.
        compareRows(got.playlist, expected.playlist);
    }
};

QTEST_GUILESS_MAIN(TestRebuild)
#include "tst_rebuild.moc"
