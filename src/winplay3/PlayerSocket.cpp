/*
 * Names the player's single-instance folder and the socket file inside it, through the shared
 * folder helpers.
 */
#include "winplay3/PlayerSocket.h"

#include "core/fs/Paths.h"

namespace tm2::winplay3 {

InstanceFolder playerSocketFolder() {
    return instanceFolder(QString(), QStringLiteral("winplay3"));
}

QString playerSocketPath(const QString& folder) {
    return folderFilePath(folder, QStringLiteral("winplay3.socket"));
}

} // namespace tm2::winplay3
