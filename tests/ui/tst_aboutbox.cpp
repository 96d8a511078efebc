/*
 * Drives the About box as a user would and checks its fixed size, title and window flags, where
 * each control stands, the credits it lists and that they show whole, what the clipboard label
 * copies, how the two four-line frames change colour and show or hide as the pointer moves and a
 * button goes down and up, and that a click on "Cool!" closes it. Most tests build a Harness,
 * which shows the box with the pointer parked away and counts calls of the callback it hands the
 * box. The last test opens the box from the main window's "?" command and works inside it through
 * whenModal.
 */
#include "support/DialogDriving.h"

#include "ui/dialogs/AboutBox.h"
#include "ui/look/Twips.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/FrameLine.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>

#include <algorithm>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// The About box with a counting stand-in for the main window's SetTop.
struct Harness {
    // Raised by the box through its callback; coolClosesOnAClickOnly expects 1 after a closing
    // click, while the pointer-and-button tests expect 0.
    int setTops = 0;
    AboutBox dialog{[this] { ++setTops; }, nullptr};

    // Parks the pointer first, so no label starts hovered and lights its frame before the test
    // moves the pointer; false when the box is not exposed in time, which callers turn into a
    // failed QVERIFY.
    bool open() {
        parkPointer();
        dialog.show();
        return QTest::qWaitForWindowExposed(&dialog);
    }
};

// The frames of "Cool!" (Line1 .. Line4) and "Copy to Clipboard" (Line5 ..
// Line8): each line's colour, W for white and G for grey, then "+" when
// all four are shown, "-" when all are hidden, "?" otherwise.
QString frames(const QWidget* dialog) {
    QStringList both;
    for (int first : {1, 5}) {
        QString frame;
        int shown = 0;
        for (int n = first; n < first + 4; ++n) {
            const auto* line = control<FrameLine>(dialog, qPrintable(u"Line%1"_s.arg(n)));
            const QColor colour = line->colour();
            frame += colour == QColor(0xFF, 0xFF, 0xFF)   ? u'W'
                     : colour == QColor(0x80, 0x80, 0x80) ? u'G'
                                                          : u'x';
            shown += line->isHidden() ? 0 : 1;
        }
        // Example: four hidden lines at rest give "WWGG-", so a freshly shown box reads "WWGG-
        // WWGG-".
        frame += shown == 4 ? u'+' : shown == 0 ? u'-' : u'?';
        both.append(frame);
    }
    return both.join(u' ');
}

// Runs "over:<control>", "down:<label>" or "up:<label>" (right button, so
// that no click happens); false when the step could not be taken.
bool runStep(QWidget* dialog, const QString& step) {
    // A step such as "over:Label1" splits at the first colon into the action "over" and the
    // control name "Label1"; an unknown control name stops the run through control's qFatal.
    const QString what = step.section(u':', 0, 0);
    QWidget* target = control(dialog, qPrintable(step.section(u':', 1)));
    // Image1 stands at the dialog's origin, so (3000, 2500) in the placement rows' units is dialog
    // space too: right of Label2's end at 120 + 2175 = 2295, left of Label1's start at 3600, below
    // List1's bottom at 120 + 2205 = 2325.
    if (what == u"over"_s) {
        // The picture shows between the two labels, under the list.
        if (target->objectName() == u"Image1"_s)
            return hoverOver(target, twipsRect(3000, 2500, 0, 0).topLeft());
        return hoverOver(target);
    }
    // Any word other than over, down or up makes the step fail, and the test reports it with the
    // step's text.
    if (what == u"down"_s)
        QTest::mousePress(target, Qt::RightButton);
    else if (what == u"up"_s)
        QTest::mouseRelease(target, Qt::RightButton);
    else
        return false;
    return true;
}

