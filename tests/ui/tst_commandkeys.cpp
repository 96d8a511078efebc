// The main window's command keys: each clicks its command's button from
// anywhere in the window, whatever it brings up comes up, the button and
// its label name the key; Enter in the folder list adds every selected row.

#include "core/SongTables.h"
#include "support/DialogDriving.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "support/SettingsFileBuilder.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/SongListView.h"

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Shows the window, activates it and reports whether it became active. The key clicks below need
// focus inside the window, so callers QVERIFY the result rather than go on with an inactive
// window.
[[nodiscard]] bool showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Notes whatever a key brings up (a menu or a modal dialog) by its name, or
// its class when it has none, and sends it away.
struct CloseWhatComesUp {
    // Holds the object name of whatever came up, or its class name when the object name is empty.
    // It stays empty when nothing came up, which is what rows expecting nothing compare against.
    QString seen;
    bool cameUp = false;
    QTimer* poll = nullptr;

    // The callback handed to whenModal records each widget it is given and closes it, so a dialog
    // run modally by a key returns and the test goes on.
    CloseWhatComesUp() {
        poll = whenModal([this](QWidget* up) {
            cameUp = true;
            seen = up->objectName().isEmpty() ? QString::fromLatin1(up->metaObject()->className())
                                              : up->objectName();
            up->close();
        });
    }
    // The poll timer is deleted only when the callback never ran, so a key that brings up nothing
    // does not leave its timer running into later rows.
    ~CloseWhatComesUp() {
        if (!cameUp)
            delete poll;
    }
};

// Reads the playlist view's row count afresh on each call, so QTRY_COMPARE can poll it while
// additions and removals land.
int playlistRows(const MainWindow& window) {
    return control<SongListView>(&window, "List1")->model()->rowCount();
}

// Replaces the selection with the given rows of column 0 and leaves the current index as it was.
void selectRows(SongListView* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows)
        list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
}

} // namespace

// Runs each test on a main window of its own. fixture_ holds the temporary folder and the recorded
// messages, and songs_ the folder of test songs.
class CommandKeysTest : public QObject {
    Q_OBJECT
private:
    MainWindowFixture fixture_;
    QString songs_;

