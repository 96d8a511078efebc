/*
 * Checks how rows of a listed folder become playlist rows. initTestCase writes one temporary
 * folder holding three songs and a playlist. Each test lists that folder into a fresh AppState
 * through Dir1_Change and runs one adding command against it. A RecordingHost collects the status
 * texts, playlist status texts and messages, and the tests compare those along with the playlist
 * rows. Because every test builds its own state from the shared folder, the tests do not depend on
 * the order they run in.
 */
#include "selector/Adding.h"
#include "selector/FolderListing.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Sets Show1 to Show5 from the first five characters in order, so "10111" turns off only Show2.
// Any character other than '1' gives 0. The string must hold at least five characters.
void setSwitches(Settings& settings, const QString& switches) {
    double* shows[] = {&settings.Show1, &settings.Show2, &settings.Show3, &settings.Show4,
                       &settings.Show5};
    for (int i = 0; i < 5; ++i)
        *shows[i] = switches.at(i) == u'1' ? 1 : 0;
}

// Collects each row's display line in table order, so a whole playlist can be checked with one
// QCOMPARE.
QStringList lines(const PlaylistTable& playlist) {
    QStringList result;
    for (const PlaylistRow& row : playlist.rows())
        result.append(row.line);
    return result;
}

// Appends placeholder rows that all read " 1. old". A later command that renumbers the table shows
// up as changed prefixes.
void fillPlaylist(AppState& state, int rows) {
    for (int i = 0; i < rows; ++i)
        state.playlist.append(PlaylistRow{.path = u"/none"_s, .line = u" 1. old"_s});
}

} // namespace

class TestAdding : public QObject {
    Q_OBJECT

private:
    // The folder lives for the whole test case. folder_ is its cleaned path, and the expected
    // paths below are built from it.
    QTemporaryDir temp_;
    QString folder_;

    // The folder's rows: a.mp3 (tagged), b.mp3 (untagged), c.mp3 (genre
    // 200), mix.m3u.
    AppState listed(RecordingHost& host) {
        AppState state;
        if (!tm2::Dir1_Change(state, host, folder_))
            qFatal("fixture folder not listed");
        // Replacing the host drops whatever the listing itself reported, so each test sees only
        // the statuses and messages of its own command.
        host = RecordingHost();
        return state;
    }

    // operator[] does not check bounds, so only rows 0 to 3 of the listed folder may be passed.
    void select(AppState& state, std::initializer_list<int> rows) {
        for (int row : rows)
            state.folderList.selected[static_cast<size_t>(row)] = true;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(temp_.isValid());
        folder_ = QDir::cleanPath(temp_.path());
        // Only a.mp3 and c.mp3 get tag blocks. Every song is sized so that its time reads 00:05 in
        // the expectations below.
        writeFile(folder_ + u"/a.mp3"_s,
                  songBytes(80000 - 128, 144, 0xFB,
                            TagFields{"Alpha", "Ann", "First", "2001", "note", 17, ' '}));
        writeFile(folder_ + u"/b.mp3"_s, songBytes(80000));
        writeFile(folder_ + u"/c.mp3"_s,
                  songBytes(80000 - 128, 144, 0xFB,
                            TagFields{"Gamma", "Cid", "Third", "1980", "", 200, ' '}));
        writeFile(folder_ + u"/mix.m3u"_s, "a.mp3\r\n");
    }

    // The switch cases trace the layout. "10111" drops "-from- First", "11011" drops "[2001]" and
    // "11110" drops "( 00:05 )". With all switches off, only the title and its trailing blank
    // remain. Genre 17 shows as [Rock], while 200 falls back to [Unknown]. HidePaths 7 behaves
    // like 1.
    void addedLine_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("hidePaths");
        QTest::addColumn<bool>("nameFromLine");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("line"); // "<path>" for the row's full path

