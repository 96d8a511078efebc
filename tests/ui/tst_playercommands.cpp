/*
 * Drives the main window's play buttons, menu actions and tray icons against a fake launcher, fake
 * player windows and fake tray icons, then checks what those fakes recorded. Session builds each
 * test's world: a fixture folder with two songs and a player path, and a private runtime folder
 * named through XDG_RUNTIME_DIR, where the hand-over list is written. It also passes the fakes to
 * the window before the settings file is loaded. Tests press buttons, trigger actions or send tray
 * messages, then compare the launcher's starts, the icons' add/remove calls and the player
 * window's placement. Popup menus run modally, so a whenModal handler armed before a right click
 * picks the entry from inside the menu.
 */
#include "core/fs/PathCodec.h"
#include "support/DialogDriving.h"
#include "support/FakeLauncher.h"
#include "support/FakePlayerWindows.h"
#include "support/FakeTrayIcon.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "support/ScopedEnvironment.h"
#include "support/SettingsFileBuilder.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/SongListView.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// The main icon records its add call as "add|" followed by this caption.
const QString Caption = u"Orvanel Tumblemix 2.00 - Beta 5"_s;

// The main window loaded from a settings file in a folder of its own, with
// two songs in its playlist and its folder, a player folder, and fake
// desktop services (or none).
class Session {
public:
    // With withSeams false, the window is given none of the fakes. In both cases, message capture
    // and the fakes are set up before the settings are loaded, so anything the load triggers
    // already reaches them.
    explicit Session(bool withSeams = true) {
        QDir().mkdir(fixture.path(u"player"_s));
        player = fixture.path(u"player/the player"_s);
        // The hand-over list goes into the runtime folder's own folder.
        QDir().mkdir(fixture.path(u"run"_s));
        // Owner-only access, the way a runtime folder is set up.
        QFile::setPermissions(fixture.path(u"run"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.set("XDG_RUNTIME_DIR", pathToBytes(fixture.path(u"run"_s)));
        // The path where the hand-over list should appear; tests expect the launcher to get it as
        // the player's one argument.
        listPath = fixture.path(u"run/tumblemix2/templist.m3u"_s);
        songA = writeSong(fixture.dir.path(), u"a.mp3"_s, songBytes(2000));
        songB = writeSong(fixture.dir.path(), u"b.mp3"_s, songBytes(2000));
        if (withSeams)
            window.setPlayerSeams({&windows, &launcher, &mainIcon, &playerIcon});
        fixture.noteMessages(window);
        parkPointer();
        fixture.load(window, SettingsFileBuilder()
                                 .playerPath(player)
                                 .lastPath(fixture.dir.path())
                                 .songs({songA, songB})
                                 .text());
    }

    // Both helpers look controls up by object name.
    QMenu* menu(const char* name) { return control<QMenu>(&window, name); }
    QAction* item(QMenu* menu, const char* name) {
        return menu->findChild<QAction*>(QString::fromLatin1(name));
    }

    MainWindowFixture fixture;
    ScopedEnvironment environment;
    QString player, listPath, songA, songB;
    FakePlayerWindows windows;
    FakeLauncher launcher;
    FakeTrayIcon mainIcon;
    FakeTrayIcon playerIcon;
    // Declared last, so it is constructed after and destroyed before the fakes, environment and
    // fixture it points at.
    MainWindow window;
};

} // namespace

class TestPlayerCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row names a flat button's label and button, and how many lines the hand-over list
    // should hold. Single plays only the selected row; the other two play both songs.
    void buttonsPlay_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("songs");
        QTest::newRow("Play") << u"Label24"_s << u"Command24"_s << 2;
        QTest::newRow("Tumblemix") << u"Label25"_s << u"Command22"_s << 2;
        QTest::newRow("Single") << u"Label23"_s << u"Command23"_s << 1;
    }
    void buttonsPlay() {
        QFETCH(QString, label);
        QFETCH(QString, button);
        QFETCH(int, songs);
        Session s;
        // Selects the second of the two rows and makes it current.
        control<SongListView>(&s.window, "List1")->setListSelection({{false, true}, 1});

        QVERIFY(pressFlatButton(&s.window, qPrintable(label), qPrintable(button)));

        QCOMPARE(s.fixture.messages, QStringList{});
        QCOMPARE(s.launcher.starts, (QList<QStringList>{{s.player, s.listPath}}));
        // Each song takes one CR LF ended line, so the count equals the number of songs handed
        // over.
        QCOMPARE(readFile(s.listPath).count("\r\n"), songs);
        QCOMPARE(s.playerIcon.calls, QStringList{u"add|"_s});
    }

    // With no row selected, Single reports the missing row and starts nothing.
    void buttonsReportMissingRows() {
        Session s;
        QVERIFY(pressFlatButton(&s.window, "Label23", "Command23"));
        QCOMPARE(s.fixture.messages, QStringList{u"Um...|You might want to pick a file first."_s});
        QVERIFY(s.launcher.starts.isEmpty());
    }

    // The shuffle leaves no row selected and the playlist status line shows
    // no selection either; "Single" then asks for a row.
    void tumblemixLeavesNoSelectionBehind() {
        Session s;
        // The mouse click below needs a mapped window to land on the row.
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        auto* list = control<SongListView>(&s.window, "List1");
        const auto* status = control<QLabel>(&s.window, "Label4");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(1, 0)).center());
        QCOMPARE(status->text(), u" 2 files total. Total Time : 00:00:00. 1 file selected. "
                                 u"Total Time : 00:00:00"_s);

        QVERIFY(pressFlatButton(&s.window, "Label25", "Command22"));
        QCOMPARE(s.launcher.starts.size(), 1);
        QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(status->text(), u" 2 files total. Total Time : 00:00:00"_s);

        // After the shuffle no row is selected, so Single asks for one and the start count stays
        // at one.
        QVERIFY(pressFlatButton(&s.window, "Label23", "Command23"));
        QCOMPARE(s.fixture.messages, QStringList{u"Um...|You might want to pick a file first."_s});
        QCOMPARE(s.launcher.starts.size(), 1);
    }

    // The folder list menu's "Play Now" names the current file itself.
    void playNowPlaysTheFolderRow() {
        Session s;
        auto* folderList = control<SongListView>(&s.window, "List2");
        QCOMPARE(folderList->model()->rowCount(), 2);
        // Row 0 of the folder list is made current; Play Now passes that song itself to the
        // player, not a list file.
        folderList->setListSelection({{true, false}, 0});
        control<QAction>(&s.window, "SinglePlay")->trigger();
        QCOMPARE(s.fixture.messages, QStringList{});
        QCOMPARE(s.launcher.starts, (QList<QStringList>{{s.player, s.songA}}));
    }

    void minimisingHidesIntoTheTray() {
        Session s;
        // Escape in the playlist minimises; with a tray available, the window hides and the main
        // icon goes up.
        QTest::keyClick(control(&s.window, "List1"), Qt::Key_Escape);
        QTRY_VERIFY(!s.window.isVisible());
        QCOMPARE(s.mainIcon.calls, QStringList{u"add|"_s + Caption});

        // A left click on the icon brings the window back.
        QVERIFY(s.mainIcon.send(TrayMessage::LeftButtonDown));
        // Restoring may happen in a queued call, so visibility is polled.
        QTRY_VERIFY(s.window.isVisible());
        QVERIFY(!s.window.isMinimized());
        QCOMPARE(s.mainIcon.calls, (QStringList{u"add|"_s + Caption, u"remove"_s}));
    }

    // AutoMinimize sends the window into the tray before the player starts;
    // playing from the tray menu leaves it there.
    void autoMinimizeHidesIntoTheTray() {
        Session s;
        s.window.state().settings.AutoMinimize = 1;
        bool hiddenAtLaunch = false;
        // Runs at the moment the launcher starts, so it records the window's visibility at launch.
        s.launcher.onStart = [&] { hiddenAtLaunch = !s.window.isVisible(); };
        QVERIFY(pressFlatButton(&s.window, "Label24", "Command24"));
        QVERIFY(hiddenAtLaunch);
        QCOMPARE(s.mainIcon.calls, QStringList{u"add|"_s + Caption});

        // Armed before the right click; the tray menu opens modally, and the handler triggers
        // "play" inside it.
        whenModal([&](QWidget*) { s.item(s.menu("traymenu"), "play")->trigger(); });
        QVERIFY(s.mainIcon.send(TrayMessage::RightButtonDown));
        QCOMPARE(s.launcher.starts.size(), 2);
        // onStart ran again for the second start and overwrote the flag, so this checks the
        // tray-menu launch as well.
        QVERIFY(hiddenAtLaunch);
        // Lets queued calls run before checking that the window stayed hidden and the icon was not
        // added again.
        QTest::qWait(50);
        QVERIFY(!s.window.isVisible());
        QCOMPARE(s.mainIcon.calls, QStringList{u"add|"_s + Caption});
    }

    void minimisingWithoutTrayKeepsTheWindow_data() {
        QTest::addColumn<bool>("withSeams");
        // The first row keeps the fakes but marks both icons unavailable; the second gives the
        // window no fakes at all, so the flags below land on unused fakes.
        QTest::newRow("no tray") << true;
        QTest::newRow("no desktop services") << false;
    }
    void minimisingWithoutTrayKeepsTheWindow() {
        QFETCH(bool, withSeams);
        Session s(withSeams);
        s.mainIcon.available = false;
        s.playerIcon.available = false;
        // Minimised before the window manager has mapped it, the window
        // would come back when it does.
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QTest::keyClick(control(&s.window, "List1"), Qt::Key_Escape);
        QTRY_VERIFY(s.window.isMinimized());
        // The window puts itself away in a call queued on minimising.
        QVERIFY(runQueuedCalls(&s.window));
        QVERIFY(s.window.isMinimized());
        QVERIFY(s.window.isVisible());
        // No icon was ever added.
        QVERIFY(s.mainIcon.calls.isEmpty());
    }

    void trayMenusHoldTheirEntries() {
        Session s;
        const auto entries = [&s](const char* menuName) {
            QStringList found;
            for (QAction* action : s.menu(menuName)->actions())
                found.append(action->objectName() + u'|' + action->text());
            return found;
        };
        QCOMPARE(s.menu("traymenu")->title(), u"you can't see me"_s);
        QCOMPARE(entries("traymenu"),
                 (QStringList{u"play|&Play"_s, u"Tumblemix|&Tumblemix"_s, u"About|&About"_s,
                              u"restore|&Restore"_s, u"close|&Close"_s}));
        QCOMPARE(s.menu("playmenu")->title(), u"PlayMenu"_s);
        QCOMPARE(entries("playmenu"),
                 (QStringList{u"RestorePlayer|Restore"_s, u"ClosePlayer|Close"_s}));
    }

    // The right button on the main icon pops up the tray menu; clicks on
    // the icon meanwhile are dropped; "&Close" ends the program.
    void trayMenuCloseEndsTheProgram() {
        Session s;
        // A minimised, hidden player window, to check that shut-down gives it back.
        s.windows.window =
            FakePlayerWindows::Window{u"WinPlay3"_s, WindowPlacement::Minimised, true};
        QSignalSpy unloaded(&s.window, &MainWindow::unloaded);
        QTest::keyClick(control(&s.window, "List1"), Qt::Key_Escape);
        QTRY_VERIFY(!s.window.isVisible());

        QString seen;
        whenModal([&](QWidget* up) {
            seen = up->objectName();
            // Sent while the menu is open; if it were acted on, the window would show and
            // "restored" would be appended.
            s.mainIcon.send(TrayMessage::LeftButtonDown); // dropped: no restore
            if (s.window.isVisible())
                seen += u" restored"_s;
            s.item(s.menu("traymenu"), "close")->trigger();
        });
        QVERIFY(s.mainIcon.send(TrayMessage::RightButtonDown));

        QCOMPARE(seen, u"traymenu"_s);
        QCOMPARE(unloaded.count(), 1);
        QCOMPARE(s.mainIcon.calls, (QStringList{u"add|"_s + Caption, u"remove"_s}));
        // Shut-down gave the hidden player back.
        QVERIFY(s.windows.window && !s.windows.window->hidden);
        QCOMPARE(s.windows.window->state, WindowPlacement::Normal);
    }

    void trayMenuPlaysAndRuns_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("&Play") << u"play"_s;
        QTest::newRow("&Tumblemix") << u"Tumblemix"_s;
        QTest::newRow("&About") << u"About"_s;
    }
    void trayMenuPlaysAndRuns() {
        QFETCH(QString, entry);
        Session s;
        // "&About" should work like clicking the "?" button named Command18, and no other entry
        // should.
        bool helpClicked = false;
        connect(control<QPushButton>(&s.window, "Command18"), &QPushButton::clicked,
                [&helpClicked] { helpClicked = true; });
        QTimer* closeDialog = nullptr;
        whenModal([&](QWidget*) {
            // Whatever "?" brings up is closed again.
            closeDialog = whenModal([](QWidget* up) { up->close(); });
            s.item(s.menu("traymenu"), qPrintable(entry))->trigger();
        });
        QVERIFY(s.mainIcon.send(TrayMessage::RightButtonDown));
        delete closeDialog;

        QCOMPARE(helpClicked, entry == u"About"_s);
        QCOMPARE(s.launcher.starts.size(), entry == u"About"_s ? 0 : 1);
        QCOMPARE(s.fixture.messages, QStringList{});
    }

    // "&About" while the window is behind its icon shows the window as it
    // was, minimised, beside the box, and the icon stays up. The icon
    // follows the window's state: brought back by the desktop, the window
    // takes its icon down.
    void aboutFromTheTrayShowsTheWindowMinimised_data() {
        QTest::addColumn<int>("alwaysOnTop");
        QTest::newRow("not on top") << 0;
        QTest::newRow("always on top") << 1;
    }
    void aboutFromTheTrayShowsTheWindowMinimised() {
        QFETCH(int, alwaysOnTop);
        Session s;
        s.window.state().settings.AlwaysOnTop = alwaysOnTop;
        // Applies AlwaysOnTop now, so the check below shows the flag survives the About round
        // trip.
        s.window.SetTop();
        QTest::keyClick(control(&s.window, "List1"), Qt::Key_Escape);
        QTRY_VERIFY(!s.window.isVisible());
        const auto windowState = [&s] {
            return QString::fromLatin1(s.window.isVisible() ? "shown" : "hidden") +
                   QString::fromLatin1(s.window.isMinimized() ? " minimised" : " normal");
        };

        QString whileOpen;
        QPointer<QTimer> closeAbout;
        whenModal([&](QWidget*) {
            // Catches the About box itself, named Form6, and records its exposure and the main
            // window's state while it is open.
            closeAbout = whenModal([&](QWidget* up) {
                const bool exposed = QTest::qWaitForWindowExposed(up);
                QTest::qWait(100); // what the window's state change queued has run
                whileOpen =
                    up->objectName() + (exposed ? u" exposed, "_s : u" unseen, "_s) + windowState();
                up->close();
            });
            s.item(s.menu("traymenu"), "About")->trigger();
        });
        QVERIFY(s.mainIcon.send(TrayMessage::RightButtonDown));
        delete closeAbout;
        QCOMPARE(whileOpen, u"Form6 exposed, shown minimised"_s);
        QTest::qWait(100);
        QCOMPARE(windowState(), u"shown minimised"_s);
        QCOMPARE(s.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), alwaysOnTop == 1);
        QCOMPARE(s.mainIcon.calls, QStringList{u"add|"_s + Caption});

        // Stands in for the desktop bringing the window back; the icon is removed in reaction to
        // that state change, so the calls are polled.
        s.window.showNormal();
        QTRY_COMPARE(s.mainIcon.calls, (QStringList{u"add|"_s + Caption, u"remove"_s}));
        QCOMPARE(windowState(), u"shown normal"_s);
    }

    void playerMenuClosesThePlayer() {
        Session s;
        s.windows.window =
            FakePlayerWindows::Window{u"WinPlay3"_s, WindowPlacement::Minimised, true};
        s.window.ShowPlayerIcon();
        // Only the player menu is answered with ClosePlayer; any other modal widget is closed.
        whenModal([&](QWidget* up) {
            if (up->objectName() == u"playmenu"_s)
                s.item(s.menu("playmenu"), "ClosePlayer")->trigger();
            else
                up->close();
        });
        QVERIFY(s.playerIcon.send(TrayMessage::RightButtonDown));
        // ClosePlayer removed the fake player window entirely.
        QVERIFY(!s.windows.window);
        QCOMPARE(s.playerIcon.calls, (QStringList{u"add|"_s, u"remove"_s}));
    }

    // The one-second timer follows the player: a minimised player goes
    // behind its icon, and its left click restores it.
    void timerFollowsThePlayer() {
        Session s;
        s.windows.window = FakePlayerWindows::Window{u"WinPlay3"_s, WindowPlacement::Minimised};
        // The timer ticks once a second, so three seconds allows a few ticks to notice the
        // minimised player.
        QTRY_VERIFY_WITH_TIMEOUT(s.windows.window->hidden, 3000);
        QCOMPARE(s.window.state().playerWindow, PlayerWindowState::Minimised);
        QCOMPARE(s.playerIcon.calls.value(0), u"add|"_s);

        QVERIFY(s.playerIcon.send(TrayMessage::LeftButtonDown));
        // The left click restores the player at once, while the icon's removal is waited for
        // below.
        QVERIFY(!s.windows.window->hidden);
        QCOMPARE(s.window.state().playerWindow, PlayerWindowState::Normal);
        QTRY_COMPARE_WITH_TIMEOUT(s.playerIcon.calls.last(), u"remove"_s, 3000);
    }
};

QTEST_MAIN(TestPlayerCommands)
#include "tst_playercommands.moc"
