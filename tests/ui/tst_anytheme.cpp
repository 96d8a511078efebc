// Every window keeps its own colours and font whatever the platform theme
// sets: here a dark palette and a large serif font, set for the whole
// application and for each widget class as a theme does, before the look
// is applied and again while the program runs. Each window is then
// photographed: every caption and status line must stand out from its
// background by a contrast of at least 4.5:1 and fit its place whole.
//
// With TM2_LOOK_SHOTS set to a folder the photographs are kept there.

#include "support/DialogDriving.h"

#include "core/AppState.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/DisplayOptionsDialog.h"
#include "ui/dialogs/SaveDialog.h"
#include "ui/dialogs/SetupDialog.h"
#include "ui/dialogs/SplashWindow.h"
#include "ui/dialogs/TagEditorDialog.h"
#include "ui/look/Look.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/FolderTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <cmath>
#include <memory>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// The classes a platform theme hands fonts and palettes of their own.
constexpr const char* ThemedClasses[] = {"QAbstractButton", "QPushButton", "QCheckBox",
                                         "QLabel",          "QGroupBox",   "QLineEdit",
                                         "QComboBox",       "QListView",   "QMessageBox"};

QPalette darkPalette() {
    QPalette dark(QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    return dark;
}

QFont largeFont() {
    QFont font(u"DejaVu Serif"_s);
    font.setPointSize(14);
    return font;
}

// What a dark theme with a large font does to the application.
void setDarkTheme() {
    QApplication::setPalette(darkPalette());
    QApplication::setFont(largeFont());
    for (const char* name : ThemedClasses) {
        QApplication::setPalette(darkPalette(), name);
        QApplication::setFont(largeFont(), name);
    }
}

// WCAG's relative luminance and contrast ratio.
double luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in `area` of `picture`: its commonest colour is
// the background, the colour furthest from it the text's ink.
double textContrast(const QImage& picture, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000u];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(it.key(), background));
    return best;
}

// Where a text widget draws its text, in its own coordinates.
QRect textArea(QWidget* widget) {
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        option.textAlignment = frame->alignment();
        return frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                              QStyle::SC_GroupBoxLabel, frame);
    }
    // Inside a status line's box line.
    return widget->contentsRect().adjusted(1, 1, -1, -1);
}

QString textOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->pixmap().isNull() ? label->text() : QString();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return frame->title();
    return {};
}

// Whether the text is shown whole: every line as wide and as tall as the
// font draws it.
bool fits(QWidget* widget, const QString& text) {
    const QFontMetrics metrics = widget->fontMetrics();
    const QStringList lines = text.split(u'\n');
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        return box->sizeHint().width() <= box->width() && metrics.height() <= box->height();
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return widest <= textArea(frame).width();
    const QRect room = widget->contentsRect();
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap())
        return label->heightForWidth(room.width()) <= room.height() ||
               label->sizeHint().height() <= room.height();
    return widest <= room.width() && int(lines.size()) * metrics.height() <= room.height() + 2;
}

// Counts the application's font and palette changes.
class EventCounter : public QObject {
public:
    explicit EventCounter(int& count) : count_(count) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && (event->type() == QEvent::ApplicationFontChange ||
                                event->type() == QEvent::ApplicationPaletteChange))
            ++count_;
        return false;
    }

private:
    int& count_;
};

} // namespace

class AnyThemeTest : public QObject {
    Q_OBJECT
private:
    MainWindowFixture fixture_;
    RecordingHost host_;
    Settings settings_;
    AppState state_;

