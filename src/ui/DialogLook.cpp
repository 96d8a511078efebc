#include "ui/DialogLook.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace tm2 {

void giveGreyBackground(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace tm2
