#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "playlist/DisplayLine.h"

#include <QStringList>

namespace tm2 {

// Start-up's restore of the saved songs and the rebuild that follows it, in
// one pass that opens and reads each song once: the read that checks a saved
// path is the one its row is built from. The saved paths that name a
// restorable song (isRestorableSongPath) are appended in their order,
// duplicates included, while the table has room; then every row is built
// as RefreshList2 builds it, with its progress texts, bitrate pass and
// "Ready...". False when a song that could be restored found the table full.
[[nodiscard]] bool restoreAndRebuild(AppState& state, Host& host, const DisplaySwitches& shown,
                                     const QStringList& savedPaths);

} // namespace tm2
