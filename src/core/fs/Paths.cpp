/*
 * Joins a folder and a file name with one "/" between them: "/a/" or "/a" with "b" gives "/a/b".
 */
#include "core/fs/Paths.h"

namespace tm2 {

QString folderFilePath(const QString& folder, const QString& fileName) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

} // namespace tm2
