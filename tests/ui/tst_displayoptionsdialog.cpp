/*
 * Drives the display options dialog through user steps and checks what reaches the settings and
 * the rebuild callback, how the check boxes mirror Show1..Show5, which flat button or its label
 * shows under hover, and that the greyed Song Title caption stays readable. A Harness owns the
 * Settings and the dialog and counts calls to the two procedures the dialog is given. runStep
 * turns one word into a button press, a close, an Escape or a box click, so data rows can list
 * steps as space-separated words. Most tests open the dialog through Harness::open first;
 * boxesFollowVariables only calls setBoxesFromVariables on an unshown dialog.
 */
#include "support/DialogDriving.h"

#include "core/settings/Settings.h"
#include "ui/dialogs/DisplayOptionsDialog.h"
#include "ui/look/Look.h"
#include "ui/widgets/CheckValue.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>

using namespace tm2;
using namespace tm2::test;

namespace {

using Shows = std::array<double, 5>; // Show1 .. Show5

// Index 0 is Show1, which boxesFollowVariables marks as Artist, so the array lines up with
// check(2)..check(6) and compares as one value in QCOMPARE.
Shows showsOf(const Settings& s) {
    return {s.Show1, s.Show2, s.Show3, s.Show4, s.Show5};
}

// A dialog with counting stand-ins for the main window's procedures.
struct Harness {
    // Members are built in the order declared, so settings, the counters and the lists all exist
    // before dialog's constructor receives them.
    Settings settings;
    int rebuilds = 0;
    int setTops = 0;
    QList<Shows> showsAtRebuild;
    QList<DisplaySwitches> switchesAtRebuild;
    // The rebuild procedure records the Show values and dialog.switches() at the moment of each
    // call, so a test sees what a rebuild read, not what holds at the end; it reaches dialog only
    // when called, after construction.
    DisplayOptionsDialog dialog{settings,
                                [this] {
                                    ++rebuilds;
                                    showsAtRebuild.append(showsOf(settings));
                                    switchesAtRebuild.append(dialog.switches());
                                },
                                [this] { ++setTops; }, nullptr};

    // QVERIFY in a helper returns from the helper alone, so a failed expose marks the test failed
    // but the calling test goes on.
    void open() {
        parkPointer();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
};

// Runs one user step; gives false when the step could not be taken.
bool runStep(Harness& h, const QString& step) {
    DisplayOptionsDialog& d = h.dialog;
    // Each button word maps to a label and a button name: okay is Label1/Command1, apply is
    // Label2/Command3, cancel is Label3/Command2, the same pairs hoverRules checks.
    if (step == QLatin1String("okay"))
        return pressFlatButton(&d, "Label1", "Command1");
    if (step == QLatin1String("apply"))
        return pressFlatButton(&d, "Label2", "Command3");
    if (step == QLatin1String("cancel"))
        return pressFlatButton(&d, "Label3", "Command2");
    // close() gives whether the dialog actually closed, so a refused close fails the step.
    if (step == QLatin1String("closeBox"))
        return d.close();
    if (step == QLatin1String("escape")) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return true;
    }
    // A word's place in this list plus 2 is its check index, since check(1) is the fixed Song
    // Title: "year" at place 2 is check(4), the box greyedSongTitleIsReadable also treats as Year.
    static const QStringList boxes = {QStringLiteral("artist"), QStringLiteral("album"),
                                      QStringLiteral("year"), QStringLiteral("genre"),
                                      QStringLiteral("time")};
    if (const qsizetype i = boxes.indexOf(step); i >= 0) {
        clickBox(d.check(int(i) + 2));
        return true;
    }
    // An unknown word gives false, which outcomes reports through QVERIFY2 with the word itself.
    return false;
}

} // namespace

// Registers the array type so outcomes_data can use it as a column.
Q_DECLARE_METATYPE(Shows)

class TestDisplayOptionsDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outcomes_data();
    void outcomes();
    void rebuildSeesStoredSwitches();
    void songTitleStaysChecked();
    void greyedSongTitleIsReadable();
    void boxesFollowVariables();
    void hoverRules_data();
    void hoverRules();
};

void TestDisplayOptionsDialog::outcomes_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("rebuilds");
    QTest::addColumn<Shows>("shows");

    const Shows all{1, 1, 1, 1, 1};
    QTest::newRow("Okay alone rebuilds") << QStringLiteral("okay") << 1 << all;
    // Okay right after Apply adds no second rebuild, while a box click between them does, as the
    // next row shows.
    QTest::newRow("Apply, Okay rebuilds once") << QStringLiteral("apply okay") << 1 << all;
    QTest::newRow("Apply, click, Okay rebuilds twice")
        << QStringLiteral("apply year okay") << 2 << Shows{1, 1, 0, 1, 1};
    QTest::newRow("Apply, click back, Okay") << QStringLiteral("year apply year okay") << 2 << all;
    QTest::newRow("Year off, Okay") << QStringLiteral("year okay") << 1 << Shows{1, 1, 0, 1, 1};
    // Cancel after Apply keeps what Apply stored and adds no rebuild.
    QTest::newRow("Album off, Apply, Cancel keeps")
        << QStringLiteral("album apply cancel") << 1 << Shows{1, 0, 1, 1, 1};
    QTest::newRow("Artist off, Cancel") << QStringLiteral("artist cancel") << 0 << all;
    QTest::newRow("Genre and Time off, close box")
        << QStringLiteral("genre time closeBox") << 0 << all;
    QTest::newRow("Time off, Escape") << QStringLiteral("time escape") << 0 << all;
    // Apply pressed twice rebuilds twice even with no click between, unlike Apply followed by
    // Okay.
    QTest::newRow("Apply twice") << QStringLiteral("artist apply apply cancel") << 2
                                 << Shows{0, 1, 1, 1, 1};
}

// Whatever ends the steps, the dialog must finish once, hide, call the second procedure exactly
// once and leave ApplyHit at 0.
void TestDisplayOptionsDialog::outcomes() {
    QFETCH(QString, steps);
    QFETCH(int, rebuilds);
    QFETCH(Shows, shows);

    Harness h;
    h.open();
    QSignalSpy finished(&h.dialog, &QDialog::finished);
    for (const QString& step : steps.split(QLatin1Char(' ')))
        QVERIFY2(runStep(h, step), qPrintable(step));

    QCOMPARE(h.rebuilds, rebuilds);
    QCOMPARE(showsOf(h.settings), shows);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!h.dialog.isVisible());
    QCOMPARE(h.setTops, 1);
    QCOMPARE(h.dialog.ApplyHit, 0);

    // The main window sets the boxes back from the variables after each close.
    h.dialog.setBoxesFromVariables();
    // checkValue gives an int, so each stored double is cast: 1.0 becomes 1, 0.0 becomes 0.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(checkValue(h.dialog.check(i + 2)), int(shows[static_cast<size_t>(i)]));
}

// ApplyHit goes to 1 on Apply and back to 0 on the next box click, which is why the final Okay
// still rebuilds.
void TestDisplayOptionsDialog::rebuildSeesStoredSwitches() {
    Harness h;
    h.open();
    QVERIFY(runStep(h, QStringLiteral("year")));
    QCOMPARE(h.dialog.ApplyHit, 0);
    QVERIFY(runStep(h, QStringLiteral("apply")));
    QCOMPARE(h.dialog.ApplyHit, 1);
    QVERIFY(runStep(h, QStringLiteral("artist")));
    QCOMPARE(h.dialog.ApplyHit, 0);
    QVERIFY(runStep(h, QStringLiteral("okay")));

    // Two rebuilds, at Apply and at Okay; each saw its Show values already stored, the second with
    // Artist and Year both off.
    QCOMPARE(h.showsAtRebuild, (QList<Shows>{{1, 1, 0, 1, 1}, {0, 1, 0, 1, 1}}));
    const DisplaySwitches last = h.switchesAtRebuild.last();
    QVERIFY(!last.artist && last.album && !last.year && last.genre && last.time);
}

