/*
 * Draws a filled one-pixel-thick line whose ends are given in twips. It ignores the mouse, so
 * pointer events pass to what lies beneath.
 */
#include "ui/widgets/FrameLine.h"

#include "ui/look/Twips.h"

#include <QPainter>

#include <algorithm>

namespace tm2 {

FrameLine::FrameLine(QWidget* parent, const QString& name, int x1, int y1, int x2, int y2,
                     const QColor& colour)
    : QWidget(parent), colour_(colour) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The ends are sorted, so either order of points gives the same line.
    const int left = twipsToPixels(std::min(x1, x2));
    const int top = twipsToPixels(std::min(y1, y2));
    const int right = twipsToPixels(std::max(x1, x2));
    const int bottom = twipsToPixels(std::max(y1, y2));
    // The +1 includes both end pixels. From left 0 to right 100, the width is 101; a horizontal
    // line gets height 1.
    setGeometry(left, top, right - left + 1, bottom - top + 1);
}

void FrameLine::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void FrameLine::paintEvent(QPaintEvent* /*event*/) {
    QPainter(this).fillRect(rect(), colour_);
}

} // namespace tm2
