/*
 * A path that exists is its own short form; any other path gives empty.
 */
#include "files/ShortPath.h"

#include "core/fs/PathFileSystem.h"

namespace tm2 {

QString ShortPath(const QString& path) {
    if (path.isEmpty() || !pathExists(path))
        return QString();
    return path;
}

} // namespace tm2