// Scrolls the row into view first, since the rectangle of a row scrolled out lies outside the
// viewport and a click there would select nothing; the click then lands in the row's middle,
// through the list's own mouse handling.
void selectCredit(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

} // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The box is built but never shown; only its properties are read. Equal minimum and maximum
    // sizes hold it at its size, and of the title-bar boxes none is asked for beside the custom
    // hint.
    void boxFacts() {
        const AboutBox dialog({}, nullptr);
        QCOMPARE(dialog.windowTitle(), u"About Tumblemix 2"_s);
        QCOMPARE(dialog.size(), twipsSize(4860, 2715));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        const Qt::WindowFlags flags = dialog.windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        for (const Qt::WindowType absent :
             {Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
              Qt::WindowMaximizeButtonHint})
            QVERIFY(!flags.testFlag(absent));
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(control<QLabel>(&dialog, "Label2")->text(), u"Copy to Clipboard"_s);
        QCOMPARE(control<QLabel>(&dialog, "Label1")->text(), u"Cool!"_s);
        for (const char* name : {"Label1", "Label2"}) {
            const auto* label = control<QLabel>(&dialog, name);
            QCOMPARE(label->alignment(), Qt::AlignCenter);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
            // The labels paint no background of their own, so the picture behind them, which
            // covers the whole box from 0, 0, shows under their white text.
            QVERIFY(!label->autoFillBackground());
        }
        const auto* list = control<QListWidget>(&dialog, "List1");
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(list->palette().color(QPalette::Text), QColor(Qt::black));
        QVERIFY(!control<QLabel>(&dialog, "Image1")->pixmap().isNull());
    }

    void controlsStandAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        // Image1 is 4935 by 2775, larger than the box's 4860 by 2715, so it covers the whole box;
        // both labels sit on one row at y 2400, Copy on the left and Cool! on the right.
        QTest::newRow("Image1") << u"Image1"_s << QRect(0, 0, 4935, 2775);
        QTest::newRow("List1") << u"List1"_s << QRect(120, 120, 4575, 2205);
        QTest::newRow("Copy to Clipboard") << u"Label2"_s << QRect(120, 2400, 2175, 255);
        QTest::newRow("Cool!") << u"Label1"_s << QRect(3600, 2400, 1095, 255);
    }
    void controlsStandAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        const AboutBox dialog({}, nullptr);
        // Looked up by object name; a missing control fails here instead of crashing on the
        // geometry call.
        const QWidget* placed = dialog.findChild<QWidget*>(name);
        QVERIFY(placed);
        QCOMPARE(placed->geometry(),
                 twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    // Each line runs between its two end points, one pixel wide, and is
    // hidden at start in its colour at rest.
    void frameLinesAtRest_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QLine>("ends");
        QTest::addColumn<QColor>("colour");
        const QColor white(0xFF, 0xFF, 0xFF);
        const QColor grey(0x80, 0x80, 0x80);
        // Each frame lies inside its label: Label1 spans 3600 to 4695 across and 2400 to 2655
        // down, its frame 3600 to 4680 and 2400 to 2640; the two ends of a line may come in either
        // order.
        QTest::newRow("Line1") << u"Line1"_s << QLine(4680, 2400, 3600, 2400) << white;
        QTest::newRow("Line2") << u"Line2"_s << QLine(3600, 2640, 3600, 2400) << white;
        QTest::newRow("Line3") << u"Line3"_s << QLine(4680, 2640, 3600, 2640) << grey;
        QTest::newRow("Line4") << u"Line4"_s << QLine(4680, 2400, 4680, 2640) << grey;
        QTest::newRow("Line5") << u"Line5"_s << QLine(2280, 2400, 120, 2400) << white;
        QTest::newRow("Line6") << u"Line6"_s << QLine(120, 2640, 120, 2400) << white;
        QTest::newRow("Line7") << u"Line7"_s << QLine(2280, 2640, 120, 2640) << grey;
        QTest::newRow("Line8") << u"Line8"_s << QLine(2280, 2640, 2280, 2400) << grey;
    }
    void frameLinesAtRest() {
        QFETCH(QString, name);
        QFETCH(QLine, ends);
        QFETCH(QColor, colour);
        Harness h;
        QVERIFY(h.open());
        const auto* line = control<FrameLine>(&h.dialog, qPrintable(name));
        // Both end points are on the line.
        const QPoint topLeft(twipsToPixels(std::min(ends.x1(), ends.x2())),
                             twipsToPixels(std::min(ends.y1(), ends.y2())));
        const QPoint bottomRight(twipsToPixels(std::max(ends.x1(), ends.x2())),
                                 twipsToPixels(std::max(ends.y1(), ends.y2())));
        // min and max give the corners whichever way the ends are listed: Line1's (4680, 2400) and
        // (3600, 2400) give (3600, 2400) and (4680, 2400). A QRect built from two points includes
        // both, so a horizontal line is 1 pixel high.
        QCOMPARE(line->geometry(), QRect(topLeft, bottomRight));
        QVERIFY(line->width() == 1 || line->height() == 1);
        QCOMPARE(line->colour(), colour);
        // Hidden at start: a frame shows only once the pointer comes over its label, as the frame
        // tests check.
        QVERIFY(line->isHidden());
    }

    void creditsList() {
        const AboutBox dialog({}, nullptr);
        const auto* list = control<QListWidget>(&dialog, "List1");
        QStringList lines;
        for (int row = 0; row < list->count(); ++row)
            lines.append(list->item(row)->text());
        // Line numbers below are 1-based, as the credits are read, so line n is lines[n - 1].
        QCOMPARE(lines.size(), 39);
        const QList<std::pair<int, QString>> fixed = {
            {1, u"Orvanel Tumblemix 2.0 rev 0"_s},
            {4, u"My eMail:"_s},
            {7, u"My Homepage: "_s},
            {10, u"For latest news and updates of Tumblemix, "_s},
            {16, u"For more info on the Mpeg1-Layer3 format"_s},
            {17, u"including accessories, documents, and songs,"_s},
            {18, u"be sure to check out the following sites."_s},
            {20, u"IRC:"_s},
            {23, u"WWW:"_s},
            {33, QString()},
            {34, u"Your donations will help continue the development"_s},
            {35, u"of this and other programs.  You will also be directly"_s},
            {36, u"eMailed future revisions of this program. "_s},
        };
        for (const auto& [number, text] : fixed)
            QVERIFY2(lines[number - 1] == text, qPrintable(u"line %1"_s.arg(number)));
        for (int number : {3, 6, 9, 13, 15, 19, 22, 26, 29, 37})
            QVERIFY2(lines[number - 1] == u" "_s, qPrintable(u"line %1"_s.arg(number)));
        // The addresses under "My eMail:" and "My Homepage: " are indented.
        for (int number : {5, 8})
            QVERIFY(lines[number - 1].startsWith(u"     "_s) && lines[number - 1].size() > 5);
        QVERIFY(lines[1].contains(u"Tumblemix 2 developers"_s));
        // At start nothing is selected: no current item, or one not selected; the "nothing
        // selected" copy row relies on this.
        QVERIFY(!list->currentItem() || !list->currentItem()->isSelected());
    }

    // Every credits line can be read whole in the list: a line wider than
    // the list goes on below, within the list's width, and none is cut short
    // or runs past the list's edge.
    void creditsLinesShowWhole() {
        Harness h;
        QVERIFY(h.open());
        auto* list = control<QListWidget>(&h.dialog, "List1");
        const QWidget* viewport = list->viewport();
        // Taken as the margin Qt's item views leave on each side of item text, and subtracted
        // twice to get the width the text is laid out in.
        const int textMargin =
            list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        const QFontMetrics metrics(list->font());
        for (int row = 0; row < list->count(); ++row) {
            const QString text = list->item(row)->text();
            const QRect shown = list->visualItemRect(list->item(row));
            // A row's rectangle must start at or right of the viewport's left edge and end before
            // its right edge, so no line runs past the list.
            QVERIFY2(shown.left() >= 0 && shown.right() < viewport->width(), qPrintable(text));
            const int textWidth = shown.width() - 2 * textMargin;
            // The height allowed is far beyond the row's, so it never cuts the wrap short: with
            // 16-pixel rows it is 2600 pixels. needed then tells how tall the wrapped text really
            // is, to be held against the row's own height.
            const QRect needed = metrics.boundingRect(
                QRect(0, 0, textWidth, 100 * shown.height() + 1000), Qt::TextWordWrap, text);
            QVERIFY2(needed.width() <= textWidth, qPrintable(text));
            QVERIFY2(needed.height() <= shown.height(), qPrintable(text));
        }
    }

    // The selected line's text, or the empty text, replaces the clipboard.
    void copyToClipboard_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("copied");
        QTest::newRow("nothing selected") << -1 << QString();
        QTest::newRow("first line") << 0 << u"Orvanel Tumblemix 2.0 rev 0"_s;
        QTest::newRow("a blank line") << 2 << u" "_s;
        QTest::newRow("the empty line") << 32 << QString();
        QTest::newRow("last line") << 38 << u" "_s;
    }
    void copyToClipboard() {
        QFETCH(int, row);
        QFETCH(QString, copied);
        // Preset text the copy must replace: with nothing selected the clipboard ends up empty,
        // not left at this text.
        QGuiApplication::clipboard()->setText(u"was here before"_s);
        Harness h;
        QVERIFY(h.open());
        auto* list = control<QListWidget>(&h.dialog, "List1");
        // Row -1 leaves the list as it opened; rows 2 and 38 hold single spaces and row 32 the
        // empty line, so the copy must keep the text exactly, blanks included.
        if (row >= 0) {
            selectCredit(list, row);
            QCOMPARE(list->selectedItems().size(), 1);
            QCOMPARE(list->row(list->selectedItems().constFirst()), row);
        }
        auto* label = control(&h.dialog, "Label2");
        QVERIFY(hoverOver(label));
        // A left click, unlike the right-button steps elsewhere, is what copies.
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QVERIFY(h.dialog.isVisible());
        // The pointer stays over Copy after the click, so its frame shows at rest and Cool!'s
        // stays hidden; copying does not close the box.
        QCOMPARE(frames(&h.dialog), u"WWGG- WWGG+"_s);
    }

    void framesFollowThePointerAndTheButtons_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("at start") << QStringList{} << u"WWGG- WWGG-"_s;
        QTest::newRow("over Cool!") << QStringList{u"over:Label1"_s} << u"WWGG+ WWGG-"_s;
        QTest::newRow("over Copy") << QStringList{u"over:Label2"_s} << u"WWGG- WWGG+"_s;
        // Moving from one label to the other leaves both frames shown; only moving onto the list
        // or the picture hides them again, as the last rows show.
        QTest::newRow("over one, then the other")
            << QStringList{u"over:Label1"_s, u"over:Label2"_s} << u"WWGG+ WWGG+"_s;
        QTest::newRow("down on Cool!")
            << QStringList{u"over:Label1"_s, u"down:Label1"_s} << u"GGWW+ WWGG-"_s;
        QTest::newRow("up on Cool!")
            << QStringList{u"over:Label1"_s, u"down:Label1"_s, u"up:Label1"_s} << u"WWGG+ WWGG-"_s;
        QTest::newRow("down on Copy")
            << QStringList{u"over:Label2"_s, u"down:Label2"_s} << u"WWGG- GGWW+"_s;
        QTest::newRow("up on Copy")
            << QStringList{u"over:Label2"_s, u"down:Label2"_s, u"up:Label2"_s} << u"WWGG- WWGG+"_s;
        // A press with no move before it turns Cool!'s frame to its pressed colours while the
        // frame stays hidden, so colour and showing change apart.
        QTest::newRow("down before any move") << QStringList{u"down:Label1"_s} << u"GGWW- WWGG-"_s;
        QTest::newRow("from Cool! onto the list")
            << QStringList{u"over:Label1"_s, u"over:List1"_s} << u"WWGG- WWGG-"_s;
        QTest::newRow("from both onto the picture")
            << QStringList{u"over:Label1"_s, u"over:Label2"_s, u"over:Image1"_s}
            << u"WWGG- WWGG-"_s;
        // Even after a full press and release on Copy, leaving for the list hides its frame and
        // brings it back to rest colours.
        QTest::newRow("pressed, then onto the list")
            << QStringList{u"over:Label2"_s, u"down:Label2"_s, u"up:Label2"_s, u"over:List1"_s}
            << u"WWGG- WWGG-"_s;
    }
    void framesFollowThePointerAndTheButtons() {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        Harness h;
        // A button left down would hold the pointer for the next test.
        const auto releaseButton = qScopeGuard([&h] {
            if (QGuiApplication::mouseButtons() != Qt::NoButton)
                QTest::mouseRelease(&h.dialog, Qt::RightButton, {}, QPoint(1, 1));
        });
        QVERIFY(h.open());
        for (const QString& step : steps)
            QVERIFY2(runStep(&h.dialog, step), qPrintable(step));
        QCOMPARE(frames(&h.dialog), expected);
        QVERIFY(h.dialog.isVisible());
        // Right-button steps never close the box, so the callback is never called.
        QCOMPARE(h.setTops, 0);
    }

    void coolClosesOnAClickOnly() {
        Harness h;
        QVERIFY(h.open());
        QSignalSpy finished(&h.dialog, &QDialog::finished);
        auto* cool = control(&h.dialog, "Label1");
        QVERIFY(hoverOver(cool));
        // A press alone only turns Cool!'s frame to pressed colours; the box stays up until the
        // release.
        QTest::mousePress(cool, Qt::LeftButton);
        QCOMPARE(frames(&h.dialog), u"GGWW+ WWGG-"_s);
        QVERIFY(h.dialog.isVisible());
        QTest::mouseRelease(cool, Qt::LeftButton);
        QCOMPARE(frames(&h.dialog), u"WWGG+ WWGG-"_s);
        // The release over the label closes the box: finished fires once, with Accepted, and the
        // callback runs once.
        QVERIFY(!h.dialog.isVisible());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        QCOMPARE(h.setTops, 1);
    }

    // "?" leaves the topmost band, shows the box modally, and the box's
    // closing puts the main window back; every opening starts afresh.
    void questionMarkOpensTheBox() {
        MainWindow window;
        // Any message the window would show fails the test, with its title and text in the
        // failure.
        window.setMessageSink([](const QString& text, const QString& title) {
            QFAIL(qPrintable(title + u'|' + text));
        });
        // With AlwaysOnTop set, SetTop leaves the window with WindowStaysOnTopHint; the box must
        // take that hint away while it is open and the window must have it back afterwards.
        window.state().settings.AlwaysOnTop = 1;
        window.move(0, 0);
        window.SetTop();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Two openings: the first leaves row 0 selected, so the second finding nothing selected at
        // start shows that no state carries over between openings.
        for (int opening = 0; opening < 2; ++opening) {
            // Each value starts at the opposite of what the checks expect, so a callback that
            // never runs or stops early fails them.
            QString opened;
            QString title;
            bool topmostWhileOpen = true;
            bool modal = false;
            int selectedAtStart = -1;
            bool closedByCool = false;
            // The callback does all its work while the box is up and hands results out through the
            // captured locals, which the checks read after pressFlatButton returns.
            const QPointer<QTimer> poll = whenModal([&](QWidget* up) {
                opened = up->objectName();
                title = up->windowTitle();
                modal = up->isModal();
                topmostWhileOpen = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                // Out of the main window's way, so the pointer finds the box.
                const QRect screen = up->screen()->availableGeometry();
                // Puts the box's outer frame flush with the bottom-right corner of the screen's
                // available area.
                up->move(screen.right() - up->frameGeometry().width(),
                         screen.bottom() - up->frameGeometry().height());
                // If the box never shows it is closed unclicked, so closedByCool stays false and
                // the check below fails.
                if (!QTest::qWaitForWindowExposed(up)) {
                    up->close();
                    return;
                }
                auto* list = control<QListWidget>(up, "List1");
                selectedAtStart = int(list->selectedItems().size());
                selectCredit(list, 0);
                auto* cool = control(up, "Label1");
                if (hoverOver(cool)) {
                    QTest::mouseClick(cool, Qt::LeftButton);
                    closedByCool = !up->isVisible();
                }
                // Closes the box whatever went wrong, so it never stays open past the callback.
                if (up->isVisible())
                    up->close();
            });
            // Hovering Label10 brings up Command18, the "?" button, whose click opens the box.
            const bool pressed = pressFlatButton(&window, "Label10", "Command18");
            delete poll;
            QVERIFY(pressed);
            QCOMPARE(opened, u"Form6"_s);
            QCOMPARE(title, u"About Tumblemix 2"_s);
            QVERIFY(modal);
            QVERIFY(!topmostWhileOpen);
            QCOMPARE(selectedAtStart, 0);
            QVERIFY(closedByCool);
            // After the box closes, the window has its topmost hint back and is enabled again.
            QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(window.isEnabled());
            QVERIFY(!QApplication::activeModalWidget());
        }
        // No About box is left as a child of the window after both openings.
        QVERIFY(!window.findChild<AboutBox*>());
    }
};

QTEST_MAIN(AboutBoxTest)
#include "tst_aboutbox.moc"
