#include "player/HandOverList.h"

#include "core/PathCodec.h"
#include "core/Paths.h"
#include "core/PrivateFolder.h"
#include "core/SettingsLocation.h"

#include <QByteArray>
#include <QStringList>

namespace tm2 {

namespace {

constexpr QLatin1String OwnFolderName("tumblemix2");

bool isAbsolute(const QString& path) {
    return path.startsWith(u'/');
}

// The user's cache folder; empty when there is no usable home folder.
QString cacheHome() {
    QString xdgCacheHome = pathFromBytes(qgetenv("XDG_CACHE_HOME"));
    // A relative XDG_CACHE_HOME is invalid and is ignored.
    if (isAbsolute(xdgCacheHome))
        return xdgCacheHome;
    const ConfigEnvironment environment = configEnvironment();
    for (const QString& home : {environment.home, environment.passwordHome}) {
        if (isAbsolute(home))
            return folderFilePath(home, QStringLiteral(".cache"));
    }
    return {};
}

} // namespace

std::optional<QString> handOverListFolder() {
    QStringList candidates;
    if (const std::optional<QString> runtime = userRuntimeFolder())
        candidates.append(folderFilePath(*runtime, OwnFolderName));
    if (const QString cache = cacheHome(); !cache.isEmpty())
        candidates.append(folderFilePath(cache, OwnFolderName));
    for (const QString& folder : candidates) {
        if (makePrivateFolder(folder) == PrivateFolderCheck::Ok)
            return folder;
    }
    return std::nullopt;
}

std::optional<QString> handOverListPath() {
    const std::optional<QString> folder = handOverListFolder();
    if (!folder)
        return std::nullopt;
    return folderFilePath(*folder, HandOverListName);
}

} // namespace tm2
