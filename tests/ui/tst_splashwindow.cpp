#include "ui/dialogs/SplashWindow.h"
#include "ui/look/Twips.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>

using namespace tm2;

class SplashWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standsCentredAndShown() {
        SplashWindow splash;
        splash.present();
        QVERIFY(splash.isVisible());
        QCOMPARE(splash.size(), twipsSize(5475, 2880));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(splash.pos(), QPoint((screen.width() - splash.width()) / 2,
                                      (screen.height() - splash.height()) / 2));
    }

    // On a real X server the window is exposed some round trips after it is
    // shown; the splash must still show its picture as soon as present()
    // returns, since start-up runs no events until the main window is up.
    void showsItsPictureAsSoonAsPresented() {
        SplashWindow splash;
        splash.present();
        // Read back what the window system holds, before any event runs.
        const QImage shown = splash.screen()
                                 ->grabWindow(splash.winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage painted = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), painted.size());
        // The picture lies on black, as an unpainted window may: compare
        // where the picture is lit.
        qsizetype lit = 0;
        qsizetype same = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                if (painted.pixel(x, y) == qRgb(0, 0, 0))
                    continue;
                ++lit;
                if (shown.pixel(x, y) == painted.pixel(x, y))
                    ++same;
            }
        }
        QVERIFY(lit > painted.width() * painted.height() / 20);
        QVERIFY2(same >= lit * 99 / 100,
                 qPrintable(QStringLiteral("%1 of %2 lit pixels shown").arg(same).arg(lit)));
    }

    void aClickHidesItButNotOnItsLabel() {
        SplashWindow splash;
        splash.present();
        auto* label = splash.findChild<QLabel*>(QStringLiteral("Label1"));
        QVERIFY(label);
        QTest::mouseClick(&splash, Qt::LeftButton, {}, label->geometry().center());
        QVERIFY(splash.isVisible());
        QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!splash.isVisible());
    }
};

QTEST_MAIN(SplashWindowTest)
#include "tst_splashwindow.moc"
