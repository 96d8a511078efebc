// The player's window as the X11 window control drives it, on an X server
// with a window manager and the built player. What each call did is checked
// through a connection of the test's own: map state, WM_STATE, the window
// manager's client list (its taskbar) and _NET_WM_STATE.

#include "platform/X11PlayerWindows.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>
#include <sys/stat.h>

// Last: it brings Xlib, whose macros (Bool, Status, None) Qt's headers must not see.
#include "support/XServer.h"

using namespace tm2;
using namespace tm2::test;

namespace {

int errorsSeen = 0;
int countErrors(Display*, XErrorEvent*) {
    ++errorsSeen;
    return 0;
}

constexpr int settle = 20000;

} // namespace

class X11PlayerWindowsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<XView> x_;
    QTemporaryDir runtime_;
    QProcess player_;
    X11PlayerWindows windows_;
    Window playerWindow_ = None;

    // Starts the built player, silent, on its own socket folder, and waits
    // until the window manager manages its window.
    void startPlayer(const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("WINPLAY3_OUTPUT"), QStringLiteral("null"));
        player_.setProcessEnvironment(env);
        player_.start(QStringLiteral(WINPLAY3_EXECUTABLE), arguments);
        QVERIFY(player_.waitForStarted(10000));
        QVERIFY2(
            QTest::qWaitFor([this] { return x_->windowOf(player_.processId()) != None; }, settle),
            "the player's window did not appear");
        playerWindow_ = x_->windowOf(player_.processId());
    }

    void stopPlayer() {
        if (player_.state() != QProcess::NotRunning) {
            player_.kill();
            player_.waitForFinished(10000);
        }
        playerWindow_ = None;
    }

    bool placementBecomes(WindowPlacement wanted) {
        return QTest::qWaitFor([&] { return windows_.placement(playerWindow_) == wanted; }, settle);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs on an X server of its own");
        x_ = std::make_unique<XView>();
        QVERIFY(x_->display() != nullptr);
        XSetErrorHandler(quietXErrors);
        QVERIFY(windows_.connected());
        QVERIFY(runtime_.isValid());
        ::chmod(QFile::encodeName(runtime_.path()).constData(), 0700);
    }

    void cleanup() { stopPlayer(); }

    void findsThePlayerByTitleOnly() {
        QCOMPARE(windows_.find(QStringLiteral("WinPlay3")), WindowHandle(0));

        // A window of this process with the player's title is never taken
        // for the player.
        QWindow own;
        own.setTitle(QStringLiteral("WinPlay3"));
        own.resize(100, 100);
        own.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own));
        QVERIFY(QTest::qWaitFor([&] { return x_->windowOf(QCoreApplication::applicationPid()); },
                                settle));
        QCOMPARE(windows_.find(QStringLiteral("WinPlay3")), WindowHandle(0));

        startPlayer({});
        QCOMPARE(windows_.find(QStringLiteral("WinPlay3")), WindowHandle(playerWindow_));
        QCOMPARE(windows_.find(QStringLiteral("winplay3")), WindowHandle(playerWindow_));
        QCOMPARE(windows_.find(QStringLiteral("WINPLAY3")), WindowHandle(playerWindow_));
        QCOMPARE(windows_.find(QStringLiteral("WinPlay")), WindowHandle(0));
        QCOMPARE(windows_.find(QStringLiteral("WinPlay3 ")), WindowHandle(0));

        stopPlayer();
        QVERIFY(QTest::qWaitFor([&] { return windows_.find(QStringLiteral("WinPlay3")) == 0; },
                                settle));
    }

    void placementFollowsTheWindow() {
        startPlayer({});
        QVERIFY(placementBecomes(WindowPlacement::Normal));

        x_->maximise(playerWindow_);
        QVERIFY(placementBecomes(WindowPlacement::Maximised));
        windows_.restore(playerWindow_);
        QVERIFY(placementBecomes(WindowPlacement::Normal));
        QVERIFY(!x_->maximised(playerWindow_));

        // The window manager sets _NET_WM_STATE and WM_STATE one after the
        // other; the placement may follow the first.
        x_->minimise(playerWindow_);
        QVERIFY(placementBecomes(WindowPlacement::Minimised));
        QVERIFY(QTest::qWaitFor([&] { return x_->wmState(playerWindow_) == 3; }, settle));
        windows_.restore(playerWindow_);
        QVERIFY(placementBecomes(WindowPlacement::Normal));
        QVERIFY(QTest::qWaitFor([&] { return x_->viewable(playerWindow_); }, settle));
        QVERIFY(QTest::qWaitFor([&] { return x_->wmState(playerWindow_) == 1; }, settle));

        const Window gone = playerWindow_;
        stopPlayer();
        QVERIFY(QTest::qWaitFor(
            [&] { return windows_.placement(gone) == WindowPlacement::NoWindow; }, settle));
        QCOMPARE(windows_.placement(0), WindowPlacement::NoWindow);
    }

    void hideShowRestore_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<WindowPlacement>("before");
        QTest::addColumn<unsigned long>("wmStateBefore");
        QTest::newRow("minimised")
            << QStringList{QStringLiteral("--minimized")} << WindowPlacement::Minimised << 3UL;
        QTest::newRow("normal") << QStringList{} << WindowPlacement::Normal << 1UL;
    }
    void hideShowRestore() {
        QFETCH(QStringList, arguments);
        QFETCH(WindowPlacement, before);
        QFETCH(unsigned long, wmStateBefore);
        startPlayer(arguments);
        QVERIFY(placementBecomes(before));
        QCOMPARE(x_->wmState(playerWindow_), wmStateBefore);

        // Showing a window on screen leaves it as it is; the timer does so
        // every second.
        windows_.show(playerWindow_);
        QTest::qWait(500);
        QCOMPARE(x_->wmState(playerWindow_), wmStateBefore);
        QCOMPARE(windows_.placement(playerWindow_), before);

        windows_.hide(playerWindow_);
        QVERIFY2(QTest::qWaitFor([&] { return !x_->inTaskbar(playerWindow_); }, settle),
                 "still in the taskbar");
        QVERIFY(x_->unmapped(playerWindow_));
        QCOMPARE(windows_.placement(playerWindow_), WindowPlacement::Minimised);
        QCOMPARE(windows_.find(QStringLiteral("WinPlay3")), WindowHandle(playerWindow_));
        windows_.hide(playerWindow_); // again: no change
        QTest::qWait(300);
        QVERIFY(!x_->inTaskbar(playerWindow_));

        // Back minimised, whatever it was before it was hidden.
        windows_.show(playerWindow_);
        QVERIFY2(QTest::qWaitFor([&] { return x_->inTaskbar(playerWindow_); }, settle),
                 "not back in the taskbar");
        QVERIFY(QTest::qWaitFor([&] { return x_->wmState(playerWindow_) == 3; }, settle));
        QCOMPARE(windows_.placement(playerWindow_), WindowPlacement::Minimised);

        windows_.restore(playerWindow_);
        QVERIFY(QTest::qWaitFor([&] { return x_->viewable(playerWindow_); }, settle));
        QVERIFY(placementBecomes(WindowPlacement::Normal));
        QCOMPARE(x_->wmState(playerWindow_), 1UL);

        // Restoring straight out of hiding brings it up as well.
        windows_.hide(playerWindow_);
        QVERIFY(QTest::qWaitFor([&] { return !x_->inTaskbar(playerWindow_); }, settle));
        windows_.restore(playerWindow_);
        QVERIFY(QTest::qWaitFor([&] { return x_->viewable(playerWindow_); }, settle));
        QVERIFY(placementBecomes(WindowPlacement::Normal));
    }

    // A window its program has made but not yet mapped is left to that
    // program, which may want it to start minimised: showing maps only a
    // window that was hidden here.
    void showLeavesAWindowNotYetMappedAlone() {
        Display* const display = x_->display();
        const Window made = XCreateSimpleWindow(display, x_->root(), 0, 0, 100, 100, 0, 0, 0);
        const Window later = XCreateSimpleWindow(display, x_->root(), 0, 0, 100, 100, 0, 0, 0);
        const auto destroy = qScopeGuard([&] {
            XDestroyWindow(display, made);
            XDestroyWindow(display, later);
            XSync(display, False);
        });
        XSync(display, False); // made before the window control looks
        QCOMPARE(windows_.placement(made), WindowPlacement::Normal);
        windows_.show(made);
        // The window manager takes map requests in order: once it has
        // managed a window mapped afterwards, it has seen any for `made`.
        XMapWindow(display, later);
        QVERIFY(QTest::qWaitFor([&] { return x_->inTaskbar(later); }, settle));
        QVERIFY(x_->unmapped(made));
        QVERIFY(!x_->inTaskbar(made));

        windows_.hide(made);
        windows_.show(made);
        QVERIFY2(QTest::qWaitFor([&] { return x_->inTaskbar(made); }, settle),
                 "a window hidden here did not come back");
        QCOMPARE(windows_.placement(made), WindowPlacement::Minimised);
    }

    void closeEndsThePlayer_data() {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("shown") << false;
        QTest::newRow("hidden") << true;
    }
    void closeEndsThePlayer() {
        QFETCH(bool, hidden);
        startPlayer({QStringLiteral("--minimized")});
        if (hidden) {
            windows_.hide(playerWindow_);
            QVERIFY(QTest::qWaitFor([&] { return !x_->inTaskbar(playerWindow_); }, settle));
        }
        windows_.close(playerWindow_);
        QVERIFY2(player_.waitForFinished(settle), "the player did not end");
        QCOMPARE(player_.exitStatus(), QProcess::NormalExit);
    }

    // The window goes between the look-up and the calls that use it.
    void vanishedWindowChangesNothing() {
        startPlayer({});
        const WindowHandle window = windows_.find(QStringLiteral("WinPlay3"));
        QVERIFY(window != 0);
        stopPlayer();
        QVERIFY(QTest::qWaitFor([&] { return x_->windowOf(player_.processId()) == None; }, settle));

        // The calls' errors are their own: none reaches the handler in
        // place (Xlib's default one would end the program), and that handler
        // is in place again afterwards.
        errorsSeen = 0;
        XSetErrorHandler(countErrors);
        QCOMPARE(windows_.placement(window), WindowPlacement::NoWindow);
        windows_.show(window);
        windows_.hide(window);
        windows_.restore(window);
        windows_.close(window);
        QCOMPARE(windows_.find(QStringLiteral("WinPlay3")), WindowHandle(0));
        QVERIFY(XSetErrorHandler(quietXErrors) == &countErrors);
        QCOMPARE(errorsSeen, 0);
    }

    void noDisplayFindsNothing() {
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        X11PlayerWindows without;
        qputenv("DISPLAY", display);
        QVERIFY(!without.connected());
        QCOMPARE(without.find(QStringLiteral("WinPlay3")), WindowHandle(0));
        QCOMPARE(without.placement(42), WindowPlacement::NoWindow);
        without.show(42);
        without.hide(42);
        without.restore(42);
        without.close(42);
    }
};

QTEST_MAIN(X11PlayerWindowsTest)
#include "tst_x11playerwindows.moc"
