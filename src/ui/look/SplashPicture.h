#pragma once

#include <QPixmap>
#include <QSize>

namespace tm2 {

// The product's picture, drawn at the size asked for: the splash window
// and the tray icon use it.
QPixmap splashPicture(const QSize& size);

// The About box's background: the picture's colours, quiet enough for the
// white captions that stand on it.
QPixmap aboutPicture(const QSize& size);

} // namespace tm2
