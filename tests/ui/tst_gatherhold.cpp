/*
 * Checks GatherHold on a plain window. While a hold lives, letEventsRun delivers repaints but
 * drops a button click, typed text and a window shortcut. A close is refused and recorded, and the
 * next letEventsRun returns false. Once the hold's block ends, the same click and shortcut reach
 * their targets again.
 */
#include "ui/mainwindow/GatherHold.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tm2;

namespace {

// Counts paint events, so the test can tell that letEventsRun still let a repaint through.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class TestGatherHold : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void holdsInputBackAndKeepsPainting() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* button = new QPushButton(QStringLiteral("Go"), &window);
        auto* text = new QLineEdit(&window);
        auto* canvas = new PaintCounter(&window);
        canvas->setMinimumSize(50, 50);
        layout->addWidget(button);
        layout->addWidget(text);
        layout->addWidget(canvas);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicks(button, &QPushButton::clicked);
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), &window);
        QSignalSpy shortcuts(shortcut, &QShortcut::activated);

        {
            GatherHold hold(&window);
            QTest::mouseClick(button, Qt::LeftButton);
            text->setFocus();
            QTest::keyClicks(text, QStringLiteral("abc"));
            // A window's shortcut is input as well.
            QTest::keyClick(text, Qt::Key_P, Qt::ControlModifier);
            const int paintsBefore = canvas->paints;
            canvas->update();
            // The update queued just above is what letEventsRun must deliver; its true result
            // means no close has been asked for yet.
            QVERIFY(hold.letEventsRun());
            QVERIFY(canvas->paints > paintsBefore);
            QCOMPARE(clicks.count(), 0);
            QVERIFY(text->text().isEmpty());
            QCOMPARE(shortcuts.count(), 0);

            // A close is kept back and ends the gather.
            QVERIFY(!window.close());
            QVERIFY(window.isVisible());
            QVERIFY(hold.closeRequested());
            // After the refused close, letEventsRun reports false, which is what ends the gather.
            QVERIFY(!hold.letEventsRun());
        }

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QTest::keyClick(text, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(shortcuts.count(), 1);
        QVERIFY(window.close());
    }
};

QTEST_MAIN(TestGatherHold)
#include "tst_gatherhold.moc"
