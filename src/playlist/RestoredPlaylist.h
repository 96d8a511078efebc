#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "playlist/DisplayLine.h"

#include <QStringList>

namespace tm2 {

// Start-up's restore of the saved songs and the rebuild that follows it, in
// one pass that opens and reads each song once: the read that checks a saved
// path is the one its row is built from. The outcome is that of
// restoreSavedSongs followed by RefreshList2: the same rows, the same
// leave-outs in the same order, the same bitrate pass and "Ready...".
// False when a song that could be restored found the table full.
[[nodiscard]] bool restoreAndRebuild(AppState& state, Host& host, const DisplaySwitches& shown,
                                     const QStringList& savedPaths);

} // namespace tm2
