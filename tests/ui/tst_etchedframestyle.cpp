#include "ui/look/Look.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTest>

using namespace tm2;

namespace {

// A grey window with frames as the main window has them (captioned, bare,
// one inside another) holding a combo box, whose outline takes its shade
// from the palette, a greyed check box and a list with a scroll bar; greyed
// and plain labels inside and outside the frames.
QImage drawnWindow(bool withStyleSheet) {
    QWidget window;
    window.resize(420, 240);
    giveGreyBackground(&window);
    if (withStyleSheet)
        giveDialogLook(&window);
    QGroupBox* files = makeGreyFrame(&window, QStringLiteral("Frame1"),
                                     QStringLiteral("File Selector"), 75, 75, 3000, 1800);
    QGroupBox* bare =
        makeGreyFrame(&window, QStringLiteral("Frame2"), QString(), 3150, 75, 3000, 1800);
    auto* inner = new QGroupBox(QStringLiteral("Options"), files);
    inner->setGeometry(10, 60, 150, 50);
    auto* drives = new QComboBox(files);
    drives->addItem(QStringLiteral("/"));
    drives->setGeometry(10, 20, 150, 22);
    auto* greyedInFrame = new QCheckBox(QStringLiteral("Song Title"), bare);
    greyedInFrame->setGeometry(10, 30, 150, 20);
    greyedInFrame->setEnabled(false);
    auto* greyedLabel = new QLabel(QStringLiteral("Greyed label"), bare);
    greyedLabel->setGeometry(10, 60, 150, 20);
    greyedLabel->setEnabled(false);
    auto* greyedOnWindow = new QLabel(QStringLiteral("Greyed on the window"), &window);
    greyedOnWindow->setGeometry(10, 150, 150, 20);
    greyedOnWindow->setEnabled(false);
    auto* plain = new QLabel(QStringLiteral("Plain label"), &window);
    plain->setGeometry(10, 180, 150, 20);
    // A list long enough for its scroll bar, as the song lists have.
    auto* list = new QListWidget(bare);
    for (int row = 0; row < 100; ++row)
        list->addItem(QStringLiteral("Song %1").arg(row));
    list->setGeometry(170, 20, 120, 90);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class EtchedFrameStyleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { applyAppLook(*qApp); }

    // The program's style draws a window without a style sheet pixel for
    // pixel as the dialogs' style sheet draws it: the frames' lines and
    // captions, the shades of what they hold, the greyed captions.
    void drawsWhatTheStyleSheetDraws() {
        const QImage sheet = drawnWindow(true);
        const QImage style = drawnWindow(false);
        QVERIFY(!sheet.isNull());
        QCOMPARE(style.size(), sheet.size());
        int differing = 0;
        QPoint first;
        for (int y = 0; y < sheet.height(); ++y) {
            for (int x = 0; x < sheet.width(); ++x) {
                if (style.pixel(x, y) != sheet.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
            }
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3")
                                                .arg(differing)
                                                .arg(first.x())
                                                .arg(first.y())));
        // The frames' lines are there to compare: dark above, white below.
        QCOMPARE(QColor(style.pixel(100, 5 + 6)), QColor(0x80, 0x80, 0x80));
        QCOMPARE(QColor(style.pixel(100, 5 + 119)), QColor(0xFF, 0xFF, 0xFF));
    }
};

QTEST_MAIN(EtchedFrameStyleTest)
#include "tst_etchedframestyle.moc"
