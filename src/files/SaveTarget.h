#pragma once

#include "core/AppState.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tm2 {

// What the save dialog writes: a playlist file or an inventory listing.
enum class SaveKind { Playlist, Inventory };

// The file list's pattern for a kind ("*.m3u", "*.txt").
QString savePattern(SaveKind kind);

// The name offered when the folder holds no file to offer
// ("playlist.m3u", "inventory.txt").
QString defaultSaveName(SaveKind kind);

// The name box's offer for a folder whose file list shows `files`.
struct OfferedTarget {
    QString path;       // the folder, a "/" where needed, and the file name
    int fileIndex = -1; // the offered entry of the file list, -1 for the default name
};

// Offers the first file whose name's last three characters are exactly one
// of `endings` (letter case as it stands: "X.M3U" is never offered), or else
// the default name of `kind`.
OfferedTarget offerSaveTarget(const QString& folder, const QStringList& files,
                              const QStringList& endings, SaveKind kind);

// Whether saving to `target` would replace a file that is there: a regular
// file, or a link to one. A new name, a folder or anything else that is no
// regular file is never replaced (saving there fails instead).
bool saveWouldReplace(const QString& target);

// The question asked before a save replaces `target`: its file name, as the
// name box shows it, in quotes.
QString replaceQuestion(const QString& target);

// Writes the playlist to `target` exactly as given: as a playlist file,
// paths in their short form when `DosLists` is on, or as an inventory
// listing made at `madeAt`. An earlier file of that name is replaced, and
// kept whole when the save fails.
bool savePlaylistAs(const QString& target, const AppState& state, SaveKind kind,
                    const QDateTime& madeAt);

} // namespace tm2
