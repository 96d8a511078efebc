#include "ui/look/AppIcon.h"

#include "ui/look/TrayPictures.h"

#include <QSize>

namespace tm2 {

QIcon applicationIcon() {
    QIcon icon(QStringLiteral(":/icons/tumblemix2.svg"));
    // Without an SVG icon engine or image reader the icon has no picture.
    if (icon.pixmap(QSize(32, 32)).isNull())
        return mainTrayPicture();
    return icon;
}

} // namespace tm2
