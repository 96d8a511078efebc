/*
 * Drives a MainWindow's file selector: the folder tree "Dir1", the folder list "List2", the drive
 * box "Drive1", the playlist "List1" and the status labels. init builds a fresh music folder for
 * each test. loadAtMusic loads a window whose settings name that folder as the last one and shows
 * it. A test then clicks, opens menus answered by chooseFromMenu and dialogs answered by
 * answerMessageBox, and checks rows, labels, files in the trash and the settings file. HOME and
 * XDG_DATA_HOME point into the fixture's folder, so trashed files land under its data/Trash.
 */
#include "core/fs/PathCodec.h"
#include "platform/FreedesktopTrash.h"
#include "support/DialogDriving.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "support/SettingsFileBuilder.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/FolderTree.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// hidePaths goes into Settings::HidePaths. With 1, doubleClickAddsTheSong expects the untagged row
// as "b"; with 0, the playlist rows show the full path music_/b.mp3.
QByteArray settingsText(const QString& lastFolder, double hidePaths = 0) {
    return SettingsFileBuilder().set(&Settings::HidePaths, hidePaths).lastPath(lastFolder).text();
}

// Triggers the menu item `name` of the menu that is up, noting the menu's
// name and captions.
QTimer* chooseFromMenu(const QString& name, QStringList* seen) {
    // Must be called before the press that opens the menu. The returned timer is the caller's to
    // delete when no menu is expected, as leftButtonOnTheFolderListOpensNoMenu does.
    return whenModal([name, seen](QWidget* up) {
        auto* menu = qobject_cast<QMenu*>(up);
        // Whatever else comes up is closed, and "no menu" in `seen` makes the caller's comparison
        // of `seen` fail.
        if (!menu) {
            seen->append(u"no menu"_s);
            up->close();
            return;
        }
        // `seen` gets the menu's object name first, then its captions in order, e.g. GetAll, Get
        // This Directory, Recurse Directory, Recurse My Computer.
        seen->append(menu->objectName());
        for (QAction* item : menu->actions())
            seen->append(item->text());
        // The item is looked up by object name, not caption. When none matches, nothing is
        // triggered, but the menu is still hidden.
        if (auto* item = menu->findChild<QAction*>(name))
            item->trigger();
        menu->hide();
    });
}

// Reads the display text of column 0 of each row, as the list shows it.
QStringList rowsOf(QListView* list) {
    QStringList rows;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        rows.append(list->model()->index(i, 0).data().toString());
    return rows;
}

// Gives viewport coordinates, so the tests send their clicks to list->viewport(), not to the list.
QPoint rowCentre(QListView* list, int row) {
    return list->visualRect(list->model()->index(row, 0)).center();
}

} // namespace

class MainWindowSelectorTest : public QObject {
    Q_OBJECT

private:
    MainWindowFixture fixture_;
    QString music_;

    std::unique_ptr<MainWindow> loadWith(const QByteArray& settings) {
        auto window = fixture_.loadWith(settings);
        parkPointer();
        return window;
    }

