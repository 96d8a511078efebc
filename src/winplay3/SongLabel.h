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

// The label as the song's last bytes give it: from its ID3v1 tag, else the
// file name. An ID3v2 tag is not read: libmpg123 reads one whole, pictures
// and all, which can take long enough to stall the window's thread.
QString quickSongLabel(const QString& path);

// The file name as a person reads it: what a song without a tag shows.
QString plainSongLabel(const QString& path);

} // namespace tm2::winplay3
