/*
 * Draws the tray icons by code instead of loading them from files. drawnIcon runs one drawing
 * function on a transparent pixmap at each of six square sizes and gathers the results into one
 * QIcon, so the tray can pick the size it needs. drawBars and drawPlayer take the side in pixels
 * and scale every measure from it. The main icon and the three shuffle frames share drawBars and
 * differ only in their four bar heights.
 */
#include "ui/look/TrayPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

#include <array>
#include <functional>

namespace tm2 {

namespace {

using Drawing = std::function<void(QPainter&, double side)>;

QIcon drawnIcon(const Drawing& draw) {
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, side);
        // Painting is ended before the pixmap is handed to the icon, so the icon receives the
        // finished picture.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

// Four bars of the given heights (parts of the tile) on the dark tile.
void drawBars(QPainter& painter, double side, const std::array<double, 4>& levels) {
    // The half-pixel inset puts the one-pixel pen on whole pixels inside the square.
    const QRectF tile(0.5, 0.5, side - 1, side - 1);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(QColor(0x10, 0x14, 0x12));
    painter.drawRoundedRect(tile, side / 6, side / 6);

    // Green rising to light green.
    const double margin = side * 0.16;
    // The four equal slots lie between the margins, and each bar fills 76% of its slot, starting
    // 12% in. At side 32 the margin is 5.12, the slot 5.44 and each bar about 4.1 wide.
    const double slot = (side - 2 * margin) / 4;
    const double floor = side - margin;
    painter.setPen(Qt::NoPen);
    double left = margin + slot * 0.12;
    for (const double level : levels) {
        const double height = level * (side - 2 * margin);
        QLinearGradient fill(0, floor, 0, floor - height);
        fill.setColorAt(0, QColor(0x10, 0x80, 0x30));
        fill.setColorAt(1, QColor(0x90, 0xFF, 0x90));
        painter.setBrush(fill);
        painter.drawRect(QRectF(left, floor - height, slot * 0.76, height));
        left += slot;
    }
}

void drawMain(QPainter& painter, double side) {
    drawBars(painter, side, {0.45, 0.8, 0.6, 0.95});
}

void drawPlayer(QPainter& painter, double side) {
    const QRectF disc(0.5, 0.5, side - 1, side - 1);
    QRadialGradient fill(disc.center() - QPointF(side / 6, side / 6), side * 0.75);
    fill.setColorAt(0, QColor(0x70, 0xB0, 0xFF));
    fill.setColorAt(1, QColor(0x10, 0x40, 0xA0));
    painter.setPen(QPen(QColor(0x08, 0x20, 0x60), 1));
    painter.setBrush(fill);
    painter.drawEllipse(disc);

    QPainterPath triangle;
    triangle.moveTo(side * 0.38, side * 0.26);
    triangle.lineTo(side * 0.76, side * 0.5);
    triangle.lineTo(side * 0.38, side * 0.74);
    triangle.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(triangle);
}

} // namespace

QIcon mainTrayPicture() {
    return drawnIcon(drawMain);
}

QIcon playerTrayPicture() {
    return drawnIcon(drawPlayer);
}

QIcon shuffleFramePicture(int frame) {
    // The bars change places from frame to frame, as if being shuffled.
    static constexpr std::array<std::array<double, 4>, 3> levels = {{
        {0.95, 0.45, 0.8, 0.6},
        {0.6, 0.95, 0.45, 0.8},
        {0.8, 0.6, 0.95, 0.45},
    }};
    // Frames outside 1 to 3 are clamped to the nearest one: frame 0 draws frame 1, and frame 7
    // draws frame 3.
    const auto index = static_cast<size_t>(qBound(1, frame, 3) - 1);
    return drawnIcon(
        [index](QPainter& painter, double side) { drawBars(painter, side, levels.at(index)); });
}

} // namespace tm2