// Song Title (check 1) is disabled and checked; neither a click, a Space key nor Show1 set to 0
// unchecks it, as Show1 drives the Artist box.
void TestDisplayOptionsDialog::songTitleStaysChecked() {
    Harness h;
    h.open();
    QCheckBox* title = h.dialog.check(1);
    QVERIFY(title->isChecked());
    QVERIFY(!title->isEnabled());
    clickBox(title);
    QTest::keyClick(title, Qt::Key_Space);
    QVERIFY(title->isChecked());

    h.settings.Show1 = 0;
    h.dialog.setBoxesFromVariables();
    QVERIFY(title->isChecked());
}

// The darkest pixel of a check box's caption, past its indicator.
// It is grabbed from its frame, whose grey lies behind it.
QColor darkestCaptionPixel(QCheckBox* box) {
    // Grabbing the parent over the box's geometry keeps the frame's grey behind the caption in the
    // image.
    const QImage image = box->parentWidget()->grab(box->geometry()).toImage();
    // The scan starts 2 pixels past the indicator's width so the check mark and its border are
    // never taken as caption.
    const int captionLeft = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) + 2;
    // Starting at white means any darker pixel replaces it; a caption with no pixel darker than
    // white gives white.
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = captionLeft; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.lightnessF() < darkest.lightnessF())
                darkest = pixel;
        }
    }
    return darkest;
}

