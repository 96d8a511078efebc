#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "playlist/DisplayLine.h"

#include <QStringList>

namespace tm2 {

// Appends saved or listed songs to the playlist and rebuilds every row, in
// one pass that opens and reads each song once: the read that checks a path
// is the one its row is built from. Start-up restores the settings file's
// songs with it, the playlist import a playlist file's. The paths that name
// a restorable song (isRestorableSongPath) are appended in their order,
// duplicates included, while the table has room; every row is built as
// RefreshList2 builds it, rows already in the table first, with progress
// texts, the bitrate pass and "Ready...". The progress counts the given
// paths, as the songs among them are only known once read. False when a
// song that could be restored found the table full.
[[nodiscard]] bool restoreAndRebuild(AppState& state, Host& host, const DisplaySwitches& shown,
                                     const QStringList& savedPaths);

} // namespace tm2
