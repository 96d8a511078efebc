#include "ui/look/Look.h"

#include "ui/look/EtchedFrameStyle.h"
#include "ui/look/Twips.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace tm2 {

namespace {

constexpr QRgb DisabledTextOnGrey = qRgb(0x5C, 0x5C, 0x5C);

// The widget classes a platform theme can give a font and a palette of
// their own (QApplication keeps those apart from the application's and
// prefers them); each gets the program's.
constexpr const char* ThemedClasses[] = {
    "QAbstractButton", "QPushButton",    "QCheckBox",         "QRadioButton",
    "QToolButton",     "QLabel",         "QGroupBox",         "QLineEdit",
    "QTextEdit",       "QTextControl",   "QPlainTextEdit",    "QComboBox",
    "QComboMenuItem",  "QComboLineEdit", "QAbstractItemView", "QListView",
    "QTreeView",       "QHeaderView",    "QListBox",          "QMenu",
    "QMenuBar",        "QMenuItem",      "QMessageBox",       "QMessageBoxLabel",
    "QTipLabel",       "QStatusBar",     "QTabBar",           "QAbstractSpinBox",
    "QSmallFont",      "QMiniFont",      "QDockWidgetTitle",  "QMdiSubWindowTitleBar"};

// A small sans-serif face at a fixed size: the layout's places are fixed,
// and its captions were fitted to this one.
QFont ownFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

// The colours the windows were drawn with: the style's own palette, never
// the platform theme's (a dark scheme would put light text on the
// program's light grey).
QPalette ownPalette() {
    return QApplication::style()->standardPalette();
}

bool lookIsOwn() {
    const QFont font = ownFont();
    const QPalette palette = ownPalette();
    if (QApplication::font() != font || QApplication::palette() != palette)
        return false;
    return std::all_of(std::begin(ThemedClasses), std::end(ThemedClasses), [&](const char* name) {
        return QApplication::font(name) == font && QApplication::palette(name) == palette;
    });
}

void keepOwnLook() {
    const QFont font = ownFont();
    const QPalette palette = ownPalette();
    QApplication::setFont(font);
    QApplication::setPalette(palette);
    for (const char* name : ThemedClasses) {
        QApplication::setFont(font, name);
        QApplication::setPalette(palette, name);
    }
}

class LookKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool themed = type == QEvent::ApplicationFontChange ||
                            type == QEvent::ApplicationPaletteChange || type == QEvent::ThemeChange;
        // Put back after the change is done, once however many come (a
        // change for one widget class goes to each widget of it).
        if (themed && !pending_) {
            pending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    pending_ = false;
                    if (!lookIsOwn())
                        keepOwnLook();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool pending_ = false;
};

} // namespace

void applyAppLook(QApplication& app) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new EtchedFrameStyle(fusion));
    keepOwnLook();
    // A platform theme (qt6ct, a desktop's) can set the application's font
    // and palette again while the program runs; the look is put back.
    app.installEventFilter(new LookKeeper(&app));
}

void giveDialogLook(QWidget* dialog) {
    dialog->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #808080; border-right-color: #FFFFFF;"
        " border-bottom-color: #FFFFFF; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 6px; padding: 0 2px; }"
        // The style's greyed captions are nearly the dialogs' grey.
        "QCheckBox:disabled, QLabel:disabled { color: #5C5C5C; }"));
}

void giveGreyBackground(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(QPalette::WindowText, Qt::black);
    // The style's greyed text is nearly the background's grey; this one
    // stays readable on it and still looks greyed.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(DisabledTextOnGrey));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QGroupBox* makeGreyFrame(QWidget* parent, const QString& name, const QString& caption, int left,
                         int top, int width, int height) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    giveGreyBackground(frame);
    placeInTwips(frame, left, top, width, height);
    return frame;
}

void giveListLook(QWidget* widget) {
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        palette.setColor(role, Qt::white);
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(role, Qt::black);
    widget->setPalette(palette);
}

void giveNoteLook(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    palette.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace tm2
