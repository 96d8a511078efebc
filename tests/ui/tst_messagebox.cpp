/*
 * Checks that the main window, used as a Host with no message sink set, reports messages and
 * yes/no questions as modal message boxes parented to itself, and that a message sink takes the
 * place of the box. Each test arms a modal handler before the call that opens the box, because
 * that call blocks until the box is answered. The handler records what the box showed into a
 * SeenBox and clicks a chosen standard button, so the call returns and the test compares the
 * record. One data-driven test measures where the box lands.
 */
#include "support/DialogDriving.h"

#include "ui/mainwindow/MainWindow.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// What a message box showed, and which of its buttons it was answered with.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButtons buttons;
    // Stays NoButton when the box has no preset default push button.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget* parent = nullptr;
};

// Must be called before the call that opens the box. A modal widget that is not a QMessageBox is
// closed without recording anything, so the SeenBox keeps its defaults and the comparisons that
// follow fail.
void answer(SeenBox* seen, QMessageBox::StandardButton button) {
    whenModal([seen, button](QWidget* up) {
        auto* box = qobject_cast<QMessageBox*>(up);
        if (!box) {
            up->close();
            return;
        }
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->format = box->textFormat();
        seen->buttons = box->standardButtons();
        if (QPushButton* preset = box->defaultButton())
            seen->defaultButton = box->standardButton(preset);
        seen->parent = box->parentWidget();
        box->button(button)->click();
    });
}

// A file name that would turn bold if the box read it as rich text.
const QString MarkedUpName = u"<b>loud</b> &amp; clear.mp3"_s;

} // namespace

// The main window is the host that every procedure reports through; with
// no sink set, its messages and questions are message boxes over it.
class MessageBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messagesAreExclamationsWithOneOkay() {
        MainWindow window;
        Host& host = window;
        SeenBox seen;
        answer(&seen, QMessageBox::Ok);
        // MarkedUpName holds tags and an entity, so the recorded text only equals the input if the
        // box keeps it as plain text, which is checked just below.
        host.showMessage(u"Cannot read "_s + MarkedUpName, u"Oops!"_s);
        QCOMPARE(seen.title, u"Oops!"_s);
        QCOMPARE(seen.text, u"Cannot read "_s + MarkedUpName);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.parent, &window);
    }

    // A box opens centred over the main window while it is shown, and
    // over the screen while it is not (start-up, or put away into the
    // tray): never at the hidden window's corner.
    void boxesOpenCentred_data() {
        QTest::addColumn<bool>("windowShown");
        QTest::newRow("over the shown window") << true;
        QTest::newRow("hidden window: over the screen") << false;
    }
    void boxesOpenCentred() {
        QFETCH(bool, windowShown);
        MainWindow window;
        if (windowShown) {
            window.move(300, 200);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        QRect boxPlace;
        whenModal([&boxPlace](QWidget* up) {
            if (QTest::qWaitForWindowExposed(up))
                QTest::qWait(100); // the window manager's own placing
            boxPlace = up->frameGeometry();
            up->close();
        });
        window.showMessage(u"You might want to pick a file first."_s, u"Um..."_s);
        QVERIFY(boxPlace.isValid());
        // A hidden window's frame says nothing about where the box goes, so the screen's available
        // area is the reference instead.
        const QRect over =
            windowShown ? window.frameGeometry() : window.screen()->availableGeometry();
        const QPoint offCentre = boxPlace.center() - over.center();
        // The tolerance is 30 pixels of Manhattan distance: a centre off by 12,10 (22) passes, and
        // one off by 20,15 (35) fails.
        QVERIFY2(offCentre.manhattanLength() <= 30,
                 qPrintable(u"box at %1,%2, centre off by %3,%4"_s.arg(boxPlace.x())
                                .arg(boxPlace.y())
                                .arg(offCentre.x())
                                .arg(offCentre.y())));
    }

    void messageSinkTakesThePlaceOfTheBox() {
        MainWindow window;
        QStringList sunk;
        window.setMessageSink([&sunk](const QString& text, const QString& title) {
            sunk.append(title + u'|' + text);
        });
        SeenBox seen;
        // With the sink set, no box should open, so this handler should never run and the title
        // stays empty.
        const QPointer<QTimer> poll = whenModal([&seen](QWidget* up) {
            seen.title = up->windowTitle();
            up->close();
        });
        window.showMessage(u"Drive not available."_s, u"Oops!"_s);
        // The wait gives the handler a chance to fire if a box did open. Deleting the timer
        // afterwards keeps it from acting later, and a null QPointer makes the delete do nothing.
        QTest::qWait(50);
        delete poll;
        QCOMPARE(sunk, QStringList{u"Oops!|Drive not available."_s});
        QVERIFY2(seen.title.isEmpty(), qPrintable(seen.title));
    }

    void questionsAnswerYesOrNo_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("agreed");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("No") << int(QMessageBox::No) << false;
    }
    void questionsAnswerYesOrNo() {
        QFETCH(int, button);
        QFETCH(bool, agreed);
        MainWindow window;
        Host& host = window;
        SeenBox seen;
        answer(&seen, QMessageBox::StandardButton(button));
        const QString text = u"Are you sure you want to send \""_s + MarkedUpName + u"\"?"_s;
        // askYesNo gives true only for the Yes button; each data row checks one answer.
        QCOMPARE(host.askYesNo(text, u"Confirm File Delete"_s), agreed);
        QCOMPARE(seen.title, u"Confirm File Delete"_s);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        // No is the preset default, so pressing Enter declines.
        QCOMPARE(seen.defaultButton, QMessageBox::No);
        QCOMPARE(seen.parent, &window);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "tst_messagebox.moc"
