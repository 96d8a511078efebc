// The main window with its real desktop services (the X11 window control,
// the process launcher, two system tray icons) and the built player, on an
// X server with a window manager: once with trayer as the tray host, once
// without any tray. The player writes its sound into a WAV file.

#include "core/fs/PathCodec.h"
#include "platform/ProcessLauncher.h"
#include "platform/X11PlayerWindows.h"
#include "support/DialogDriving.h"
#include "support/Fixtures.h"
#include "support/Mp3Fixture.h"
#include "support/SettingsFileBuilder.h"
#include "ui/look/TrayPictures.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/SongListView.h"
#include "ui/widgets/SystemTrayIcon.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <optional>
#include <unistd.h>

// Last: it brings Xlib, whose macros (Bool, Status, None) Qt's headers must not see.
#include "support/XServer.h"

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Generous: two cores shared with other builds, and sanitised programs.
constexpr int slow = 60000;
// How long the one-second tick may take to notice a change: two ticks and
// some room for a loaded machine.
constexpr int twoTicks = 3000;

constexpr qint64 songSamples = toneRate; // one second each

// Whether process `pid` still runs (a zombie has ended).
bool running(pid_t pid) {
    QFile status(u"/proc/%1/stat"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = status.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName < 0 || line.mid(afterName + 2, 1) != "Z";
}

// A real click of `button` ("1" left, "3" right) on a window, after the
// pointer has moved across it as a user's would; false when xdotool could
// not do it.
bool clickWindow(Window window, const char* button) {
    const QString id = QString::number(window);
    return QProcess::execute(u"xdotool"_s, {u"mousemove"_s, u"--window"_s, id, u"2"_s, u"2"_s,
                                            u"mousemove"_s, u"--window"_s, id, u"6"_s, u"6"_s,
                                            u"click"_s, QString::fromLatin1(button)}) == 0;
}

// The main window with real desktop services, loaded from a settings file
// whose player is the built player, looking at a folder of two songs.
class Session {
public:
    Session() {
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkpath(dir.filePath(u"music"_s)));
        QVERIFY(QDir().mkpath(dir.filePath(u"player"_s)));
        QVERIFY(QDir().mkpath(dir.filePath(u"run"_s)));
        QVERIFY(QFile::setPermissions(dir.filePath(u"run"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        for (const QString& name : {u"one.mp3"_s, u"two.mp3"_s})
            QVERIFY2(makeToneMp3(dir.filePath(u"music/"_s + name), songSamples), "lame failed");
        // Named as the bundled player, so it is asked to start minimised.
        const QString player = dir.filePath(u"player/winplay3"_s);
        QVERIFY(QFile::link(QStringLiteral(WINPLAY3_EXECUTABLE), player));
        wavPath = dir.filePath(u"out.wav"_s);
        // The started player inherits these: its sound goes to a file, and
        // it answers to no other test's player.
        qputenv("WINPLAY3_OUTPUT", "wav:" + pathToBytes(wavPath));
        qputenv("XDG_RUNTIME_DIR", pathToBytes(dir.filePath(u"run"_s)));

        writeFile(
            dir.filePath(u"tumblemix2.ini"_s),
            SettingsFileBuilder().playerPath(player).lastPath(dir.filePath(u"music"_s)).text());
        QDir::setCurrent(dir.path());
        window.emplace();
        window->setPlayerSeams({&windows, &launcher, &mainIcon, &playerIcon});
        window->setMessageSink([this](const QString& text, const QString& title) {
            messages.append(title + u'|' + text);
        });
        parkPointer();
        window->load([] {});
        loaded = QTest::qWaitForWindowExposed(&*window, slow);
    }

    ~Session() {
        // The player ends with the test, whatever became of it.
        if (playerPid > 0 && running(playerPid)) {
            ::kill(playerPid, SIGTERM);
            if (!QTest::qWaitFor([this] { return !running(playerPid); }, 5000))
                ::kill(playerPid, SIGKILL);
        }
        window.reset();
        QDir::setCurrent(QDir::tempPath());
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Adds the folder's songs with ">>" and presses "Play"; true when both
    // buttons took their clicks and the playlist holds the songs.
    bool addSongsAndPlay() {
        auto* folderList = control<SongListView>(&*window, "List2");
        if (folderList->model()->rowCount() != 2)
            return false;
        folderList->setListSelection({{true, true}, 0});
        if (!pressFlatButton(&*window, "Label2", "Command14"))
            return false;
        if (control<SongListView>(&*window, "List1")->model()->rowCount() != 2)
            return false;
        return pressFlatButton(&*window, "Label24", "Command24");
    }

    // Waits for the started player's window and notes its process. The
    // window may not be mapped yet.
    std::optional<Window> waitForPlayer() {
        std::optional<Window> found;
        if (!QTest::qWaitFor([&] { return (found = x.titled("WinPlay3")).has_value(); }, slow))
            return std::nullopt;
        playerPid = pid_t(x.items(*found, "_NET_WM_PID").value(0));
        return found;
    }

    PlayerWindowState playerState() { return window->state().playerWindow; }

    QTemporaryDir dir;
    QString wavPath;
    XView x;
    X11PlayerWindows windows;
    ProcessLauncher launcher;
    SystemTrayIcon mainIcon{mainTrayPicture()};
    SystemTrayIcon playerIcon{playerTrayPicture()};
    std::optional<MainWindow> window;
    QStringList messages;
    bool loaded = false;
    pid_t playerPid = 0;
};

} // namespace

class PlayerIntegrationTest : public QObject {
    Q_OBJECT
private:
    QProcess trayer_;

    bool startTrayer() {
        trayer_.start(u"trayer"_s, {u"--edge"_s, u"top"_s, u"--widthtype"_s, u"request"_s});
        return trayer_.waitForStarted(slow) &&
               QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, slow);
    }
    void stopTrayer() {
        if (trayer_.state() == QProcess::NotRunning)
            return;
        trayer_.terminate();
        if (!trayer_.waitForFinished(5000))
            trayer_.kill();
        trayer_.waitForFinished(5000);
    }

private Q_SLOTS:
    void initTestCase() {
        if (QGuiApplication::platformName() != "xcb"_L1)
            QSKIP("needs an X server with a window manager");
        QVERIFY(XView().connected());
        XSetErrorHandler(quietXErrors);
    }
    void cleanup() { stopTrayer(); }

    // Without a tray the player is never hidden (nothing could bring it
    // back), and the minimised main window stays in the taskbar.
    void withoutTrayNothingIsHidden() {
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        Session s;
        QVERIFY(s.loaded);
        QVERIFY2(s.addSongsAndPlay(), "a click on \">>\" or \"Play\" did not happen");
        const std::optional<Window> player = s.waitForPlayer();
        QVERIFY2(player, "the player's window did not show");
        QVERIFY(s.playerPid > 0);
        QTRY_VERIFY_WITH_TIMEOUT(s.x.inTaskbar(*player) && s.x.wmState(*player) == IconicState,
                                 slow);

        // Several ticks see the minimised player and leave it where it is.
        auto* timer = control<QTimer>(&*s.window, "Timer1");
        QList<unsigned long> seenAtTicks;
        const QMetaObject::Connection sampling = connect(timer, &QTimer::timeout, [&] {
            seenAtTicks.append(s.x.inTaskbar(*player) ? s.x.wmState(*player) : 0);
        });
        QTRY_VERIFY_WITH_TIMEOUT(seenAtTicks.size() >= 3, slow);
        disconnect(sampling);
        QCOMPARE(seenAtTicks, QList<unsigned long>(seenAtTicks.size(), IconicState));
        QCOMPARE(s.playerState(), PlayerWindowState::Minimised);
        QVERIFY(s.x.embeddedIcons().isEmpty());

        // Escape minimises the main window, which stays in the taskbar.
        QTest::keyClick(control(&*s.window, "List1"), Qt::Key_Escape);
        const auto mainWindow = Window(s.window->winId());
        QTRY_COMPARE_WITH_TIMEOUT(s.x.wmState(mainWindow), IconicState, slow);
        QTest::qWait(300);
        QVERIFY(s.window->isVisible());
        QVERIFY(s.window->isMinimized());
        QVERIFY(s.x.inTaskbar(mainWindow));
        QVERIFY(s.x.embeddedIcons().isEmpty());

        // The player still plays: its sound reached the file.
        QTRY_VERIFY_WITH_TIMEOUT(wavFrames(readFile(s.wavPath)) >= 0, slow);
        QVERIFY(running(s.playerPid));
        QCOMPARE(s.messages, QStringList{});
    }

    // Play, the tick hides the player behind its icon, a left click brings
    // it back, and the player menu's "Close" ends it.
    void trayHidesRestoresAndClosesThePlayer() {
        QVERIFY2(startTrayer(), "trayer does not provide a tray");
        Session s;
        QVERIFY(s.loaded);
        QVERIFY2(s.addSongsAndPlay(), "a click on \">>\" or \"Play\" did not happen");
        const std::optional<Window> player = s.waitForPlayer();
        QVERIFY2(player, "the player's window did not show");
        QVERIFY(s.playerPid > 0);

        // The player's icon in the tray, the player withdrawn behind it.
        QTRY_VERIFY_WITH_TIMEOUT(s.x.withdrawn(*player), slow);
        QTRY_COMPARE_WITH_TIMEOUT(s.x.embeddedIcons().size(), 1, slow);
        QCOMPARE(s.playerState(), PlayerWindowState::Minimised);
        // Hidden, it plays on.
        QTRY_VERIFY_WITH_TIMEOUT(wavFrames(readFile(s.wavPath)) >= 0, slow);
        const qint64 frames = wavFrames(readFile(s.wavPath));
        QVERIFY2(qAbs(frames - 2 * songSamples) <= 2 * frameSamples,
                 qPrintable(QString::number(frames)));

        // A left click on the icon restores the player; the icon goes at a tick.
        QVERIFY(clickWindow(s.x.embeddedIcons().first(), "1"));
        QTRY_VERIFY2_WITH_TIMEOUT(s.x.viewable(*player) && s.x.wmState(*player) == NormalState,
                                  "the left click on the icon did not restore the player", slow);
        QTRY_VERIFY_WITH_TIMEOUT(s.x.embeddedIcons().isEmpty(), twoTicks);
        QCOMPARE(s.playerState(), PlayerWindowState::Normal);

        // Minimised again, the player goes behind its icon again.
        s.x.minimise(*player);
        QTRY_VERIFY_WITH_TIMEOUT(s.x.withdrawn(*player), slow);
        QTRY_COMPARE_WITH_TIMEOUT(s.x.embeddedIcons().size(), 1, slow);

        // A right click pops up the player menu; its "Close" ends the player.
        QString menuSeen;
        // Gone once it has answered; deleted here when it never did.
        const QPointer<QTimer> answer = whenModal([&](QWidget* up) {
            menuSeen = up->objectName();
            if (auto* close = up->findChild<QAction*>(u"ClosePlayer"_s))
                close->trigger();
            else
                up->close();
        });
        QVERIFY(clickWindow(s.x.embeddedIcons().first(), "3"));
        QTRY_COMPARE_WITH_TIMEOUT(menuSeen, u"playmenu"_s, slow);
        delete answer;
        QTRY_VERIFY2_WITH_TIMEOUT(!running(s.playerPid), "the player did not end", slow);
        QTRY_VERIFY_WITH_TIMEOUT(s.x.embeddedIcons().isEmpty(), twoTicks);
        QTRY_COMPARE_WITH_TIMEOUT(s.playerState(), PlayerWindowState::NoWindow, twoTicks);
        QVERIFY(!s.x.exists(*player));
        QCOMPARE(s.messages, QStringList{});
    }

    // Escape hides the main window behind its own icon; a left click on
    // the icon brings it back.
    void trayHidesAndRestoresTheMainWindow() {
        QVERIFY2(startTrayer(), "trayer does not provide a tray");
        Session s;
        QVERIFY(s.loaded);
        QVERIFY(s.x.embeddedIcons().isEmpty());
        QTest::keyClick(control(&*s.window, "List1"), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!s.window->isVisible(), slow);
        QTRY_COMPARE_WITH_TIMEOUT(s.x.embeddedIcons().size(), 1, slow);
        const auto mainWindow = Window(s.window->winId());
        QTRY_VERIFY_WITH_TIMEOUT(s.x.withdrawn(mainWindow), slow);

        QVERIFY(clickWindow(s.x.embeddedIcons().first(), "1"));
        QTRY_VERIFY2_WITH_TIMEOUT(s.window->isVisible() && !s.window->isMinimized(),
                                  "the left click on the icon did not restore the window", slow);
        QTRY_VERIFY_WITH_TIMEOUT(s.x.viewable(mainWindow), slow);
        QTRY_VERIFY_WITH_TIMEOUT(s.x.embeddedIcons().isEmpty(), slow);
    }
};

QTEST_MAIN(PlayerIntegrationTest)
#include "tst_x11playerintegration.moc"
