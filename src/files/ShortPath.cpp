#include "files/ShortPath.h"

#include <QFileInfo>

namespace tm2 {

QString ShortPath(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QString();
    return path;
}

} // namespace tm2
