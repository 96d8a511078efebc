// The system tray icon: its clicks as mouse message numbers, and, on an X
// server, the icon in a real tray host (trayer) and no tray without one.

#include "ui/look/TrayPictures.h"
#include "ui/widgets/SystemTrayIcon.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <memory>

// Last: Xlib defines macros (Bool, Status, None) that Qt's headers must not see.
#include <X11/Xlib.h>

using namespace tm2;

namespace {

// Milliseconds each qWaitFor below may take for the tray host and the X server to catch up. The
// wait ends as soon as its condition holds, so this bound only matters when the condition never
// holds.
constexpr int settle = 20000;

// The Xlib checks only make sense on Qt's xcb platform, where there is an X window tree to walk.
bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Ignores every X error, so a window destroyed between XQueryTree and a later query only makes
// that call fail. Without it, Xlib's default handler would end the test process.
int quietErrors(Display*, XErrorEvent*) {
    return 0;
}

// Windows of this process embedded in a tray and shown there: XEmbed
// clients whose parent is not the root.
class EmbeddedIcons {
public:
    // XOpenDisplay(nullptr) takes the display from the DISPLAY environment variable and gives this
    // object its own connection. The error handler is process-wide in Xlib, not tied to this
    // connection.
    EmbeddedIcons() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(quietErrors); }
    ~EmbeddedIcons() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    EmbeddedIcons(const EmbeddedIcons&) = delete;
    EmbeddedIcons& operator=(const EmbeddedIcons&) = delete;

    // XSync makes the server answer every earlier request on this connection before the walk
    // starts. The root is passed as its own parent, so the root itself is never counted.
    QList<Window> shown() const {
        QList<Window> found;
        XSync(display_, False);
        collect(XDefaultRootWindow(display_), XDefaultRootWindow(display_), found);
        return found;
    }

private:
    // Depth-first walk of the whole window tree. A window counts only when its parent is not the
    // root: a top-level window hangs from the root, while an embedded icon sits inside the tray's
    // window. A failed XQueryTree, for a window already gone, skips that subtree.
    void collect(Window window, Window parent, QList<Window>& found) const {
        Window root = 0;
        Window up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (parent != XDefaultRootWindow(display_) && isOurEmbeddedIcon(window))
            found.append(window);
        if (XQueryTree(display_, window, &root, &up, &children, &count) == 0)
            return;
        for (unsigned i = 0; i < count; ++i)
            collect(children[i], window, found);
        // Freed only after the loop, which still reads the list.
        if (children != nullptr)
            XFree(children);
    }

    // Matches a window that is viewable (mapped, with all its ancestors mapped) and carries an
    // _XEMBED_INFO property of any type. A missing property comes back as Success with type 0,
    // hence the type check. Only presence matters, so just 2 longs are asked for.
    bool isOurEmbeddedIcon(Window window) const {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
            attributes.map_state != IsViewable)
            return false;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool embedded =
            XGetWindowProperty(display_, window, XInternAtom(display_, "_XEMBED_INFO", False), 0, 2,
                               False, AnyPropertyType, &type, &format, &items, &after,
                               &data) == Success &&
            type != 0;
        if (data != nullptr)
            XFree(data);
        return embedded;
    }

    Display* display_;
};

} // namespace

class SystemTrayIconTest : public QObject {
    Q_OBJECT
private:
    // Kept as a member, so the tray host started in showsInATrayHost is stopped only in
    // cleanupTestCase. QTest runs the slots in declaration order, so noTrayWithoutHost runs before
    // trayer is up.
    QProcess trayer_;

    // Succeeds only when the process starts within 10 seconds and Qt then reports a system tray
    // within settle. A process that starts but never provides a tray still fails.
    bool startTrayer() {
        trayer_.start(QStringLiteral("trayer"),
                      {QStringLiteral("--edge"), QStringLiteral("top"),
                       QStringLiteral("--widthtype"), QStringLiteral("request")});
        return trayer_.waitForStarted(10000) &&
               QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, settle);
    }

