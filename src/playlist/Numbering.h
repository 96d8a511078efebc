#pragma once

#include "core/SongTables.h"

#include <QString>

namespace tm2 {

// The number prefix of row `number` (from 1) of a list of `rows` rows, with
// the leading blanks that align the numbers.
QString numberPrefix(int number, int rows);

// The line with its old prefix (up to and including ". ") replaced.
QString renumberedLine(const QString& line, int number, int rows);

// Rewrites the number prefix of every playlist display line.
void RefreshCount(PlaylistTable& playlist);

} // namespace tm2
