#pragma once

#include "core/AppState.h"
#include "core/Host.h"

#include <QString>

namespace tm2 {

// Seconds read back from a TrackTime text; texts with no number count 0.
long long songSeconds(const QString& time);

// "HH:MM:SS", each part at least two digits.
QString totalTimeText(long long seconds);

// The playlist figures for the playlist status line.
QString playStatsText(const AppState& state);
void PlayStats(const AppState& state, Host& host);

// The folder figures, or a playlist file's line count, for the status line.
QString basicStatsText(const AppState& state);
void BasicStats(const AppState& state, Host& host);

} // namespace tm2
