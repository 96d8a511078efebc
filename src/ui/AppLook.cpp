/*
 * Sets the application-wide style, font and a group-box style sheet, so every window and dialog
 * made afterwards shares one look.
 */
#include "ui/AppLook.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace tm2 {

void applyAppLook(QApplication& app) {
    // Fusion is used only when the style factory can make it; otherwise the platform's own style
    // stays.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    QApplication::setFont(font);
    // Grey top and left borders with white bottom and right ones draw the etched line, and the top
    // margin leaves room for the caption drawn over it.
    app.setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #808080; border-right-color: #FFFFFF;"
        " border-bottom-color: #FFFFFF; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 6px; padding: 0 2px; }"));
}

} // namespace tm2
