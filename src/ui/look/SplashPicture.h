#pragma once

#include <QPixmap>
#include <QSize>

class QPainter;

namespace tm2 {

// The product's picture at the size asked for, painted onto `painter`'s
// device from (0, 0): the splash window paints it whenever it is painted
// and so keeps no copy of its pixels for the moments it stands.
void paintSplashPicture(QPainter& painter, const QSize& size);

// The About box's background: the picture's colours, quiet enough for the
// white captions that stand on it.
QPixmap aboutPicture(const QSize& size);

} // namespace tm2
