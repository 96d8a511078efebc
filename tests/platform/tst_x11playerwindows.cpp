// The player's window as the X11 window control drives it, on an X server
// with a window manager and the built player. What each call did is checked
// through a connection of the test's own: map state, WM_STATE, the window
// manager's client list (its taskbar) and _NET_WM_STATE.

#include "platform/X11PlayerWindows.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>
#include <sys/stat.h>

// Last: Xlib defines macros (Bool, Status, None) that Qt's headers must not see.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace tm2;

namespace {

int quietErrors(Display*, XErrorEvent*) {
    return 0;
}

int errorsSeen = 0;
int countErrors(Display*, XErrorEvent*) {
    ++errorsSeen;
    return 0;
}

// The test's own view of the X server.
class Checker {
public:
    Checker() : display_(XOpenDisplay(nullptr)) {}
    ~Checker() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    Display* display() const { return display_; }
    Window root() const { return XDefaultRootWindow(display_); }
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    QList<unsigned long> items(Window window, const char* name) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        QList<unsigned long> list;
        XSync(display_, False);
        if (XGetWindowProperty(display_, window, atom(name), 0, 1024, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                list.append(values[i]);
        }
        if (data != nullptr)
            XFree(data);
        return list;
    }

    // The managed window of process `pid`, from the window manager's list.
    Window windowOf(qint64 pid) const {
        for (const unsigned long window : items(root(), "_NET_CLIENT_LIST")) {
            if (items(window, "_NET_WM_PID").value(0) == static_cast<unsigned long>(pid))
                return window;
        }
        return None;
    }
    bool inTaskbar(Window window) const {
        return items(root(), "_NET_CLIENT_LIST").contains(window);
    }
    // 1 normal, 3 iconic, 0 withdrawn.
    unsigned long wmState(Window window) const { return items(window, "WM_STATE").value(0); }
    bool viewable(Window window) const {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }
    bool unmapped(Window window) const {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_, window, &attributes) != 0 &&
               attributes.map_state == IsUnmapped;
    }
    bool maximised(Window window) const {
        const QList<unsigned long> states = items(window, "_NET_WM_STATE");
        return states.contains(atom("_NET_WM_STATE_MAXIMIZED_VERT")) &&
               states.contains(atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }

    // What a user's click on the maximise or minimise box asks for.
    void maximise(Window window) const {
        sendToWindowManager(window, atom("_NET_WM_STATE"),
                            {1, long(atom("_NET_WM_STATE_MAXIMIZED_VERT")),
                             long(atom("_NET_WM_STATE_MAXIMIZED_HORZ")), 2});
    }
    void minimise(Window window) const {
        sendToWindowManager(window, atom("WM_CHANGE_STATE"), {IconicState});
    }

private:
    void sendToWindowManager(Window window, Atom type, std::initializer_list<long> data) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        int i = 0;
        for (const long item : data)
            event.xclient.data.l[i++] = item;
        XSendEvent(display_, root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XFlush(display_);
    }

    Display* display_;
};

constexpr int settle = 20000;

} // namespace

class X11PlayerWindowsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Checker> x_;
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
        x_ = std::make_unique<Checker>();
        QVERIFY(x_->display() != nullptr);
        XSetErrorHandler(quietErrors);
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

        x_->minimise(playerWindow_);
        QVERIFY(placementBecomes(WindowPlacement::Minimised));
        QCOMPARE(x_->wmState(playerWindow_), 3UL);
        windows_.restore(playerWindow_);
        QVERIFY(placementBecomes(WindowPlacement::Normal));
        QVERIFY(QTest::qWaitFor([&] { return x_->viewable(playerWindow_); }, settle));
        QCOMPARE(x_->wmState(playerWindow_), 1UL);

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
        QVERIFY(XSetErrorHandler(quietErrors) == &countErrors);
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