    // The folder list of a window loaded at the music folder.
    std::unique_ptr<MainWindow> loadAtMusic(double hidePaths = 0) {
        // qFatal rather than QVERIFY: QVERIFY returns from the function, which a function
        // returning a window cannot do.
        auto window = loadWith(settingsText(music_, hidePaths));
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("window not shown");
        return window;
    }

private Q_SLOTS:
    void initTestCase() {
        // FreedesktopTrash follows XDG_DATA_HOME, so the trash tests find files under
        // fixture_.path("data/Trash").
        qputenv("HOME", QFile::encodeName(fixture_.dir.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(fixture_.path(u"data"_s)));
    }

    void cleanupTestCase() { removeFolderTree(fixture_.dir.path()); }

    void init() {
        // Messages are cleared so each test's check of fixture_.messages sees only its own.
        fixture_.messages.clear();
        // A fresh music folder for every test: a.mp3 (tagged), b.mp3,
        // mix.m3u and sub/c.mp3.
        music_ = fixture_.path(u"music-%1"_s.arg(QLatin1String(QTest::currentTestFunction())));
        QDir(music_).removeRecursively();
        QVERIFY(QDir().mkpath(music_ + u"/sub"_s));
        // By the times the tests expect, a.mp3 and b.mp3 play 00:05 each, and sub/c.mp3, twice b's
        // size, plays 00:10.
        writeFile(music_ + u"/a.mp3"_s,
                  songBytes(80000 - 128, 144, 0xFB,
                            TagFields{"Alpha", "Ann", "First", "2001", "note", 17, ' '}));
        writeFile(music_ + u"/b.mp3"_s, songBytes(80000));
        // Absolute paths with CRLF line ends; importing it adds a.mp3 then b.mp3.
        writeFile(music_ + u"/mix.m3u"_s,
                  QFile::encodeName(music_ + u"/a.mp3\r\n"_s + music_ + u"/b.mp3\r\n"_s));
        writeFile(music_ + u"/sub/c.mp3"_s, songBytes(160000));
    }

    void startUpListsTheLastFolderAndShutDownKeepsIt() {
        auto window = loadAtMusic();
        auto* list = control<QListView>(window.get(), "List2");
        // The tagged song shows as its title by its artist, the untagged one as its file name
        // without ".mp3", and the playlist gets " - [Playlist]". The sub folder is not a row.
        QCOMPARE(rowsOf(list), (QStringList{u"\"Alpha\" by Ann"_s, u"b"_s, u"mix - [Playlist]"_s}));
        QCOMPARE(control<QListWidget>(window.get(), "File1")->count(), 3);
        // The playlist's rebuild comes after the listing at start-up.
        QCOMPARE(control<QLabel>(window.get(), "Label9")->text(), u"Ready..."_s);
        QCOMPARE(control<QComboBox>(window.get(), "Drive1")->currentText(), u"/"_s);
        window->close();
        // Closing writes the last folder back as encoded bytes, ending with CRLF.
        QVERIFY(readFile(fixture_.path(u"tumblemix2.ini"_s))
                    .contains("Last Path = " + QFile::encodeName(music_) + "\r\n"));
    }

    // The folder tree starts in the working folder; a last folder equal to
    // it is listed all the same.
    void startUpListsTheWorkingFolder() {
        // The working folder is set before the window is built, and the settings file is written
        // there. It is restored right after load so the remaining tests run from the fixture's
        // folder.
        QVERIFY(QDir::setCurrent(music_));
        writeFile(music_ + u"/tumblemix2.ini"_s, settingsText(music_));
        MainWindow window;
        fixture_.noteMessages(window);
        window.load([] {});
        QDir::setCurrent(fixture_.dir.path());
        QCOMPARE(rowsOf(control<QListView>(&window, "List2")).size(), 3);
    }

    void addSelectedSongs() {
        auto window = loadAtMusic();
        auto* list = control<QListView>(window.get(), "List2");
        // Selects b, then mix and a. The status counts 2 songs, leaving out the playlist row, and
        // adds 00:05 + 00:05 = 00:00:10.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          rowCentre(list, 2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          rowCentre(list, 0));
        QCOMPARE(control<QLabel>(window.get(), "Label9")->text(),
                 u" 2 songs selected. Total Time : 00:00:10"_s);
        // Only the two songs reach List1, in list order (a then b), and not the playlist row.
        QVERIFY(pressFlatButton(window.get(), "Label2", "Command14"));
        // The tagged row shows title, artist, album, year and genre 17 as [Rock]. The untagged row
        // shows its full path (hidePaths 0) and [Unknown].
        QCOMPARE(rowsOf(control<QListView>(window.get(), "List1")),
                 (QStringList{u" 1. Alpha -by- Ann -from- First [2001] [Rock] ( 00:05 )"_s,
                              u" 2. "_s + music_ + u"/b.mp3 [Unknown] ( 00:05 )"_s}));
        QCOMPARE(control<QLabel>(window.get(), "Label4")->text(),
                 u" 2 files total. Total Time : 00:00:10"_s);
    }

    void doubleClickAddsTheSong() {
        auto window = loadAtMusic(1);
        auto* list = control<QListView>(window.get(), "List2");
        // A double-click: press and release, then the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
        // Loaded with hidePaths 1, so the untagged row is just "b".
        QCOMPARE(rowsOf(control<QListView>(window.get(), "List1")),
                 QStringList{u" 1. b [Unknown] ( 00:05 )"_s});
        QCOMPARE(control<QLabel>(window.get(), "Label4")->text(),
                 u" 1 file total. Total Time : 00:00:05"_s);
    }

    void doubleClickImportsAPlaylist() {
        auto window = loadAtMusic();
        auto* list = control<QListView>(window.get(), "List2");
        // Row 2 is mix.m3u. Double-clicking it adds the songs it lists, a then b, giving the same
        // rows as adding both.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 2));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 2));
        QCOMPARE(rowsOf(control<QListView>(window.get(), "List1")),
                 (QStringList{u" 1. Alpha -by- Ann -from- First [2001] [Rock] ( 00:05 )"_s,
                              u" 2. "_s + music_ + u"/b.mp3 [Unknown] ( 00:05 )"_s}));
        QCOMPARE(control<QLabel>(window.get(), "Label4")->text(),
                 u" 2 files total. Total Time : 00:00:10"_s);
    }

    // A right press opens the files menu; the middle button's double-click
    // stands for every button but the left.
    void aMiddleButtonDoubleClickAddsNothing() {
        auto window = loadAtMusic();
        auto* list = control<QListView>(window.get(), "List2");
        // Rows 1 and 2 cover both a song and the playlist, neither of which may be added by this
        // button.
        for (const int row : {1, 2}) {
            QTest::mouseClick(list->viewport(), Qt::MiddleButton, {}, rowCentre(list, row));
            QTest::mouseDClick(list->viewport(), Qt::MiddleButton, {}, rowCentre(list, row));
        }
        QCOMPARE(rowsOf(control<QListView>(window.get(), "List1")), QStringList{});
        QVERIFY(fixture_.messages.isEmpty());
    }

    void invertSelection() {
        auto window = loadAtMusic();
        auto* list = control<QListView>(window.get(), "List2");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
        // Row 0 was selected, so inverting selects rows 1 and 2. The status counts 1 song (b,
        // 00:05), since the playlist row is no song.
        QVERIFY(pressFlatButton(window.get(), "Label3", "Command15"));
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 2);
        QVERIFY(!list->selectionModel()->isRowSelected(0));
        QCOMPARE(control<QLabel>(window.get(), "Label9")->text(),
                 u" 1 song selected. Total Time : 00:00:05"_s);
    }