    // Builds a window from a settings file whose last folder is songs_ and whose playlist holds
    // a.mp3 and b.mp3. Each test therefore starts with 2 playlist rows.
    std::unique_ptr<MainWindow> loadMainWindow() {
        return fixture_.loadWith(SettingsFileBuilder()
                                     .lastPath(songs_)
                                     .songs({songs_ + u"/a.mp3"_s, songs_ + u"/b.mp3"_s})
                                     .text());
    }

private Q_SLOTS:
    void initTestCase() {
        songs_ = fixture_.path(u"songs"_s);
        QVERIFY(QDir().mkpath(songs_));
        // Writes three songs of 200000 bytes each. Only a and b go into the saved playlist, so
        // c.mp3 is in the folder list alone.
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            writeFile(songs_ + u'/' + QLatin1String(name), songBytes(200'000));
    }
    void init() {
        // Each row starts with no messages recorded by earlier rows.
        fixture_.messages.clear();
        parkPointer();
    }

    // Each row gives the key and its modifiers, the object name of the button the key must click,
    // and the key's text as it must end the tooltip. It also gives the name of what the click
    // brings up, which is empty when nothing should come up.
    void keyClicksItsButton_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("comesUp");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow(">>") << int(Qt::Key_Insert) << none << u"Command14"_s << u"Ins"_s
                            << QString();
        QTest::newRow("! folder") << int(Qt::Key_I) << ctrlShift << u"Command15"_s
                                  << u"Ctrl+Shift+I"_s << QString();
        QTest::newRow("Special") << int(Qt::Key_G) << ctrl << u"Command19"_s << u"Ctrl+G"_s
                                 << u"GetAll"_s;
        // Both Edit Tag rows expect Form2. The folder one comes from Ctrl+Shift+E and the playlist
        // one from Ctrl+E, and each opens on the current row the test sets in its list.
        QTest::newRow("Edit Tag folder")
            << int(Qt::Key_E) << ctrlShift << u"Command16"_s << u"Ctrl+Shift+E"_s << u"Form2"_s;
        QTest::newRow("Refresh") << int(Qt::Key_F5) << none << u"Command20"_s << u"F5"_s
                                 << QString();
        QTest::newRow("Setup") << int(Qt::Key_Comma) << ctrl << u"Command21"_s << u"Ctrl+,"_s
                               << u"Form4"_s;
        QTest::newRow("?") << int(Qt::Key_F1) << none << u"Command18"_s << u"F1"_s << u"Form6"_s;
        QTest::newRow("Title") << int(Qt::Key_1) << ctrl << u"Command1"_s << u"Ctrl+1"_s
                               << QString();
        QTest::newRow("Artist") << int(Qt::Key_2) << ctrl << u"Command2"_s << u"Ctrl+2"_s
                                << QString();
        QTest::newRow("Album") << int(Qt::Key_3) << ctrl << u"Command3"_s << u"Ctrl+3"_s
                               << QString();
        QTest::newRow("Year") << int(Qt::Key_4) << ctrl << u"Command4"_s << u"Ctrl+4"_s
                              << QString();
        QTest::newRow("Genre") << int(Qt::Key_5) << ctrl << u"Command5"_s << u"Ctrl+5"_s
                               << QString();
        QTest::newRow("Time") << int(Qt::Key_6) << ctrl << u"Command6"_s << u"Ctrl+6"_s
                              << QString();
        QTest::newRow("Reverse") << int(Qt::Key_R) << ctrl << u"Command26"_s << u"Ctrl+R"_s
                                 << QString();
        QTest::newRow("<<") << int(Qt::Key_Delete) << none << u"Command7"_s << u"Del"_s
                            << QString();
        QTest::newRow("! playlist")
            << int(Qt::Key_I) << ctrl << u"Command8"_s << u"Ctrl+I"_s << QString();
        QTest::newRow("Clear") << int(Qt::Key_Delete) << ctrlShift << u"Command9"_s
                               << u"Ctrl+Shift+Del"_s << QString();
        QTest::newRow("Options") << int(Qt::Key_D) << ctrl << u"Command12"_s << u"Ctrl+D"_s
                                 << u"Form3"_s;
        QTest::newRow("Save") << int(Qt::Key_S) << ctrl << u"Command25"_s << u"Ctrl+S"_s
                              << u"Form5"_s;
        QTest::newRow("Single") << int(Qt::Key_P) << ctrlShift << u"Command23"_s
                                << u"Ctrl+Shift+P"_s << QString();
        QTest::newRow("Play") << int(Qt::Key_P) << ctrl << u"Command24"_s << u"Ctrl+P"_s
                              << QString();
        QTest::newRow("Tumblemix")
            << int(Qt::Key_T) << ctrl << u"Command22"_s << u"Ctrl+T"_s << QString();
        QTest::newRow("Edit Tag playlist")
            << int(Qt::Key_E) << ctrl << u"Command17"_s << u"Ctrl+E"_s << u"Form2"_s;
        QTest::newRow("Up") << int(Qt::Key_Up) << alt << u"Command10"_s << u"Alt+Up"_s << QString();
        QTest::newRow("Down") << int(Qt::Key_Down) << alt << u"Command11"_s << u"Alt+Down"_s
                              << QString();
    }
    // Typed in the folder list, each key clicks its button once (the one
    // way the command runs) and brings up what the click brings up; the
    // button and its label show the key in their tooltips and say it to
    // screen readers.
    void keyClicksItsButton() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, button);
        QFETCH(QString, keyText);
        QFETCH(QString, comesUp);
        // A fresh window for each row keeps one row's command, such as Clear or Reverse, from
        // changing what the next row sees.
        const auto window = loadMainWindow();
        QVERIFY(showActive(window.get()));
        auto* folderList = control<SongListView>(window.get(), "List2");
        auto* playlist = control<SongListView>(window.get(), "List1");
        // The tag editor opens on each list's current row.
        playlist->setCurrentIndex(playlist->model()->index(0, 0));
        folderList->setCurrentIndex(folderList->model()->index(0, 0));
        folderList->setFocus(Qt::OtherFocusReason);
        // Waits until focus has really moved to the folder list, because the keys are typed there
        // and must reach the window's key handling from it.
        QTRY_COMPARE(QApplication::focusWidget(), folderList);

