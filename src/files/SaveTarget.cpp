/*
 * Backs the save dialog: it gives a kind's file pattern and default name, offers a target from a
 * folder's file list, checks whether saving would replace a regular file and words the question,
 * and writes the playlist as a playlist file or an inventory listing.
 */
#include "files/SaveTarget.h"

#include "core/FileNameRules.h"
#include "core/fs/PathCodec.h"
#include "core/fs/Paths.h"
#include "files/Inventory.h"
#include "files/M3u.h"

#include <sys/stat.h>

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
        // The first name that passes wins, and its position in `files` becomes fileIndex; when
        // none passes, the loop falls through to the default name with -1.
        if (isOfferedSaveName(files[i], endings))
            return {folderFilePath(folder, files[i]), static_cast<int>(i)};
    }
    return {folderFilePath(folder, defaultSaveName(kind)), -1};
}

bool saveWouldReplace(const QString& target) {
    if (target.isEmpty())
        return false;
    struct stat found {};
    // stat follows links, so a link to a regular file counts; a failed stat, as for a new name,
    // gives false.
    return ::stat(pathToBytes(target).constData(), &found) == 0 && S_ISREG(found.st_mode);
}

QString replaceQuestion(const QString& target) {
    // With no "/" lastIndexOf gives -1, so mid starts at 0 and the whole target is shown.
    const QString fileName = target.mid(target.lastIndexOf(u'/') + 1);
    return QStringLiteral("\"%1\" already exists.  Replace it?").arg(fileName);
}

bool savePlaylistAs(const QString& target, const AppState& state, SaveKind kind,
                    const QDateTime& madeAt) {
    if (kind == SaveKind::Inventory)
        return saveInventoryFile(target, state.playlist, madeAt);
    const PathForm form = isOn(state.settings.DosLists) ? PathForm::Short : PathForm::AsStored;
    return saveM3uFile(target, playlistPaths(state.playlist), form);
}

} // namespace tm2
