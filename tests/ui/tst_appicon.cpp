#include "ui/look/AppIcon.h"
#include "ui/look/TrayPictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

using namespace tm2;

class TestAppIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The icon comes from the program's SVG: it is drawn at any size asked
    // for, which the drawn tray picture, made up to 64 pixels, is not.
    void drawnFromTheSvgAtAnySize() {
        QVERIFY(mainTrayPicture().pixmap(QSize(256, 256)).size().width() < 256);
        const QImage picture = applicationIcon().pixmap(QSize(256, 256)).toImage();
        QCOMPARE(picture.size(), QSize(256, 256));
        // A transparent corner outside the rounded tile, the dark tile, and
        // green in the tallest bar near its foot.
        QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
        const QColor tile = picture.pixelColor(20, 128);
        QVERIFY2(tile.alpha() == 255 && tile.lightness() < 40, qPrintable(tile.name()));
        const QColor bar = picture.pixelColor(190, 200);
        QVERIFY2(bar.green() > 2 * bar.red() && bar.green() > 2 * bar.blue(),
                 qPrintable(bar.name()));
    }
};

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
