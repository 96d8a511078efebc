#pragma once

#include "mp3/SongFile.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tm2 {

// The 128-byte tag block at the end of a song file, its texts cut of
// trailing blanks. NULs are kept here; a table cuts them when it stores a text.
struct Id3v1Tag {
    QString title;
    QString artist;
    QString album;
    QString year;
    QString comment;
    int genre = 0; // 0..255
};

// Cuts trailing blanks of a fixed-width field (bytes as Latin-1). Only
// blanks count; a field whose characters 2..W are all blanks keeps its first
// character.
QString cutField(QByteArrayView field);

// The tag of a file whose block starts with "TAG" exactly; none otherwise.
std::optional<Id3v1Tag> parseId3v1Tag(const SongFileBytes& bytes);

} // namespace tm2
