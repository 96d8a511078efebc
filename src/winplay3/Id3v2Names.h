#pragma once

#include <QString>

#include <optional>

namespace tm2::winplay3 {

// The title and artist of a song's ID3v2 tag, either of them empty when
// the tag has none.
struct Id3v2Names {
    QString title;
    QString artist;
};

// Reads the ID3v2 tag at the start of the song `path` names (by its
// bytes) with libmpg123; none when the file cannot be opened, is not a
// regular file or has no such tag. Pictures in the tag are not kept, and
// control characters in the texts read as blanks. Safe on any thread.
std::optional<Id3v2Names> readId3v2Names(const QString& path);

} // namespace tm2::winplay3