double relativeLuminance(const QColor& colour) {
    // Turns a 0..1 channel into linear light as sRGB defines it; the grey 0xC0 gives about 0.527.
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The lighter luminance plus 0.05 over the darker plus 0.05: white on black gives 1.05 / 0.05 =
// 21, and against the 0.527 grey a 3:1 ratio needs a caption luminance of about 0.142 or less.
double contrast(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The greyed "Song Title" caption is drawn readable on the grey (contrast
// of at least 3:1), yet lighter than the captions of the boxes beside it.
void TestDisplayOptionsDialog::greyedSongTitleIsReadable() {
    // With the program's style and style sheet, as it runs.
    applyAppLook(*qApp);
    // Clears the style sheet however the test ends, so later test functions in this process draw
    // without it.
    const auto plainLook = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    Harness h;
    h.open();
    QCheckBox* title = h.dialog.check(1);
    QCheckBox* year = h.dialog.check(4);
    QVERIFY(!title->isEnabled());
    QVERIFY(year->isEnabled());
    const QImage behind = title->parentWidget()->grab(title->geometry()).toImage();
    // The top-right pixel of the box's area is taken as the background, left of which the caption
    // is drawn.
    const QColor grey = behind.pixelColor(behind.width() - 1, 0);
    QCOMPARE(grey, QColor(0xC0, 0xC0, 0xC0));
    const QColor greyed = darkestCaptionPixel(title);
    const QColor plain = darkestCaptionPixel(year);
    QVERIFY2(contrast(greyed, grey) >= 3.0, qPrintable(greyed.name()));
    // The 0.03 margin makes the greyed caption measurably lighter than a plain one, not merely
    // different.
    QVERIFY2(relativeLuminance(greyed) > relativeLuminance(plain) + 0.03,
             qPrintable(greyed.name() + QLatin1Char(' ') + plain.name()));
}

void TestDisplayOptionsDialog::boxesFollowVariables() {
    Harness h;
    h.settings.Show1 = 0; // Artist
    h.settings.Show2 = 1; // Album Title
    h.settings.Show3 = 0; // Year
    // checkValue reports 2 here, while switches() counts Genre as shown only for exactly 1.
    h.settings.Show4 = 2; // Genre, grayed: shown only at exactly 1
    h.settings.Show5 = 1; // Time
    h.dialog.setBoxesFromVariables();

    // These names and captions tie check(n) to the Show order: Check2 is Artist, Check4 is Year.
    QCOMPARE(control<QCheckBox>(&h.dialog, "Check2")->text(), QStringLiteral("Artist"));
    QCOMPARE(control<QCheckBox>(&h.dialog, "Check4")->text(), QStringLiteral("Year"));
    const std::array<int, 5> expected{0, 1, 0, 2, 1};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(checkValue(h.dialog.check(i + 2)), expected[static_cast<size_t>(i)]);
    const DisplaySwitches shown = h.dialog.switches();
    QVERIFY(!shown.artist && shown.album && !shown.year && !shown.genre && shown.time);
}

void TestDisplayOptionsDialog::hoverRules_data() {
    QTest::addColumn<QString>("moves");
    // Each character is the digit ending a CommandN that must be visible afterwards; an empty
    // string means every label shows.
    QTest::addColumn<QString>("shownButtons"); // the rest show their labels

    QTest::newRow("Okay label") << QStringLiteral("Label1") << QStringLiteral("1");
    QTest::newRow("Apply label") << QStringLiteral("Label2") << QStringLiteral("3");
    QTest::newRow("Cancel label") << QStringLiteral("Label3") << QStringLiteral("2");
    // Hovering Label1 then Label3 leaves both Command1 and Command2 shown, since the earlier one
    // is not undone.
    QTest::newRow("labels add up") << QStringLiteral("Label1 Label3") << QStringLiteral("12");
    QTest::newRow("Frame2 has no rule") << QStringLiteral("Label2 Frame2") << QStringLiteral("3");
    // Moving onto Frame1 or the dialog's own background hides every button the labels had shown.
    QTest::newRow("Frame1 resets") << QStringLiteral("Label1 Label2 Frame1") << QStringLiteral("");
    QTest::newRow("background resets") << QStringLiteral("Label3 background") << QStringLiteral("");
}

void TestDisplayOptionsDialog::hoverRules() {
    QFETCH(QString, moves);
    QFETCH(QString, shownButtons);

    Harness h;
    h.open();
    DisplayOptionsDialog& d = h.dialog;
    for (const QString& move : moves.split(QLatin1Char(' '))) {
        // The background point sits 2 pixels above the dialog's bottom edge, where no control
        // covers it.
        if (move == QLatin1String("background")) {
            QVERIFY(hoverOver(&d, QPoint(d.width() / 2, d.height() - 2)));
        } else if (move == QLatin1String("Frame1")) {
            // The Frame1 point takes its x from the dialog's width and sits 5 pixels down, on the
            // frame itself rather than on a control inside.
            QVERIFY(hoverOver(control(&d, "Frame1"), QPoint(d.width() / 2, 5)));
        } else if (move == QLatin1String("Frame2")) {
            QWidget* frame2 = control(&d, "Frame2");
            QVERIFY(hoverOver(frame2, QPoint(frame2->width() / 2, frame2->height() - 3)));
        } else {
            QVERIFY(hoverOver(control(&d, qPrintable(move))));
        }
    }

    // Okay: Label1/Command1, Apply: Label2/Command3, Cancel: Label3/Command2.
    const std::array<std::pair<const char*, const char*>, 3> flats{
        {{"Label1", "Command1"}, {"Label2", "Command3"}, {"Label3", "Command2"}}};
    for (const auto& [label, button] : flats) {
        // "Command" has 7 characters, so button[7] is its digit: Command3 gives '3'. Exactly one
        // of each button and its label must be visible.
        const bool shown = shownButtons.contains(QLatin1Char(button[7]));
        QCOMPARE(control(&d, button)->isVisible(), shown);
        QCOMPARE(control(&d, label)->isVisible(), !shown);
    }
}

QTEST_MAIN(TestDisplayOptionsDialog)
#include "tst_displayoptionsdialog.moc"
