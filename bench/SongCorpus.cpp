/*
 * Writes each song as a zero-filled body of 4096 to 7168 bytes whose first three bytes are set,
 * the third cycling through an eight-entry table. Nine files in ten then get a 128-byte
 * ID3v1-style tag block appended at the end.
 */
#include "SongCorpus.h"

#include <QFile>

namespace tm2::bench {

namespace {
// Cuts or space-pads the text to exactly `width` bytes.
QByteArray field(const QByteArray& text, int width) {
    QByteArray out = text.left(width);
    out.append(QByteArray(width - out.size(), ' '));
    return out;
}
} // namespace

QStringList makeSongCorpus(const QString& folder, int count) {
    static const unsigned char bitrates[] = {144, 160, 176, 192, 208, 112, 128, 80};
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path =
            folder + QStringLiteral("/song %1.mp3").arg(i, 5, 10, QLatin1Char('0'));
        QByteArray bytes(4096 + (i % 7) * 512, '\0');
        bytes[0] = '\xFF';
        bytes[1] = '\xFB';
        bytes[2] = static_cast<char>(bitrates[i % 8]);
        // 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes; file 3 gets "Title number 3", "Artist 3",
        // "Album 3" and year 1963, while files 0, 10, 20 and so on stay untagged.
        if (i % 10 != 0) {
            bytes += "TAG";
            bytes += field("Title number " + QByteArray::number(i), 30);
            bytes += field("Artist " + QByteArray::number(i % 97), 30);
            bytes += field("Album " + QByteArray::number(i % 31), 30);
            bytes += field(QByteArray::number(1960 + i % 60), 4);
            bytes += field("comment", 30);
            bytes += static_cast<char>(i % 50);
        }
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        paths.append(path);
    }
    return paths;
}

} // namespace tm2::bench