    // Photographs `window` and checks each of its shown texts.
    void checkWindow(QWidget* window, const QString& name) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        const QPixmap grabbed = window->grab();
        const QImage picture = grabbed.toImage();
        const double ratio = grabbed.devicePixelRatio();
        if (const QByteArray shots = qgetenv("TM2_LOOK_SHOTS"); !shots.isEmpty())
            picture.save(QString::fromLocal8Bit(shots) + u'/' + name + u".png"_s);
        int checked = 0;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            const QString text = textOf(widget);
            if (text.trimmed().isEmpty() || !widget->isVisibleTo(window))
                continue;
            const QString what = name + u' ' + widget->objectName() + u" \""_s + text + u'"';
            QVERIFY2(fits(widget, text), qPrintable(what + u" is cut"_s));
            // Greyed captions are meant to recede.
            if (!widget->isEnabled())
                continue;
            const QRect own = textArea(widget).intersected(widget->rect());
            const QRect area(QPointF(widget->mapTo(window, own.topLeft()) * ratio).toPoint(),
                             QPointF(widget->mapTo(window, own.bottomRight()) * ratio).toPoint());
            const double measured = textContrast(picture, area.intersected(picture.rect()));
            QVERIFY2(measured >= 4.5,
                     qPrintable(what + u": contrast "_s + QString::number(measured, 'f', 2)));
            ++checked;
        }
        QVERIFY(checked > 0);
        window->hide();
    }

private Q_SLOTS:
    void initTestCase() {
        setDarkTheme();
        applyAppLook(*qApp);
        writeFile(fixture_.path(u"Alpha.mp3"_s), songBytes(5000));
    }
    void cleanupTestCase() { removeFolderTree(fixture_.dir.path()); }

    void mainWindow() {
        auto window = fixture_.makeWindow();
        control<FolderTree>(window.get(), "Dir1")->setPath(fixture_.dir.path());
        window->Dir1_Change();
        window->state().playlist.append(PlaylistRow{.path = fixture_.path(u"Alpha.mp3"_s)});
        window->RefreshList2();
        checkWindow(window.get(), u"main"_s);
    }

    void dialogs() {
        TagEditorDialog tagEditor(
            host_, [] {}, [] {}, nullptr);
        checkWindow(&tagEditor, u"tag-editor"_s);
        SetupDialog setup(settings_, host_, SetupDialog::LoadFrom::Variables, nullptr);
        checkWindow(&setup, u"setup"_s);
        DisplayOptionsDialog displayOptions(
            settings_, [] {}, [] {}, nullptr);
        checkWindow(&displayOptions, u"display-options"_s);
        SaveDialog save(state_, host_, fixture_.dir.path(), {}, {}, nullptr);
        checkWindow(&save, u"save"_s);
        AboutBox about({}, nullptr);
        checkWindow(&about, u"about"_s);
        SplashWindow splash;
        checkWindow(&splash, u"splash"_s);
    }

    // A theme that sets its palette and font again while the program runs
    // (qt6ct does on a change of its settings) is undone.
    void aLaterThemeChangeIsUndone() {
        const QFont own = QApplication::font("QLabel");
        TagEditorDialog tagEditor(
            host_, [] {}, [] {}, nullptr);
        tagEditor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tagEditor));
        setDarkTheme();
        QTRY_COMPARE(QApplication::palette().color(QPalette::WindowText), QColor(Qt::black));
        QTRY_COMPARE(QApplication::palette("QLabel").color(QPalette::WindowText),
                     QColor(Qt::black));
        QCOMPARE(QApplication::font("QLabel"), own);
        QCOMPARE(QApplication::font("QPushButton"), own);
        // A theme's font for one class alone, as its widget fonts come.
        QApplication::setFont(largeFont(), "QLabel");
        QTRY_COMPARE(QApplication::font("QLabel"), own);
        // Once put back, the look stays put: no change follows.
        QTest::qWait(100);
        int changes = 0;
        EventCounter counter(changes);
        qApp->installEventFilter(&counter);
        QTest::qWait(300);
        qApp->removeEventFilter(&counter);
        QCOMPARE(changes, 0);
        checkWindow(&tagEditor, u"tag-editor-after-change"_s);
    }
};

QTEST_MAIN(AnyThemeTest)
#include "tst_anytheme.moc"
