#pragma once

#include "mp3/SongFile.h"

#include <QString>

namespace tm2::winplay3 {

// What the player shows for a song: "artist - title" from its ID3v1 tag,
// or from its ID3v2 tag when it has no ID3v1 tag (either alone when the
// other is blank), else the file name.
QString songLabel(const QString& path);
// The same from the song's bytes, already read.
QString songLabel(const QString& path, const SongFileBytes& bytes);

// The file name as a person reads it: what a song without a tag shows.
QString plainSongLabel(const QString& path);

} // namespace tm2::winplay3
