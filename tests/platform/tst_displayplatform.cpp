/*
 * Checks prefersX11, which takes the platform the user named, the session type, the Wayland
 * display and the X display. The rows expect true only when no platform was named, there is a sign
 * of Wayland (a "wayland" session type or a Wayland display name), and an X display is set as
 * well.
 */
#include "platform/DisplayPlatform.h"

#include <QTest>

using namespace tm2;

class TestDisplayPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void prefersX11_data() {
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<bool>("x11");
        QTest::newRow("Wayland session with XWayland")
            << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0")
            << true;
        QTest::newRow("Wayland display, session type unset")
            << QByteArray() << QByteArray() << QByteArray("wayland-1") << QByteArray(":1") << true;
        QTest::newRow("Wayland session type alone")
            << QByteArray() << QByteArray("wayland") << QByteArray() << QByteArray(":0") << true;
        // With no X display there is nothing to fall back to, even in a Wayland session.
        QTest::newRow("Wayland without X11") << QByteArray() << QByteArray("wayland")
                                             << QByteArray("wayland-0") << QByteArray() << false;
        QTest::newRow("X11 session")
            << QByteArray() << QByteArray("x11") << QByteArray() << QByteArray(":0") << false;
        // A platform the user named wins, even when every other value points to X11 through
        // XWayland.
        QTest::newRow("platform chosen by the user")
            << QByteArray("wayland") << QByteArray("wayland") << QByteArray("wayland-0")
            << QByteArray(":0") << false;
        QTest::newRow("no display at all")
            << QByteArray() << QByteArray("tty") << QByteArray() << QByteArray() << false;
    }
    void prefersX11() {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, display);
        QFETCH(bool, x11);
        QCOMPARE(tm2::prefersX11({qpaPlatform, sessionType, waylandDisplay, display}), x11);
    }
};

QTEST_GUILESS_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
