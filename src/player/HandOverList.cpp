/*
 * Picks the private folder the hand-over playlist goes into and joins the list's file name onto
 * it; every path request looks for the folder anew and may create it.
 */
#include "player/HandOverList.h"

#include "core/fs/Paths.h"
#include "core/fs/PrivateFolder.h"
#include "core/settings/SettingsLocation.h"

#include <QStringList>

namespace tm2 {

namespace {

constexpr QLatin1String OwnFolderName("tumblemix2");

} // namespace

std::optional<QString> handOverListFolder() {
    QStringList candidates;
    if (const std::optional<QString> runtime = userRuntimeFolder())
        candidates.append(folderFilePath(*runtime, OwnFolderName));
    if (const QString cache = cacheHome(configEnvironment()); !cache.isEmpty())
        candidates.append(folderFilePath(cache, OwnFolderName));
    // Candidates are tried in order, runtime before cache; one that fails the check falls through
    // to the next.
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
