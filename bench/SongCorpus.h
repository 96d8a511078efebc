#pragma once

#include <QString>
#include <QStringList>

namespace tm2::bench {

// Writes `count` small song files (a valid frame header, varied tags, some
// untagged) into `folder` and returns their paths.
QStringList makeSongCorpus(const QString& folder, int count);

} // namespace tm2::bench
