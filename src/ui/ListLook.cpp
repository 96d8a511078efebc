/*
 * Recolours a widget's palette for list-like controls and leaves every other palette role as it
 * was.
 */
#include "ui/ListLook.h"

#include <QPalette>
#include <QWidget>

namespace tm2 {

void giveListLook(QWidget* widget) {
    QPalette palette = widget->palette();
    // Button is set alongside Base, so parts drawn in button colours turn white as well.
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        palette.setColor(role, Qt::white);
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(role, Qt::black);
    widget->setPalette(palette);
}

} // namespace tm2
