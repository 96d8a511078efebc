/*
 * Splits bytes into lines ending at CR, LF or CRLF; a CRLF pair counts as one end, so "a\r\nb"
 * gives "a" and "b", while "a\n\n" gives "a" and an empty line.
 */
#include "core/TextLines.h"

namespace tm2 {

QList<QByteArray> splitPlaylistLines(const QByteArray& text) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        lines.append(text.mid(start, end - start));
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace tm2
