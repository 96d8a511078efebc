/*
 * Checks that present() shows the form at the size twipsSize gives for 5475 by 2880, centred on
 * the primary screen, and that a left click hides it unless the click lands on its Label1 child.
 */
#include "ui/forms/Form7.h"
#include "ui/look/Twips.h"

#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace tm2;

class Form7Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standsCentredAndShown() {
        Form7 splash;
        splash.present();
        QVERIFY(splash.isVisible());
        QCOMPARE(splash.size(), twipsSize(5475, 2880));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Centring takes integer halves of the free space: a 365-wide form on a 1920-wide screen
        // sits at x = (1920 - 365) / 2 = 777.
        QCOMPARE(splash.pos(), QPoint((screen.width() - splash.width()) / 2,
                                      (screen.height() - splash.height()) / 2));
    }

    void aClickHidesItButNotOnItsLabel() {
        Form7 splash;
        splash.present();
        auto* label = splash.findChild<QLabel*>(QStringLiteral("Label1"));
        QVERIFY(label);
        QTest::mouseClick(&splash, Qt::LeftButton, {}, label->geometry().center());
        QVERIFY(splash.isVisible());
        QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!splash.isVisible());
    }
};

QTEST_MAIN(Form7Test)
#include "tst_form7.moc"
