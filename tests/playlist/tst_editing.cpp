/*
 * Checks the playlist edits: moving the first selected row up or down, removing the selected rows
 * or the current one, inverting the selection, clearing and reversing. Each test fills an AppState
 * through setSongs, sets the selection and the current index, and runs an edit with a
 * RecordingHost. It then checks the song order, that each row's fields still belong together, the
 * selection, the current index and the host's messages. Moves, removals, inversion and clearing
 * post the playStatsText figures to playlistStatuses, except a removal with no current row, which
 * posts nothing. Reversal posts only Reversing... and Ready... to statuses.
 */
#include "PlaylistRows.h"
#include "playlist/Editing.h"
#include "playlist/Statistics.h"
#include "support/Fixtures.h"

#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Six songs whose ids give their starting order, a to f.
const QStringList sixSongs = {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s};

// Builds a selection vector of rows entries with the listed indexes set; each index must be below
// rows.
std::vector<bool> flags(int rows, const QList<int>& selected) {
    std::vector<bool> result(static_cast<size_t>(rows), false);
    for (int row : selected)
        result[static_cast<size_t>(row)] = true;
    return result;
}

} // namespace

class TestEditing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only the first selected row moves, by one place, trading places with its neighbour. It keeps
    // its selection, the neighbour arrives unselected, and the current index follows the song it
    // pointed to. Nothing moves when the first selected row is already at the edge it would move
    // towards, or when nothing is selected. In the case of rows 2 and 3, c moves down, d comes up
    // to 2 and loses its mark, and the current index follows d from 3 to 2.
    void upAndDown_data() {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::addColumn<int>("currentAfter");

        QTest::newRow("up: first selected row already at the top")
            << true << QList<int>{0, 3} << 3 << sixSongs << QList<int>{0, 3} << 3;
        QTest::newRow("up: one row")
            << true << QList<int>{4} << 4
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"e"_s, u"d"_s, u"f"_s} << QList<int>{3} << 3;
        QTest::newRow("up: only the first selected row moves")
            << true << QList<int>{2, 4} << 4
            << QStringList{u"a"_s, u"c"_s, u"b"_s, u"d"_s, u"e"_s, u"f"_s} << QList<int>{1, 4} << 4;
        QTest::newRow("up: nothing selected")
            << true << QList<int>{} << 2 << sixSongs << QList<int>{} << 2;
        QTest::newRow("down: rows 2 and 5, only 2 moves")
            << false << QList<int>{2, 5} << 2
            << QStringList{u"a"_s, u"b"_s, u"d"_s, u"c"_s, u"e"_s, u"f"_s} << QList<int>{3, 5} << 3;
        QTest::newRow("down: rows 2 and 3 exchange, the one arriving at 2 loses its selection")
            << false << QList<int>{2, 3} << 3
            << QStringList{u"a"_s, u"b"_s, u"d"_s, u"c"_s, u"e"_s, u"f"_s} << QList<int>{3} << 2;
        QTest::newRow("down: the last row stays")
            << false << QList<int>{5} << 5 << sixSongs << QList<int>{5} << 5;
        QTest::newRow("down: nothing selected")
            << false << QList<int>{} << -1 << sixSongs << QList<int>{} << -1;
    }
    void upAndDown() {
        QFETCH(bool, up);
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        QFETCH(QStringList, order);
        QFETCH(QList<int>, selectedAfter);
        QFETCH(int, currentAfter);
        AppState state;
        setSongs(state, sixSongs);
        state.playlistList.selected = flags(6, selected);
        state.playlistList.currentIndex = current;
        RecordingHost host;

        up ? moveSelectedUp(state, host) : moveSelectedDown(state, host);

        QCOMPARE(songIds(state), order);
        QVERIFY(rowsHoldTogether(state));
        QCOMPARE(state.playlistList.selected, flags(6, selectedAfter));
        QCOMPARE(state.playlistList.currentIndex, currentAfter);
        // The figures are refreshed whether or not a row moved.
        QCOMPARE(host.playlistStatuses, QStringList{playStatsText(state)});
        // A move reports no progress statuses.
        QVERIFY(host.statuses.isEmpty());
    }

    // With one row neither move has anywhere to go, yet each one still posts the figures, which
    // gives two messages.
    void upAndDownOnASingleRow() {
        AppState state;
        setSongs(state, {u"a"_s});
        state.playlistList.selected = {true};
        RecordingHost host;
        moveSelectedUp(state, host);
        moveSelectedDown(state, host);
        QCOMPARE(songIds(state), QStringList{u"a"_s});
        QCOMPARE(state.playlistList.selected, std::vector<bool>{true});
        QCOMPARE(host.playlistStatuses.size(), 2);
    }

    // With ten rows, one-digit numbers carry two extra blanks. Moving song10 up to the ninth row
    // renumbers both lines, and song9 becomes " 10.".
    void moveRenumbersAlignedLines() {
        AppState state;
        QStringList ids;
        for (int i = 1; i <= 10; ++i)
            ids.append(u"song%1"_s.arg(i));
        setSongs(state, ids);
        state.playlistList.selected = flags(10, {9});
        RecordingHost host;
        moveSelectedUp(state, host);
        QCOMPARE(state.playlist.at(8).line, u"   9. song10 line"_s);
        QCOMPARE(state.playlist.at(9).line, u" 10. song9 line"_s);
    }

    void removeSelected_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("rows 1, 2 and 4 of six")
            << QList<int>{1, 2, 4} << QStringList{u"a"_s, u"d"_s, u"f"_s};
        QTest::newRow("first and last")
            << QList<int>{0, 5} << QStringList{u"b"_s, u"c"_s, u"d"_s, u"e"_s};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5} << QStringList{};
        QTest::newRow("none") << QList<int>{} << sixSongs;
    }
    // The current index is reset to -1 even when its row, 4, survives. The selection is cleared
    // and resized to the rows that are left.
    void removeSelected() {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, left);
        AppState state;
        setSongs(state, sixSongs);
        state.playlistList.selected = flags(6, selected);
        state.playlistList.currentIndex = 4;
        RecordingHost host;
        tm2::removeSelected(state, host);
        QCOMPARE(songIds(state), left);
        QVERIFY(rowsHoldTogether(state));
        QCOMPARE(state.playlistList.selected,
                 std::vector<bool>(static_cast<size_t>(left.size()), false));
        QCOMPARE(state.playlistList.currentIndex, -1);
        QCOMPARE(host.playlistStatuses, QStringList{playStatsText(state)});
    }

    // Rows are removed by position, not by song: removing the first row leaves the later "a" in
    // place.
    void removeSelectedKeepsTheSameSongTwice() {
        AppState state;
        setSongs(state, {u"a"_s, u"b"_s, u"a"_s});
        state.playlistList.selected = flags(3, {0});
        RecordingHost host;
        tm2::removeSelected(state, host);
        QCOMPARE(songIds(state), (QStringList{u"b"_s, u"a"_s}));
    }

    // Only the current row, 2, goes. The other marks stay with their songs, so rows 1 and 9 become
    // 1 and 8. Dropping from ten rows to nine removes the alignment blanks.
    void doubleClickRemovesTheCurrentRow() {
        AppState state;
        QStringList ids;
        for (int i = 1; i <= 10; ++i)
            ids.append(u"song%1"_s.arg(i));
        setSongs(state, ids);
        state.playlistList.selected = flags(10, {1, 2, 9});
        state.playlistList.currentIndex = 2;
        RecordingHost host;
        removeCurrentRow(state, host);
        ids.removeAt(2);
        QCOMPARE(songIds(state), ids);
        QVERIFY(rowsHoldTogether(state)); // nine rows: the aligning blanks are gone
        QCOMPARE(state.playlist.at(0).line, u" 1. song1 line"_s);
        QCOMPARE(state.playlistList.selected, flags(9, {1, 8}));
        QCOMPARE(state.playlistList.currentIndex, -1);
        QCOMPARE(host.playlistStatuses, QStringList{playStatsText(state)});
    }

    // Called on an empty playlist, then on one row without setting a current index: neither call
    // removes a row or posts a status.
    void doubleClickWithoutACurrentRowDoesNothing() {
        AppState state;
        RecordingHost host;
        removeCurrentRow(state, host);
        setSongs(state, {u"a"_s});
        removeCurrentRow(state, host);
        QCOMPARE(songIds(state), QStringList{u"a"_s});
        QVERIFY(host.playlistStatuses.isEmpty());
    }

    // Inversion leaves the current index alone, and the figures count the newly selected rows, two
    // here.
    void invertTwiceRestores() {
        AppState state;
        setSongs(state, {u"a"_s, u"b"_s, u"c"_s, u"d"_s});
        state.playlistList.selected = flags(4, {0, 2});
        state.playlistList.currentIndex = 2;
        RecordingHost host;
        invertSelection(state, host);
        QCOMPARE(state.playlistList.selected, flags(4, {1, 3}));
        QCOMPARE(state.playlistList.currentIndex, 2);
        QCOMPARE(host.playlistStatuses.last(), playStatsText(state));
        QVERIFY(host.playlistStatuses.last().contains(u" 2 files selected. "_s));
        invertSelection(state, host);
        QCOMPARE(state.playlistList.selected, flags(4, {0, 2}));
        QCOMPARE(songIds(state), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    }

    // Both edits post the figures even on an empty playlist.
    void invertAndClearOnAnEmptyPlaylist() {
        AppState state;
        RecordingHost host;
        invertSelection(state, host);
        clearPlaylist(state, host);
        QCOMPARE(host.playlistStatuses, QStringList(2, u" 0 files total. Total Time : 00:00:00"_s));
    }

    // Clearing empties the selection vector and resets the current index as well as removing the
    // rows.
    void clearRemovesEveryRow() {
        AppState state;
        setSongs(state, sixSongs);
        state.playlistList.selected = flags(6, {1});
        state.playlistList.currentIndex = 1;
        RecordingHost host;
        clearPlaylist(state, host);
        QCOMPARE(state.playlist.count(), 0);
        QVERIFY(state.playlistList.selected.empty());
        QCOMPARE(state.playlistList.currentIndex, -1);
        QCOMPARE(host.playlistStatuses, QStringList{u" 0 files total. Total Time : 00:00:00"_s});
    }

    // Reversal also cuts a title over 30 characters down to 30, and it clears the selection and
    // the current index. Reversing a second time restores the order.
    void reverse() {
        AppState state;
        setSongs(state, {u"A"_s, u"B"_s, u"C"_s});
        PlaylistRow longTitle = state.playlist.at(0);
        longTitle.title = u"A Title Longer Than Thirty Characters"_s;
        state.playlist.replace(0, longTitle);
        state.playlistList.selected = flags(3, {1});
        state.playlistList.currentIndex = 1;
        RecordingHost host;

        reversePlaylist(state, host);

        QCOMPARE(songIds(state), (QStringList{u"C"_s, u"B"_s, u"A"_s}));
        QVERIFY(rowsHoldTogether(state));
        QCOMPARE(state.playlist.at(2).title, u"A Title Longer Than Thirty Cha"_s);
        QCOMPARE(state.playlistList.selected, flags(3, {}));
        QCOMPARE(state.playlistList.currentIndex, -1);
        QCOMPARE(host.statuses, (QStringList{u"Reversing..."_s, u"Ready..."_s}));
        QVERIFY(host.playlistStatuses.isEmpty());

        reversePlaylist(state, host);
        QCOMPARE(songIds(state), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    }

    // The row counts cover an empty playlist, one and two rows, an odd count past ten where the
    // lines carry alignment blanks, and the table's limit MaxTableRows.
    void reverseEveryRowCount_data() {
        QTest::addColumn<int>("rows");
        for (int rows : {0, 1, 2, 11, MaxTableRows})
            QTest::addRow("%d", rows) << rows;
    }
    void reverseEveryRowCount() {
        QFETCH(int, rows);
        AppState state;
        QStringList ids;
        for (int i = 0; i < rows; ++i)
            ids.append(QString::number(i));
        setSongs(state, ids);
        RecordingHost host;
        reversePlaylist(state, host);
        std::reverse(ids.begin(), ids.end());
        QCOMPARE(songIds(state), ids);
        QVERIFY(rowsHoldTogether(state));
    }
};

QTEST_GUILESS_MAIN(TestEditing)
#include "tst_editing.moc"
