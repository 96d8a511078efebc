/*
 * Qt Test cases for shufflePlaylist. It exchanges whole playlist rows using draws from a supplied
 * UniformRandom, reports percentages through the host and an optional callback, renumbers the
 * lines and clears the selection. ScriptedRandom makes the draws exact, so a case can trace every
 * exchange. trayAnimationFrame, which picks a frame for a percentage, and timeOfDayRandom, the
 * seeded generator, are checked on their own.
 */
#include "PlaylistRows.h"
#include "playlist/Shuffle.h"
#include "support/Fixtures.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

// Registers std::optional<TrayFrame> so it can serve as a test column.
Q_DECLARE_METATYPE(std::optional<tm2::TrayFrame>)

namespace {

// A generator that gives the listed numbers in turn and counts its draws.
struct ScriptedRandom {
    // Draws past the end of the list give 0.0, because QList::value returns a default-constructed
    // value for an index out of range.
    QList<double> numbers;
    int drawn = 0;
    UniformRandom source() {
        // The lambda captures this, so the ScriptedRandom must outlive every call of the source it
        // hands out. drawn counts every draw, including those past the end.
        return [this] { return numbers.value(drawn++); };
    }
};

// Whether each row is still one song: its path, comment and line text.
bool rowsStayWhole(const AppState& state) {
    for (const PlaylistRow& row : state.playlist.rows()) {
        // Each check ties one column back to the song id, so a shuffle that moved one column
        // without the others fails here.
        const QString id = songId(row);
        if (row.comment != u"comment "_s + id || !row.line.endsWith(u". "_s + id + u" line"_s) ||
            row.title != id)
            return false;
    }
    return true;
}

QStringList percents(const std::vector<int>& steps) {
    QStringList texts;
    for (int percent : steps)
        texts.append(QString::number(percent));
    return texts;
}

} // namespace

