/*
 * Paints the splash picture and builds the About box's background, both drawn by code at the size
 * asked for. paintSplashPicture saves and restores the painter around its work, so the caller's
 * pen, font and hints come back unchanged. It lays a black ground, then a row of gradient bars
 * along the bottom, then a title and a subtitle, all scaled from the given size. aboutPicture
 * returns a new pixmap filled with a vertical gradient from black to dark green.
 */
#include "ui/look/SplashPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace tm2 {

void paintSplashPicture(QPainter& painter, const QSize& size) {
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);

    // A row of equaliser bars under the name.
    const int bars = 24;
    // Each bar's slot is one and a half bar widths, so 24 bars fill the whole width with gaps
    // between them. For example, 480 pixels give bars about 13.3 pixels wide.
    const double barWidth = size.width() / (bars * 1.5);
    for (int i = 0; i < bars; ++i) {
        const double level = 0.25 + 0.7 * (0.5 + 0.5 * std::sin(i * 0.9) * std::cos(i * 0.37));
        const double height = level * size.height() * 0.45;
        QLinearGradient fill(0, size.height(), 0, size.height() - height);
        fill.setColorAt(0, QColor(0x10, 0x60, 0x20));
        fill.setColorAt(1, QColor(0x70, 0xF0, 0x70));
        painter.fillRect(QRectF(barWidth * 0.25 + i * barWidth * 1.5, size.height() - height - 8,
                                barWidth, height),
                         fill);
    }

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(size.height() / 5);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0xF0, 0xF0, 0xF0));
    painter.drawText(QRect(0, size.height() / 8, size.width(), size.height() / 4), Qt::AlignCenter,
                     QStringLiteral("Tumblemix 2"));

    QFont subtitle = title;
    subtitle.setBold(false);
    subtitle.setPixelSize(size.height() / 14);
    painter.setFont(subtitle);
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawText(QRect(0, size.height() * 3 / 8, size.width(), size.height() / 8),
                     Qt::AlignCenter, QStringLiteral("the MP3 playlist manager"));
    painter.restore();
}

QPixmap aboutPicture(const QSize& size) {
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, Qt::black);
    fill.setColorAt(1, QColor(0x10, 0x50, 0x20));
    painter.fillRect(picture.rect(), fill);
    return picture;
}

} // namespace tm2
