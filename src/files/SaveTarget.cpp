#include "files/SaveTarget.h"

#include "core/FileNameRules.h"
#include "core/Paths.h"
#include "files/Inventory.h"
#include "files/M3u.h"

namespace tm2 {

QString savePattern(SaveKind kind) {
    return kind == SaveKind::Inventory ? QStringLiteral("*.txt") : QStringLiteral("*.m3u");
}

QString defaultSaveName(SaveKind kind) {
    return kind == SaveKind::Inventory ? QStringLiteral("inventory.txt")
                                       : QStringLiteral("playlist.m3u");
}

OfferedTarget offerSaveTarget(const QString& folder, const QStringList& files,
                              const QStringList& endings, SaveKind kind) {
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (isOfferedSaveName(files[i], endings))
            return {folderFilePath(folder, files[i]), static_cast<int>(i)};
    }
    return {folderFilePath(folder, defaultSaveName(kind)), -1};
}

bool savePlaylistAs(const QString& target, const AppState& state, SaveKind kind,
                    const QDateTime& madeAt) {
    if (kind == SaveKind::Inventory)
        return saveInventoryFile(target, state.playlist, madeAt);
    const PathForm form = isOn(state.settings.DosLists) ? PathForm::Short : PathForm::AsStored;
    return saveM3uFile(target, playlistPaths(state.playlist), form);
}

} // namespace tm2