class TestShuffle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two passes of n steps; each step exchanges the rows at n times two
    // numbers drawn one after the other.
    void exchangesTheDrawnRows() {
        AppState state;
        setSongs(state, {u"A"_s, u"B"_s, u"C"_s});
        // Taking each draw x as row floor(3x), the six pairs pick rows 0 and 1, 2 and 2, 1 and 2,
        // 0 and 0, 2 and 0, and 1 and 1. That gives the sequence traced in the comment below.
        ScriptedRandom random{{0.0, 0.5, 0.9, 0.9, 0.4, 0.99, 0.0, 0.0, 0.7, 0.1, 0.34, 0.66}};
        RecordingHost host;
        shufflePlaylist(state, host, random.source());
        // A B C -> B A C -> B A C -> B C A -> B C A -> A C B -> A C B
        QCOMPARE(songIds(state), (QStringList{u"A"_s, u"C"_s, u"B"_s}));
        QCOMPARE(random.drawn, 12);
        QVERIFY(rowsStayWhole(state));
    }

    void rowsStayWholeInALongShuffle() {
        AppState state;
        QStringList ids;
        for (int i = 0; i < 500; ++i)
            ids.append(u"song%1"_s.arg(i));
        setSongs(state, ids);
        // The generator sits behind a shared_ptr so that every copy of the lambda draws from one
        // state; seed 7 keeps the run repeatable.
        auto generator = std::make_shared<QRandomGenerator>(7u);
        RecordingHost host;
        shufflePlaylist(state, host, [generator] { return generator->generateDouble(); });
        QVERIFY(rowsStayWhole(state));
        QStringList after = songIds(state);
        // With 500 rows the order must change. The sorted lists match, so the result is a
        // permutation with no song lost or doubled.
        QVERIFY(after != ids);
        after.sort();
        ids.sort();
        QCOMPARE(after, ids);
    }

    void percentages_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("steps");
        // There are 2n steps, and step k shows k * 100 / (2n) truncated: for three rows, 1/6 gives
        // 16 and 4/6 gives 66.
        QTest::newRow("one row") << 1 << QStringList{u"50"_s, u"100"_s};
        QTest::newRow("two rows") << 2 << QStringList{u"25"_s, u"50"_s, u"75"_s, u"100"_s};
        QTest::newRow("three rows")
            << 3 << QStringList{u"16"_s, u"33"_s, u"50"_s, u"66"_s, u"83"_s, u"100"_s};
    }
    void percentages() {
        QFETCH(int, rows);
        QFETCH(QStringList, steps);
        AppState state;
        QStringList ids;
        for (int i = 0; i < rows; ++i)
            ids.append(QString::number(i));
        setSongs(state, ids);
        RecordingHost host;
        std::vector<int> shown;
        shufflePlaylist(
            state, host, [] { return 0.5; }, [&shown](int percent) { shown.push_back(percent); });
        QCOMPARE(percents(shown), steps);
        QStringList texts;
        for (const QString& percent : steps)
            texts.append(u"Shuffling... "_s + percent + u"% done."_s);
        // The 100% text is the final status, after "Shuffling...". Every earlier text goes to the
        // progress line.
        QCOMPARE(host.statuses, (QStringList{u"Shuffling..."_s, texts.takeLast()}));
        QCOMPARE(host.progress, texts);
    }

    void aRepeatedPercentageIsShownOnce() {
        AppState state;
        QStringList ids;
        for (int i = 0; i < 300; ++i)
            ids.append(QString::number(i));
        setSongs(state, ids);
        RecordingHost host;
        // 300 rows make 600 steps but only 101 different truncated percentages, and each one is
        // shown once.
        shufflePlaylist(state, host, [] { return 0.0; });
        QCOMPARE(host.progress.size(), 100); // 0 to 99; 100 is the last status
        QCOMPARE(host.progress.first(), u"Shuffling... 0% done."_s);
        QCOMPARE(host.statuses.last(), u"Shuffling... 100% done."_s);
    }

    void renumbersWithoutAligningBlanks() {
        AppState state;
        QStringList ids;
        for (int i = 1; i <= 12; ++i)
            ids.append(u"s%1"_s.arg(i));
        setSongs(state, ids);
        // setSongs gives aligned prefixes. The shuffle's renumbering replaces them with plain
        // ones, even with twelve rows.
        QCOMPARE(state.playlist.at(0).line, u"   1. s1 line"_s);
        RecordingHost host;
        shufflePlaylist(state, host, [] { return 0.0; }); // every step exchanges row 0 with itself
        QCOMPARE(songIds(state), ids);
        QCOMPARE(state.playlist.at(0).line, u" 1. s1 line"_s);
        QCOMPARE(state.playlist.at(8).line, u" 9. s9 line"_s);
        QCOMPARE(state.playlist.at(9).line, u" 10. s10 line"_s);
    }

    // The selected rows hold other songs after a shuffle: the selection and
    // the current row go, and the playlist status line shows the totals
    // alone, unchanged by the new order.
    void clearsTheSelectionAndItsFigures() {
        AppState state;
        setSongs(state, {u"A"_s, u"B"_s});
        // C's long time pushes the total into hours, so the status must show an hours field.
        state.playlist.append(songRow(u"C"_s, {.title = u"C"_s, .time = u" 125:07"_s}));
        state.playlistList.selected = selectedRows(3, {0, 2});
        state.playlistList.currentIndex = 2;
        RecordingHost host;
        shufflePlaylist(state, host, [] { return 0.5; });
        QCOMPARE(state.playlistList.selected, std::vector<bool>(3, false));
        QCOMPARE(state.playlistList.currentIndex, -1);
        // The cleared selection adds no "selected" part, so only the totals appear.
        QCOMPARE(host.playlistStatuses, QStringList{u" 3 files total. Total Time : 02:11:07"_s});
    }

    void oneRow() {
        AppState state;
        PlaylistRow row = songRow(u"only"_s, {.title = u"only"_s});
        row.line = u"     7. only line"_s;
        state.playlist.append(row);
        RecordingHost host;
        // A draw of 0.999 picks row 0 of a single row, so the only change is the renumbered
        // prefix.
        shufflePlaylist(state, host, [] { return 0.999; });
        QCOMPARE(state.playlist.at(0).line, u" 1. only line"_s);
    }

    void emptyPlaylistIsLeftAlone() {
        AppState state;
        RecordingHost host;
        int draws = 0;
        shufflePlaylist(state, host, [&draws] {
            ++draws;
            return 0.0;
        });
        // With no rows there are no draws and no status at all, not even "Shuffling...".
        QCOMPARE(draws, 0);
        QVERIFY(host.statuses.isEmpty());
    }

    void trayAnimationFrame_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<std::optional<TrayFrame>>("frame");
        const std::optional<TrayFrame> none;
        // Going by these rows, the frame changes every 25 percent, and the boundary values 0, 25,
        // 50, 75 and 100 get no frame.
        QTest::newRow("0") << 0 << none;
        QTest::newRow("1") << 1 << std::optional(TrayFrame::Image1);
        QTest::newRow("24") << 24 << std::optional(TrayFrame::Image1);
        QTest::newRow("25") << 25 << none;
        QTest::newRow("26") << 26 << std::optional(TrayFrame::Image2);
        QTest::newRow("49") << 49 << std::optional(TrayFrame::Image2);
        QTest::newRow("50") << 50 << none;
        QTest::newRow("51") << 51 << std::optional(TrayFrame::Image3);
        QTest::newRow("74") << 74 << std::optional(TrayFrame::Image3);
        QTest::newRow("75") << 75 << none;
        QTest::newRow("76") << 76 << std::optional(TrayFrame::OwnIcon);
        QTest::newRow("99") << 99 << std::optional(TrayFrame::OwnIcon);
        QTest::newRow("100") << 100 << none;
    }
    void trayAnimationFrame() {
        QFETCH(int, percent);
        QFETCH(std::optional<TrayFrame>, frame);
        QCOMPARE(tm2::trayAnimationFrame(percent), frame);
    }

    void seededFromTheTimeOfDay() {
        auto draw = [](UniformRandom random) {
            QList<double> numbers;
            for (int i = 0; i < 1000; ++i)
                numbers.append(random());
            return numbers;
        };
        const QList<double> first = draw(timeOfDayRandom(QTime(13, 5, 7)));
        // The same time of day gives the same 1000 draws, one second later gives different ones,
        // and every draw lies in [0, 1).
        QCOMPARE(draw(timeOfDayRandom(QTime(13, 5, 7))), first);
        QVERIFY(draw(timeOfDayRandom(QTime(13, 5, 8))) != first);
        for (double number : first)
            QVERIFY(number >= 0.0 && number < 1.0);
    }
};

QTEST_GUILESS_MAIN(TestShuffle)
#include "tst_shuffle.moc"
