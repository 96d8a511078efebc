#include "ui/look/Look.h"

#include "ui/look/EtchedFrameStyle.h"
#include "ui/look/Twips.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

namespace tm2 {

namespace {

constexpr QRgb DisabledTextOnGrey = qRgb(0x5C, 0x5C, 0x5C);

} // namespace

void applyAppLook(QApplication& /*app*/) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new EtchedFrameStyle(fusion));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    QApplication::setFont(font);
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
