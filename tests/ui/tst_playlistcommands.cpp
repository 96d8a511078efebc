/*
 * Drives the main window's playlist buttons and list clicks, then checks the playlist order, the
 * lines List1 shows, its selection and the status labels. Each test calls load, which builds a new
 * window from settings text listing the songs, so every test starts from the same fresh playlist.
 * The song files are written once in initTestCase and shared by all tests. Helpers read the
 * window's playlist state and List1's model separately, so each check can compare what is stored
 * with what is shown.
 */
#include "support/DialogDriving.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "support/SettingsFileBuilder.h"
#include "ui/mainwindow/MainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Builds the settings text the window restores from; the given paths become the playlist in the
// order listed.
QByteArray settingsText(const QStringList& songs) {
    return SettingsFileBuilder()
        .set(&Settings::HidePaths, 1)
        .set(&Settings::Show3, 0)
        .set(&Settings::Show4, 0)
        .songs(songs)
        .text();
}

} // namespace

class PlaylistCommandsTest : public QObject {
    Q_OBJECT
private:
    // Owns the folder the song files live in and collects the messages the window reports; init
    // empties those messages before each test.
    MainWindowFixture fixture_;
    // Replaced by each load and destroyed in cleanup, so no window outlives its test.
    std::unique_ptr<MainWindow> window_;

    // Full path of a file in the fixture's folder; initTestCase writes the songs through it and
    // load resolves names through the fixture in the same way.
    QString song(const char* name) const { return fixture_.path(QString::fromLatin1(name)); }

