/*
 * Joins a folder and a file name with one slash, and tells song files by an "mp3" ending.
 */
#include "core/Paths.h"

namespace tm2 {

QString folderFilePath(const QString& folder, const QString& fileName) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

bool isSongFileName(QStringView name) {
    return name.endsWith(u"mp3", Qt::CaseInsensitive);
}

} // namespace tm2