    void specialPopsUpGetAllOnAnyButton_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("playlist");
        // The "<music>" placeholder is replaced in the test function, where music_ is known. Both
        // a right and a left press bring up the same menu.
        QTest::newRow("Get This Directory, right button")
            << int(Qt::RightButton) << u"GetDir"_s
            << QStringList{u" 1. Alpha -by- Ann -from- First [2001] [Rock] ( 00:05 )"_s,
                           u" 2. <music>/b.mp3 [Unknown] ( 00:05 )"_s};
        // Recursing also takes sub/c.mp3, after the top folder's songs.
        QTest::newRow("Recurse Directory, left button")
            << int(Qt::LeftButton) << u"RecurseDir"_s
            << QStringList{u" 1. Alpha -by- Ann -from- First [2001] [Rock] ( 00:05 )"_s,
                           u" 2. <music>/b.mp3 [Unknown] ( 00:05 )"_s,
                           u" 3. <music>/sub/c.mp3 [Unknown] ( 00:10 )"_s};
    }
    void specialPopsUpGetAllOnAnyButton() {
        QFETCH(int, button);
        QFETCH(QString, item);
        QFETCH(QStringList, playlist);
        auto window = loadAtMusic();
        auto* tree = control<FolderTree>(window.get(), "Dir1");
        QVERIFY(hoverOver(control(window.get(), "Label5")));
        QStringList seen;
        chooseFromMenu(item, &seen);
        // Only a press is sent; the menu that comes up from it is answered by the handler queued
        // just before.
        QTest::mousePress(control(window.get(), "Command19"), Qt::MouseButton(button));
        QCOMPARE(seen, (QStringList{u"GetAll"_s, u"Get This Directory"_s, u"Recurse Directory"_s,
                                    u"Recurse My Computer"_s}));
        for (QString& line : playlist)
            line.replace(u"<music>"_s, music_);
        QCOMPARE(rowsOf(control<QListView>(window.get(), "List1")), playlist);
        QCOMPARE(control<QLabel>(window.get(), "Label9")->text(), u"Ready..."_s);
        // Once gathering is done, the tree is back at the music folder with its three rows, not
        // left in sub.
        QVERIFY(!window->state().gatheringRecursively);
        QCOMPARE(tree->path(), music_);
        QCOMPARE(rowsOf(control<QListView>(window.get(), "List2")).size(), 3);
    }

    void filesMenuDeletesToTheTrash_data() {
        QTest::addColumn<bool>("agree");
        QTest::newRow("agreed") << true;
        QTest::newRow("declined") << false;
    }
    void filesMenuDeletesToTheTrash() {
        QFETCH(bool, agree);
        // The window keeps a pointer to the trash. Declaring the trash first makes it outlive the
        // window, since locals are destroyed in reverse order.
        FreedesktopTrash trash;
        auto window = loadAtMusic();
        window->setTrash(&trash);
        auto* list = control<QListView>(window.get(), "List2");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
        QStringList seen;
        QStringList asked;
        // Both handlers are queued before the press: first the menu, then the confirmation dialog
        // that "Delete" brings up.
        chooseFromMenu(u"Delete"_s, &seen);
        answerMessageBox(&asked, agree ? QMessageBox::Yes : QMessageBox::No,
                         WhatComesUp::DialogsOnly);
        // Row 0 is selected but the right press is on row 1, and the question names b.mp3: the
        // file under the press is the one deleted.
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, rowCentre(list, 1));
        QCOMPARE(seen, (QStringList{u"FilesMenu"_s, u"Play Now"_s, u"Delete"_s}));
        QCOMPARE(asked, QStringList{u"Confirm File Delete|Are you sure you want to send "
                                    u"\"b.mp3\" to the trash?"_s});
        QCOMPARE(QFile::exists(music_ + u"/b.mp3"_s), !agree);
        QCOMPARE(QFile::exists(fixture_.path(u"data/Trash/files/b.mp3"_s)), agree);
        // The trashed file and its info are removed so the next data row starts with no b.mp3 in
        // the trash.
        QFile::remove(fixture_.path(u"data/Trash/files/b.mp3"_s));
        QFile::remove(fixture_.path(u"data/Trash/info/b.mp3.trashinfo"_s));
        // Listed again either way, so the selection is gone.
        QCOMPARE(rowsOf(list).size(), agree ? 2 : 3);
        QVERIFY(list->selectionModel()->selectedRows().isEmpty());
        QVERIFY(fixture_.messages.isEmpty());
    }

    // A folder and a song named in Latin-1, as FAT drives and zip files
    // give them: the tree lists the folder, entering it lists the song with
    // its tag and time, "Delete" sends that very file to the trash, and the
    // settings file keeps the folder's bytes.
    void namesThatAreNotUtf8AreListedAndDeleted() {
        // The folder and song are made from raw bytes with mkdir and pathFromBytes, so their names
        // never pass through UTF-8.
        const QByteArray folderBytes = QFile::encodeName(music_) + "/d\xE9j\xE0";
        const QByteArray songPath = folderBytes + "/caf\xE9.mp3";
        QCOMPARE(::mkdir(folderBytes.constData(), 0700), 0);
        writeFile(pathFromBytes(songPath),
                  songBytes(80000 - 128, 144, 0xFB,
                            TagFields{"Caf\xE9", "Ann", "First", "2001", "note", 17, ' '}));
        const QString folder = pathFromBytes(folderBytes);

        FreedesktopTrash trash;
        auto window = loadAtMusic();
        window->setTrash(&trash);
        // The time of a.mp3, of the same size and tag, serves as the time the non-UTF-8 song must
        // show. Checking it is not " 00:00" keeps that comparison meaningful.
        const QString timeOfASong = window->state().folder.at(0).time;
        QVERIFY(timeOfASong != u" 00:00"_s);

        auto* tree = control<FolderTree>(window.get(), "Dir1");
        // The index in entryPaths is taken as the item's position in the tree's iteration order,
        // so the iterator is advanced that many times to reach it.
        const qsizetype row = tree->entryPaths().indexOf(folder);
        QVERIFY2(row > 0, qPrintable(tree->entryPaths().join(u'|')));
        QTreeWidgetItemIterator entry(tree);
        for (qsizetype i = 0; i < row; ++i)
            ++entry;
        const QPoint at = tree->visualItemRect(*entry).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(tree->path(), folder);

        auto* list = control<QListView>(window.get(), "List2");
        // The tag's title byte shows as "é" in the row.
        QCOMPARE(rowsOf(list), QStringList{u"\"Caf\u00e9\" by Ann"_s});
        QCOMPARE(window->state().folder.at(0).time, timeOfASong);

        QStringList seen;
        QStringList asked;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
        chooseFromMenu(u"Delete"_s, &seen);
        answerMessageBox(&asked, QMessageBox::Yes, WhatComesUp::DialogsOnly);
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, rowCentre(list, 0));
        QCOMPARE(seen, (QStringList{u"FilesMenu"_s, u"Play Now"_s, u"Delete"_s}));
        QCOMPARE(asked.size(), 1);
        QVERIFY(fixture_.messages.isEmpty());
        // The file is checked by its bytes, since its name has no UTF-8 form.
        QCOMPARE(::access(songPath.constData(), F_OK), -1);
        const QByteArray trashed = QFile::encodeName(fixture_.path(u"data/Trash"_s));
        QCOMPARE(::access((trashed + "/files/caf\xE9.mp3").constData(), F_OK), 0);
        // The trash info names the original path percent-encoded from its bytes, with "/" left as
        // is.
        QVERIFY(readFile(pathFromBytes(trashed + "/info/caf\xE9.mp3.trashinfo"))
                    .contains("\nPath=" + songPath.toPercentEncoding("/") + '\n'));
        QVERIFY(rowsOf(list).isEmpty());

        window->close();
        // The settings file keeps the folder's original bytes.
        QVERIFY(readFile(fixture_.path(u"tumblemix2.ini"_s))
                    .contains("Last Path = " + folderBytes + "\r\n"));
    }

    void leftButtonOnTheFolderListOpensNoMenu() {
        auto window = loadAtMusic();
        auto* list = control<QListView>(window.get(), "List2");
        QStringList seen;
        // The handler is kept so it can be deleted, since no menu is expected to come up and use
        // it.
        QTimer* poll = chooseFromMenu(u"Delete"_s, &seen);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
        // A short wait gives a menu the chance to come up before `seen` is checked.
        QTest::qWait(50);
        QVERIFY(seen.isEmpty());
        delete poll;
    }

    void driveThatIsNotAvailable() {
        auto window = loadAtMusic();
        auto* drives = control<QComboBox>(window.get(), "Drive1");
        drives->addItem(u"/no/such/drive"_s);
        drives->setCurrentIndex(drives->count() - 1);
        // activated is emitted by hand, since setCurrentIndex does not emit it.
        Q_EMIT drives->activated(drives->count() - 1);
        // Messages are noted as "title|text". The box keeps the bad entry and the list keeps its
        // three rows.
        QCOMPARE(fixture_.messages, QStringList{u"Oops!|Drive not available."_s});
        QCOMPARE(drives->currentText(), u"/no/such/drive"_s);
        QCOMPARE(rowsOf(control<QListView>(window.get(), "List2")).size(), 3);
    }

    void folderThatCannotBeReadSendsTheSelectorToTheRoot() {
        auto window = loadAtMusic();
        // The folder goes only after it is listed; the refresh then finds it unreadable.
        QVERIFY(QDir(music_).removeRecursively());
        QVERIFY(pressFlatButton(window.get(), "Label8", "Command20"));
        auto* tree = control<FolderTree>(window.get(), "Dir1");
        QCOMPARE(tree->path(), u"/"_s);
        QVERIFY(!rowsOf(control<QListView>(window.get(), "List2")).contains(u"b"_s));
    }

    void openingAFolderThatIsGoneSendsTheSelectorToTheRoot() {
        auto window = loadAtMusic();
        auto* tree = control<FolderTree>(window.get(), "Dir1");
        const qsizetype row = tree->entryPaths().indexOf(music_ + u"/sub"_s);
        // The sub folder's entry is found while it still exists and removed only after.
        QVERIFY(row > 0);
        QTreeWidgetItemIterator entry(tree);
        for (qsizetype i = 0; i < row; ++i)
            ++entry;
        QVERIFY(QDir(music_ + u"/sub"_s).removeRecursively());
        const QPoint at = tree->visualItemRect(*entry).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(tree->path(), u"/"_s);
        // The window's own record of the selector's folder follows the tree to "/".
        QCOMPARE(window->state().selector.folderPath, u"/"_s);
    }

    void refreshReadsTheFolderAgain() {
        auto window = loadAtMusic();
        // d.mp3 appears only after the refresh, making 4 rows: a, b, d and the playlist.
        writeFile(music_ + u"/d.mp3"_s, songBytes(80000));
        QVERIFY(pressFlatButton(window.get(), "Label8", "Command20"));
        QCOMPARE(rowsOf(control<QListView>(window.get(), "List2")).size(), 4);
    }
};

QTEST_MAIN(MainWindowSelectorTest)
#include "tst_mainwindowselector.moc"
