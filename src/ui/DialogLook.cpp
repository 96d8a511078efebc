/*
 * Paints dialogs and frames light grey, and builds the named grey frames that the windows place by
 * twips.
 */
#include "ui/DialogLook.h"

#include "ui/Twips.h"

#include <QColor>
#include <QGroupBox>
#include <QPalette>
#include <QWidget>

namespace tm2 {

void giveGreyBackground(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(palette);
    // Without filling its own background, the widget would show its parent's colour rather than
    // this palette's.
    widget->setAutoFillBackground(true);
}

QGroupBox* makeGreyFrame(QWidget* parent, const QString& name, const QString& caption, int left,
                         int top, int width, int height) {
    // The parent owns the frame and deletes it along with itself.
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    giveGreyBackground(frame);
    placeInTwips(frame, left, top, width, height);
    return frame;
}

} // namespace tm2