        QTest::newRow("tagged") << 0 << 0 << false << u"11111"_s
                                << u" 4. Alpha -by- Ann -from- First [2001] [Rock] ( 00:05 )"_s;
        QTest::newRow("tagged, album title off")
            << 0 << 0 << false << u"10111"_s << u" 4. Alpha -by- Ann [2001] [Rock] ( 00:05 )"_s;
        QTest::newRow("tagged, year off") << 0 << 0 << false << u"11011"_s
                                          << u" 4. Alpha -by- Ann -from- First [Rock] ( 00:05 )"_s;
        QTest::newRow("all switches off") << 0 << 0 << false << u"00000"_s << u" 4. Alpha "_s;
        QTest::newRow("untagged shows its path")
            << 1 << 0 << false << u"11111"_s << u" 4. <path> [Unknown] ( 00:05 )"_s;
        QTest::newRow("untagged, paths hidden")
            << 1 << 1 << false << u"11111"_s << u" 4. b [Unknown] ( 00:05 )"_s;
        QTest::newRow("hidden paths: any value but 0")
            << 1 << 7 << false << u"11110"_s << u" 4. b [Unknown] "_s;
        QTest::newRow("genre out of range")
            << 2 << 0 << false << u"11111"_s
            << u" 4. Gamma -by- Cid -from- Third [1980] [Unknown] ( 00:05 )"_s;
        // Only with paths hidden does HiddenPathName::Line take the folder row's line, "\"Alpha\"
        // by Ann", as the name. With paths shown, the title is used for either choice.
        QTest::newRow("Get This Directory, paths hidden")
            << 0 << 1 << true << u"11111"_s
            << u" 4. \"Alpha\" by Ann -by- Ann -from- First [2001] [Rock] ( 00:05 )"_s;
        QTest::newRow("Get This Directory, paths shown")
            << 0 << 0 << true << u"11111"_s
            << u" 4. Alpha -by- Ann -from- First [2001] [Rock] ( 00:05 )"_s;
    }
    // Asks for the chosen folder row as playlist row number 4. The "<path>" placeholder is swapped
    // for folderRowPath, so the expectation does not depend on where the temporary folder lives.
    void addedLine() {
        QFETCH(int, row);
        QFETCH(int, hidePaths);
        QFETCH(bool, nameFromLine);
        QFETCH(QString, switches);
        QFETCH(QString, line);
        RecordingHost host;
        AppState state = listed(host);
        state.settings.HidePaths = hidePaths;
        setSwitches(state.settings, switches);
        const PlaylistRow added = playlistRowFromFolder(
            state, row, 4, nameFromLine ? HiddenPathName::Line : HiddenPathName::ShownLine,
            displaySwitches(state.settings));
        QCOMPARE(added.line, line.replace(u"<path>"_s, folderRowPath(state, row)));
        QCOMPARE(added.path, folderRowPath(state, row));
    }

    // Genre code 17 is turned into its name, "Rock", and the time keeps its leading blank. The
    // untagged b.mp3 takes its base name as title, and every missing text column becomes a single
    // blank.
    void columnsComeFromTheFolderRow() {
        RecordingHost host;
        AppState state = listed(host);
        const PlaylistRow tagged = playlistRowFromFolder(state, 0, 1, HiddenPathName::ShownLine,
                                                         displaySwitches(state.settings));
        QCOMPARE((QStringList{tagged.title, tagged.artist, tagged.album, tagged.year, tagged.genre,
                              tagged.time, tagged.comment}),
                 (QStringList{u"Alpha"_s, u"Ann"_s, u"First"_s, u"2001"_s, u"Rock"_s, u" 00:05"_s,
                              u"note"_s}));
        // Until the next rebuild an untagged song's year is a blank.
        const PlaylistRow untagged = playlistRowFromFolder(state, 1, 1, HiddenPathName::ShownLine,
                                                           displaySwitches(state.settings));
        QCOMPARE((QStringList{untagged.title, untagged.artist, untagged.album, untagged.year,
                              untagged.genre, untagged.time, untagged.comment}),
                 (QStringList{u"b"_s, u" "_s, u" "_s, u" "_s, u"Unknown"_s, u" 00:05"_s, u" "_s}));
    }

    // Row 3 is mix.m3u, so of the three selected rows only a.mp3 and c.mp3 are appended, in folder
    // order. The status adds up 5 + 5 seconds to 00:00:10.
    void addSelectedTakesSongRowsOnly() {
        RecordingHost host;
        AppState state = listed(host);
        select(state, {0, 2, 3});
        tm2::addSelectedSongs(state, host);
        QCOMPARE(state.playlist.count(), 2);
        QCOMPARE(state.playlist.at(0).path, folder_ + u"/a.mp3"_s);
        QCOMPARE(state.playlist.at(1).path, folder_ + u"/c.mp3"_s);
        QCOMPARE(host.playlistStatuses, QStringList{u" 2 files total. Total Time : 00:00:10"_s});
        QVERIFY(host.messages.isEmpty());
    }

    // With nothing selected, the two placeholder rows stay. The playlist status is still reported
    // exactly once.
    void addSelectedWithNothingSelectedStillCounts() {
        RecordingHost host;
        AppState state = listed(host);
        fillPlaylist(state, 2);
        tm2::addSelectedSongs(state, host);
        QCOMPARE(state.playlist.count(), 2);
        QCOMPARE(host.playlistStatuses.size(), 1);
        // RefreshCount ran: the stale prefixes are renumbered.
        QCOMPARE(lines(state.playlist), (QStringList{u" 1. old"_s, u" 2. old"_s}));
    }

    // With nine rows present, the double-clicked b.mp3 is numbered " 10. " from the row count,
    // while the older rows keep their " 1. old" text.
    void doubleClickNumbersWithoutRealigning() {
        RecordingHost host;
        AppState state = listed(host);
        fillPlaylist(state, 9);
        state.folderList.currentIndex = 1;
        QCOMPARE(tm2::addCurrentRow(state, host), FolderRowKind::Song);
        QCOMPARE(state.playlist.count(), 10);
        QVERIFY(state.playlist.at(9).line.startsWith(u" 10. "_s));
        QCOMPARE(state.playlist.at(0).line, u" 1. old"_s);
        QCOMPARE(host.playlistStatuses.size(), 1);

        // ">>" realigns every number.
        select(state, {0});
        tm2::addSelectedSongs(state, host);
        // After ">>" there are eleven rows, and the numbers are realigned: row 1 gets three
        // leading blanks while row 11 keeps one.
        QCOMPARE(state.playlist.at(0).line, u"   1. old"_s);
        QVERIFY(state.playlist.at(10).line.startsWith(u" 11. Alpha "_s));
    }

    void doubleClickOnAPlaylistRowOrNoRowAddsNothing() {
        RecordingHost host;
        AppState state = listed(host);
        // A fresh listing has no current row, so None comes back. Row 3 is the playlist and gives
        // Playlist; neither case appends a row or reports a playlist status.
        QCOMPARE(tm2::addCurrentRow(state, host), FolderRowKind::None);
        state.folderList.currentIndex = 3;
        QCOMPARE(tm2::addCurrentRow(state, host), FolderRowKind::Playlist);
        QCOMPARE(state.playlist.count(), 0);
        QVERIFY(host.playlistStatuses.isEmpty());
    }

    // All three songs are added but the playlist is skipped. With HidePaths 1, tagged rows lead
    // with their folder line and the untagged b keeps its base name. Three songs of 5 seconds add
    // up to 00:00:15.
    void getThisDirectoryTakesEverySong() {
        RecordingHost host;
        AppState state = listed(host);
        state.settings.HidePaths = 1;
        tm2::GetThisDirectory(state, host);
        QCOMPARE(state.playlist.count(), 3);
        QCOMPARE(
            lines(state.playlist),
            (QStringList{u" 1. \"Alpha\" by Ann -by- Ann -from- First [2001] [Rock] ( 00:05 )"_s,
                         u" 2. b [Unknown] ( 00:05 )"_s,
                         u" 3. \"Gamma\" by Cid -by- Cid -from- Third [1980] [Unknown] "
                         u"( 00:05 )"_s}));
        QCOMPARE(host.statuses, (QStringList{u"Getting all..."_s, u"Ready..."_s}));
        QCOMPARE(host.playlistStatuses, QStringList{u" 3 files total. Total Time : 00:00:15"_s});
    }

    // The second invert selects all four rows, yet the status counts only the three songs. An
    // AppState that was never listed keeps an empty selection and still reports zero songs.
    void invertFlipsEveryRow() {
        RecordingHost host;
        AppState state = listed(host);
        select(state, {0, 1, 2, 3});
        tm2::invertFolderSelection(state, host);
        QCOMPARE(state.folderList.selected, std::vector<bool>(4, false));
        tm2::invertFolderSelection(state, host);
        QCOMPARE(state.folderList.selected, std::vector<bool>(4, true));
        QCOMPARE(host.statuses.last(), u" 3 songs selected. Total Time : 00:00:15"_s);

        AppState empty;
        RecordingHost emptyHost;
        tm2::invertFolderSelection(empty, emptyHost);
        QVERIFY(empty.folderList.selected.empty());
        QCOMPARE(emptyHost.statuses, QStringList{u" 0 songs total. Total Time : 00:00:00"_s});
    }

    // Every command that appends stops at the table's limit, keeps what it
    // has and says so once.
    void addingStopsAtTheRowLimit_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow(">>") << u">>"_s;
        QTest::newRow("Get This Directory") << u"get"_s;
        QTest::newRow("double-click") << u"double"_s;
    }
    void addingStopsAtTheRowLimit() {
        QFETCH(QString, command);
        RecordingHost host;
        AppState state = listed(host);
        // ">>" and "get" are left one free row, double-click none. With one free row, a.mp3 (the
        // first song taken) fills the last slot. With none, the last row stays a placeholder.
        // Either way exactly one message naming 32767 is shown.
        const int room = command == u"double"_s ? 0 : 1;
        fillPlaylist(state, MaxTableRows - room);
        select(state, {0, 1, 2});
        state.folderList.currentIndex = 0;
        if (command == u">>"_s)
            tm2::addSelectedSongs(state, host);
        else if (command == u"get"_s)
            tm2::GetThisDirectory(state, host);
        else
            tm2::addCurrentRow(state, host);
        QCOMPARE(state.playlist.count(), MaxTableRows);
        QCOMPARE(state.playlist.at(MaxTableRows - 1).path == folder_ + u"/a.mp3"_s, room == 1);
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(host.messages.first().contains(u"32767"_s));
    }
};

QTEST_GUILESS_MAIN(TestAdding)
#include "tst_adding.moc"
