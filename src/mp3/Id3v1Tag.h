#pragma once

#include "mp3/SongFile.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tm2 {

// The 128-byte tag block at the end of a song file, its texts cut as
// cutField says.
struct Id3v1Tag {
    QString title;
    QString artist;
    QString album;
    QString year;
    QString comment;
    int genre = 0; // 0..255
};

// The text of a fixed-width field (bytes as Windows-1252, see TagText.h):
// trailing blanks are cut first, where only blanks count, and a field whose
// characters 2..W are all blanks keeps its first character; then the text
// ends at its first NUL, as a table would store it. Taggers pad with NULs,
// so every consumer sees the padded field's whole text and nothing after it.
QString cutField(QByteArrayView field);

// Whether a comment field's 30 bytes end in a track number, as taggers
// store one there: byte 28 a NUL, byte 29 the number (not 0).
bool commentHoldsTrackNumber(QByteArrayView comment);

// The tag of a file whose block starts with "TAG" exactly; none otherwise.
std::optional<Id3v1Tag> parseId3v1Tag(const SongFileBytes& bytes);

} // namespace tm2
