#include "files/ShortPath.h"

#include "core/PathCodec.h"

#include <sys/stat.h>

namespace tm2 {

QString ShortPath(const QString& path) {
    if (path.isEmpty())
        return QString();
    // By the name's bytes: a name that is not UTF-8 names its file too.
    struct stat status {};
    if (::stat(pathToBytes(path).constData(), &status) != 0)
        return QString();
    return path;
}

} // namespace tm2