    // The window with the playlist b, a, c, d restored from its settings.
    void load(const QStringList& names = {u"b"_s, u"a"_s, u"c"_s, u"d"_s}) {
        QStringList paths;
        for (const QString& name : names)
            paths.append(fixture_.path(name + u".mp3"_s));
        // Assigning here destroys any earlier window first. The wait below makes sure List1 has
        // real geometry before clickRow reads visualRect.
        window_ = fixture_.loadWith(settingsText(paths));
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    QListView* list() { return control<QListView>(window_.get(), "List1"); }
    QString label(const char* name) { return control<QLabel>(window_.get(), name)->text(); }
    // The main window's own button: its dialogs have buttons of the same names.
    void press(const char* name) {
        // Finds every button with this object name but clicks only one whose top-level window is
        // the main window, skipping a dialog's button of the same name.
        for (QPushButton* button : window_->findChildren<QPushButton*>(QString::fromLatin1(name))) {
            if (button->window() == window_.get())
                return button->click();
        }
        // Reached only when no such button is on the main window, so a renamed button fails the
        // test instead of passing silently.
        QFAIL(name);
    }

    // The songs of the playlist by file name, and what List1 shows.
    QStringList order() {
        QStringList names;
        for (const PlaylistRow& row : window_->state().playlist.rows())
            names.append(QFileInfo(row.path).completeBaseName());
        return names;
    }
    QStringList shownLines() {
        QStringList lines;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            lines.append(list()->model()->index(row, 0).data().toString());
        return lines;
    }
    QList<int> shownSelection() {
        QList<int> rows;
        for (const QModelIndex& index : list()->selectionModel()->selectedIndexes())
            rows.append(index.row());
        // selectedIndexes gives no set order, so the rows are sorted before they are compared with
        // lists such as {1, 3}.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Clicks the middle of the row's visible rectangle; with Qt::ControlModifier the row is added
    // to the selection instead of replacing it.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        const QRect rect = list()->visualRect(list()->model()->index(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

private Q_SLOTS:
    void initTestCase() {
        // Play times: d 31 s, a 62 s, c 125 s, b 187 s.
        writeFile(song("b.mp3"), songBytes(3'000'000, 144, 0xFB,
                                           TagFields{.title = "Beta",
                                                     .artist = "Zed",
                                                     .album = "Zoo",
                                                     .year = "1997",
                                                     .genre = 17}));
        writeFile(song("a.mp3"), songBytes(1'000'000, 144, 0xFB,
                                           TagFields{.title = "Alpha",
                                                     .artist = "Ann",
                                                     .album = "One",
                                                     .year = "1999",
                                                     .genre = 13}));
        // c is written without tag fields, so it is shown by its file name, as " 2. c ( 02:05 )"
        // in later tests.
        writeFile(song("c.mp3"), songBytes(2'000'000));
        writeFile(song("d.mp3"), songBytes(500'000, 144, 0xFB,
                                           TagFields{.title = "Delta",
                                                     .artist = "Dee",
                                                     .album = "Two",
                                                     .year = "1997",
                                                     .genre = 0}));
    }
    // Only the messages are reset; the song files from initTestCase stay for every test.
    void init() { fixture_.messages.clear(); }
    void cleanup() { window_.reset(); }

    // Each row names a main-window button and the file order expected after pressing it with b, a,
    // c, d loaded.
    void sortButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("Title") << u"Command1"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        // The untagged c comes first here, ahead of Ann, Dee and Zed.
        QTest::newRow("Artist") << u"Command2"_s << QStringList{u"c"_s, u"a"_s, u"d"_s, u"b"_s};
        QTest::newRow("Album") << u"Command3"_s << QStringList{u"c"_s, u"a"_s, u"d"_s, u"b"_s};
        QTest::newRow("Year") << u"Command4"_s << QStringList{u"a"_s, u"d"_s, u"b"_s, u"c"_s};
        QTest::newRow("Genre") << u"Command5"_s << QStringList{u"d"_s, u"a"_s, u"b"_s, u"c"_s};
        // Ascending play time: d 31 s, a 62 s, c 125 s, b 187 s.
        QTest::newRow("Time") << u"Command6"_s << QStringList{u"d"_s, u"a"_s, u"c"_s, u"b"_s};
        // Reverses the loaded order b, a, c, d.
        QTest::newRow("Reverse") << u"Command26"_s << QStringList{u"d"_s, u"c"_s, u"a"_s, u"b"_s};
    }
    void sortButtons() {
        QFETCH(QString, button);
        QFETCH(QStringList, sorted);
        load();
        // Selecting a row first shows that a sort clears the selection.
        clickRow(1);
        const QString figures = label("Label4");
        QVERIFY(figures.contains(u" 1 file selected. "_s));

        press(qPrintable(button));

        QCOMPARE(order(), sorted);
        QCOMPARE(shownLines().size(), 4);
        for (int row = 0; row < 4; ++row) {
            // Each shown line must match the stored row's line, and its " N. " prefix must match
            // the row's new 1-based place, so the numbering is redone after the sort.
            QCOMPARE(shownLines()[row], window_->state().playlist.at(row).line);
            QVERIFY(shownLines()[row].startsWith(u" %1. "_s.arg(row + 1)));
        }
        QVERIFY(shownSelection().isEmpty());
        QCOMPARE(label("Label9"), u"Ready..."_s);
        // Label4 still reads as it did before the sort, including its " 1 file selected. " part.
        QCOMPARE(label("Label4"), figures); // the sorts leave the figures alone
        QVERIFY(fixture_.messages.isEmpty());
    }

    void upAndDownMoveTheSelectedSong() {
        load();
        // Row 2 is c. Up moves it to row 1 and the selection follows it.
        clickRow(2);
        press("Command10"); // Up
        QCOMPARE(order(), (QStringList{u"b"_s, u"c"_s, u"a"_s, u"d"_s}));
        QCOMPARE(shownSelection(), QList<int>{1});
        QCOMPARE(shownLines()[1], u" 2. c ( 02:05 )"_s);
        // The totals are 31 + 62 + 125 + 187 = 405 s, shown as 00:06:45, and c alone is 125 s,
        // shown as 00:02:05.
        QCOMPARE(label("Label4"), u" 4 files total. Total Time : 00:06:45. 1 file selected. "
                                  u"Total Time : 00:02:05"_s);
        press("Command11"); // Down
        press("Command11");
        QCOMPARE(order(), (QStringList{u"b"_s, u"a"_s, u"d"_s, u"c"_s}));
        QCOMPARE(shownSelection(), QList<int>{3});
        // Down on the last row leaves both the order and the selection as they were.
        press("Command11"); // already the last row
        QCOMPARE(order(), (QStringList{u"b"_s, u"a"_s, u"d"_s, u"c"_s}));
        QCOMPARE(shownSelection(), QList<int>{3});
    }

    void removeAndInvertTheSelection() {
        load();
        clickRow(0);
        // Rows 0 and 2 (b and c) are now selected. Inverting them selects rows 1 and 3, which are
        // a and d.
        clickRow(2, Qt::ControlModifier);
        press("Command8"); // "!"
        QCOMPARE(shownSelection(), (QList<int>{1, 3}));
        // The selected a and d add up to 62 + 31 = 93 s, shown as 00:01:33.
        QCOMPARE(label("Label4"), u" 4 files total. Total Time : 00:06:45. 2 files selected. "
                                  u"Total Time : 00:01:33"_s);
        press("Command7"); // "<<"
        // Removing a and d leaves b and c, renumbered 1 and 2. The remaining time is 187 + 125 =
        // 312 s, shown as 00:05:12.
        QCOMPARE(order(), (QStringList{u"b"_s, u"c"_s}));
        QCOMPARE(shownLines(),
                 (QStringList{u" 1. Beta -by- Zed -from- Zoo ( 03:07 )"_s, u" 2. c ( 02:05 )"_s}));
        QVERIFY(shownSelection().isEmpty());
        QCOMPARE(label("Label4"), u" 2 files total. Total Time : 00:05:12"_s);
    }

    void clearEmptiesThePlaylist() {
        load();
        clickRow(1);
        press("Command9");
        QCOMPARE(list()->model()->rowCount(), 0);
        QVERIFY(window_->state().playlist.isEmpty());
        QCOMPARE(label("Label4"), u" 0 files total. Total Time : 00:00:00"_s);
        // Clearing the playlist only empties the list; the song file stays on disk.
        QVERIFY(QFileInfo::exists(song("b.mp3")));
    }

    void doubleClickRemovesTheSong() {
        load();
        const QRect rect = list()->visualRect(list()->model()->index(1, 0));
        // A double-click comes after the click of its first press.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(order(), (QStringList{u"b"_s, u"c"_s, u"d"_s}));
        QCOMPARE(shownLines()[1], u" 2. c ( 02:05 )"_s);
        QCOMPARE(label("Label4"), u" 3 files total. Total Time : 00:05:43"_s);
    }

    void otherButtonsDoubleClickNothingAway_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void otherButtonsDoubleClickNothingAway() {
        QFETCH(Qt::MouseButton, button);
        load();
        const QRect rect = list()->visualRect(list()->model()->index(1, 0));
        QTest::mouseClick(list()->viewport(), button, {}, rect.center());
        QTest::mouseDClick(list()->viewport(), button, {}, rect.center());
        // Double clicks with the right or middle button remove nothing, so the order and the count
        // of 4 are unchanged.
        QCOMPARE(order(), (QStringList{u"b"_s, u"a"_s, u"c"_s, u"d"_s}));
        QCOMPARE(window_->state().playlist.count(), 4);
    }

    // Edits that leave the other rows in place keep the list scrolled where
    // it was; a moved song stays in view.
    void editsKeepTheListWhereItWas() {
        QStringList names;
        // Builds 40 rows alternating b and a, enough to make List1 scroll.
        for (int i = 0; i < 40; ++i)
            names.append(i % 2 ? u"a"_s : u"b"_s);
        load(names);
        const auto topRow = [this] { return list()->indexAt(QPoint(0, 0)).row(); };
        // Scrolls so that row 20 is the top visible row; topRow reads the row at the viewport's
        // top-left pixel.
        list()->scrollTo(list()->model()->index(20, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(topRow(), 20);
        clickRow(22);
        press("Command10"); // Up
        QCOMPARE(shownSelection(), QList<int>{21});
        // Moving row 22 up to 21 keeps it on screen, so the view does not scroll.
        QCOMPARE(topRow(), 20);
        press("Command10");
        press("Command10");
        // Two more Ups put the song on row 19, above the top row 20, so the view has to scroll to
        // keep it visible.
        QCOMPARE(shownSelection(), QList<int>{19});
        QVERIFY(list()->viewport()->rect().contains(
            list()->visualRect(list()->model()->index(19, 0)).center()));
        // Records the top row after that scroll, so the check below shows that inverting the
        // selection does not scroll.
        const int top = topRow();
        press("Command8"); // "!"
        QCOMPARE(topRow(), top);
        press("Command1"); // a sort fills the list anew from the top
        // QTRY_COMPARE keeps retrying until it times out, so a scroll that lands only after events
        // are processed still passes.
        QTRY_COMPARE(topRow(), 0);
    }
};

QTEST_MAIN(PlaylistCommandsTest)
#include "tst_playlistcommands.moc"
