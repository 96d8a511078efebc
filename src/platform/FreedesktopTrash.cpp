#include "platform/FreedesktopTrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <unistd.h>

namespace tm2 {

namespace {

QString homeTrash() {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QLatin1String("/Trash"));
}

// The trash folders the freedesktop.org trash standard allows for a file on `volumeRoot`.
bool isTrashFolder(const QString& folder, const QString& volumeRoot) {
    const QString uid = QString::number(::getuid());
    const QString top =
        volumeRoot.endsWith(QLatin1Char('/')) ? volumeRoot : volumeRoot + QLatin1Char('/');
    return folder == homeTrash() || folder == top + QLatin1String(".Trash/") + uid ||
           folder == top + QLatin1String(".Trash-") + uid;
}

} // namespace

bool FreedesktopTrash::moveToTrash(const QString& path) {
    // The home trash lives in the data folder; a user without one gets it,
    // or Qt finds no trash for files of the home volume.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));

    const QString volumeRoot = QStorageInfo(path).rootPath();
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return false;

    // Where no trash folder could be made, Qt puts the file into "files"
    // below the working folder. Such a move is taken back.
    const QFileInfo moved(inTrash);
    const QString trashFolder = QDir::cleanPath(moved.absolutePath() + QLatin1String("/.."));
    if (moved.dir().dirName() == QLatin1String("files") && isTrashFolder(trashFolder, volumeRoot))
        return true;
    if (QFile::rename(inTrash, path))
        QFile::remove(trashFolder + QLatin1String("/info/") + moved.fileName() +
                      QLatin1String(".trashinfo"));
    return false;
}

} // namespace tm2