private Q_SLOTS:
    void cleanupTestCase() {
        if (trayer_.state() != QProcess::NotRunning) {
            trayer_.terminate();
            trayer_.waitForFinished(5000);
        }
    }

    // Only left, right and double clicks become messages; middle and unknown activations send
    // nothing.
    void clicksBecomeMouseMessages_data() {
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<QList<int>>("messages");
        QTest::newRow("left click") << QSystemTrayIcon::Trigger << QList<int>{513};
        QTest::newRow("right click") << QSystemTrayIcon::Context << QList<int>{516};
        QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << QList<int>{515};
        QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << QList<int>{};
        QTest::newRow("unknown") << QSystemTrayIcon::Unknown << QList<int>{};
    }
    // With no tray present, a click is simulated by emitting the activated signal of the
    // QSystemTrayIcon that SystemTrayIcon holds as a child.
    void clicksBecomeMouseMessages() {
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(QList<int>, messages);
        SystemTrayIcon tray(mainTrayPicture());
        QList<int> received;
        tray.setMessageReceiver([&](int message) { received.append(message); });
        auto* icon = tray.findChild<QSystemTrayIcon*>();
        QVERIFY(icon != nullptr);
        // The right button pops up the receiver's menu, never one of Qt's.
        QVERIFY(icon->contextMenu() == nullptr);
        Q_EMIT icon->activated(reason);
        // The message comes from the event loop, after the click's handler.
        QVERIFY(received.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(received, messages);
    }

    void picturesAreDistinct() {
        const QImage main = mainTrayPicture().pixmap(32, 32).toImage();
        const QImage player = playerTrayPicture().pixmap(32, 32).toImage();
        QCOMPARE(main.size(), QSize(32, 32));
        QCOMPARE(player.size(), QSize(32, 32));
        QVERIFY(main != player);
        // Something is drawn at the small size trays use too.
        const QImage small = playerTrayPicture().pixmap(16, 16).toImage();
        // Pixel (8, 8) is the centre of the 16×16 picture, so it must not be fully transparent.
        QVERIFY(small.pixelColor(8, 8).alpha() > 0);
    }

    // Without a tray host nothing can be shown; the calls do no harm.
    void noTrayWithoutHost() {
        SystemTrayIcon tray(playerTrayPicture());
        QVERIFY(!tray.trayAvailable());
        tray.add(QString());
        tray.modify(QStringLiteral("Tumblemix 2"));
        tray.remove();
        tray.add(QStringLiteral("Tumblemix 2"));
        // The 200 ms wait gives any embedding time to appear before the X tree is checked.
        QTest::qWait(200);
        if (onX11())
            QVERIFY(EmbeddedIcons().shown().isEmpty());
    }

    void showsInATrayHost() {
        if (!onX11())
            QSKIP("needs an X server with a tray host");
        QVERIFY2(startTrayer(), "trayer does not provide a tray");
        const EmbeddedIcons icons;
        SystemTrayIcon tray(mainTrayPicture());
        QList<int> received;
        tray.setMessageReceiver([&](int message) { received.append(message); });
        QVERIFY(tray.trayAvailable());

        tray.add(QStringLiteral("Tumblemix 2"));
        QVERIFY2(QTest::qWaitFor([&] { return icons.shown().size() == 1; }, settle),
                 "the icon did not show in the tray");
        // modify and a repeated add must reuse the one icon. The 300 ms wait gives a duplicate
        // time to appear before the count is checked.
        tray.modify(QStringLiteral("Tumblemix 2 - playing"));
        tray.add(QStringLiteral("Tumblemix 2"));
        QTest::qWait(300);
        QCOMPARE(icons.shown().size(), 1);

        // A real click on the icon in the tray.
        const QString icon = QString::number(icons.shown().first());
        // The icon's window id goes to xdotool in decimal. Button 1 must give 513 and button 3
        // 516, the numbers the left and right click rows expect. received is cleared each round,
        // so the message must come from this click.
        for (const auto& [button, message] : {std::pair{"1", 513}, std::pair{"3", 516}}) {
            received.clear();
            // QProcess::execute blocks until xdotool exits. The pointer moves to (4, 4) inside the
            // icon window before the click.
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QStringLiteral("--window"), icon,
                               QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("click"),
                               QString::fromLatin1(button)});
            QVERIFY2(QTest::qWaitFor([&] { return received.contains(message); }, settle),
                     qPrintable(QStringLiteral("no message %1").arg(message)));
        }

        tray.remove();
        QVERIFY2(QTest::qWaitFor([&] { return icons.shown().isEmpty(); }, settle),
                 "the icon stayed in the tray");
    }
};

QTEST_MAIN(SystemTrayIconTest)
#include "tst_systemtrayicon.moc"
