#pragma once

#include <QByteArray>
#include <QList>

namespace tm2 {

// Splits a text file the system reads (a playlist, the settings file) into
// lines: a line ends at a carriage return, a carriage return followed by a
// line feed, or a line feed alone, so files written on any system or saved
// by any editor read alike. A last line without an end counts;
// empty text has no lines.
QList<QByteArray> splitPlaylistLines(const QByteArray& text);

} // namespace tm2