        auto* pushButton = control<QPushButton>(window.get(), qPrintable(button));
        QSignalSpy clicks(pushButton, &QPushButton::clicked);
        // Made before the key is typed, so that a dialog run by the key is caught and closed.
        CloseWhatComesUp closer;
        QTest::keyClick(folderList, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::qWait(50); // what the click queued runs
        QCOMPARE(clicks.count(), 1);
        // What comes up may appear only after the key click returns, so its name is waited for.
        // Rows expecting nothing need closer.seen still empty.
        if (!comesUp.isEmpty())
            QTRY_COMPARE(closer.seen, comesUp);
        else
            QCOMPARE(closer.seen, QString());

        const QString tail = u" ("_s + keyText + u')';
        QVERIFY2(pushButton->toolTip().endsWith(tail), qPrintable(pushButton->toolTip()));
        QCOMPARE(pushButton->accessibleDescription(), pushButton->toolTip());
        const QLabel* label = nullptr;
        // The label that names the key is the QLabel with the same parent and geometry as the
        // button. If several match, the last one found is the one checked.
        for (const QLabel* candidate : window->findChildren<QLabel*>()) {
            if (candidate->geometry() == pushButton->geometry() &&
                candidate->parent() == pushButton->parent())
                label = candidate;
        }
        QVERIFY(label);
        QCOMPARE(label->toolTip(), pushButton->toolTip());
        QCOMPARE(label->accessibleDescription(), pushButton->toolTip());
    }

    // The keys add and remove as their buttons do.
    void insertAddsAndDeleteRemovesTheSelectedSongs() {
        const auto window = loadMainWindow();
        QVERIFY(showActive(window.get()));
        // Worked counts: the 2 loaded rows plus folder rows 0 and 2 give 4, and removing playlist
        // rows 1, 2 and 3 of those 4 leaves 1.
        QCOMPARE(playlistRows(*window), 2);
        auto* folderList = control<SongListView>(window.get(), "List2");
        selectRows(folderList, {0, 2});
        folderList->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(folderList, Qt::Key_Insert);
        QTRY_COMPARE(playlistRows(*window), 4);

        auto* playlist = control<SongListView>(window.get(), "List1");
        selectRows(playlist, {1, 2, 3});
        QTest::keyClick(playlist, Qt::Key_Delete);
        QTRY_COMPARE(playlistRows(*window), 1);
    }

    // Select All leaves no current row; Enter still adds every selected
    // row, and one selected current row is added as before.
    void enterInTheFolderListAddsEverySelectedRow() {
        const auto window = loadMainWindow();
        QVERIFY(showActive(window.get()));
        auto* folderList = control<SongListView>(window.get(), "List2");
        folderList->setFocus(Qt::OtherFocusReason);
        // Ctrl+A selects all 3 folder rows. Return must then add all 3, taking the playlist from 2
        // rows to 5.
        QTest::keyClick(folderList, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(folderList->selectionModel()->selectedIndexes().size(), 3);
        QTest::keyClick(folderList, Qt::Key_Return);
        QTRY_COMPARE(playlistRows(*window), 5);

        // Row 2 becomes the current row. Keypad Enter, sent with KeypadModifier as a keypad key
        // arrives, must add one row, making 6, and its path must be c.mp3.
        folderList->setCurrentIndex(folderList->model()->index(2, 0));
        QTest::keyClick(folderList, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(playlistRows(*window), 6);
        QCOMPARE(playlistPaths(window->state().playlist).last(), songs_ + u"/c.mp3"_s);
    }

    // The drive box keeps Alt+Down for its list: "Down" does not run.
    void theDriveBoxKeepsItsOwnKeys() {
        const auto window = loadMainWindow();
        QVERIFY(showActive(window.get()));
        // The drive box is given focus so that Alt+Down reaches it first.
        auto* drives = control(window.get(), "Drive1");
        drives->setFocus(Qt::OtherFocusReason);
        QSignalSpy downs(control<QPushButton>(window.get(), "Command11"), &QPushButton::clicked);
        CloseWhatComesUp closer;
        QTest::keyClick(drives, Qt::Key_Down, Qt::AltModifier);
        // QComboBoxPrivateContainer is the class of the combo box's popup, reported by class
        // because it has no object name. Seeing it together with zero clicks on Command11 shows
        // the box kept the key.
        QTRY_COMPARE(closer.seen, u"QComboBoxPrivateContainer"_s); // the drive box's list
        QCOMPARE(downs.count(), 0);
    }

    void ctrlQClosesTheWindow() {
        const auto window = loadMainWindow();
        QVERIFY(showActive(window.get()));
        QSignalSpy unloaded(window.get(), &MainWindow::unloaded);
        // Ctrl+Q is typed into the playlist rather than the window itself, so the key must work
        // from a child. The window must then emit unloaded once and end up hidden.
        QTest::keyClick(control(window.get(), "List1"), Qt::Key_Q, Qt::ControlModifier);
        QTRY_COMPARE(unloaded.count(), 1);
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(CommandKeysTest)
#include "tst_commandkeys.moc"
