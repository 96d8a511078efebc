#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "playlist/DisplayLine.h"

namespace tm2 {

// Rescans every song of the playlist's path column, in order, and rebuilds
// every other column and display line; then renumbers and shows "Ready...".
void RefreshList2(AppState& state, Host& host, const DisplaySwitches& shown);

// The progress text of song i (from 0) of n.
QString scanningText(int i, int n, const QString& path);

} // namespace tm2
