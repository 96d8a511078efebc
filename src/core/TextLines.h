#pragma once

#include <QByteArray>
#include <QList>

namespace tm2 {

// Splits 8-bit text into lines as the system's text files are read: a line
// ends at a carriage return or a carriage return followed by a line feed; a
// line feed on its own belongs to the line. A last line without an end
// counts; empty text has no lines.
QList<QByteArray> splitTextLines(const QByteArray& text);

// Splits a playlist file into lines: a line ends at a carriage return, a
// carriage return followed by a line feed, or a line feed alone, so files
// written on any system read alike. A last line without an end counts;
// empty text has no lines.
QList<QByteArray> splitPlaylistLines(const QByteArray& text);

} // namespace tm2
