#pragma once

#include "mp3/Id3v1Tag.h"
#include "mp3/TrackTime.h"

#include <optional>

namespace tm2 {

// What one scan of a song file yields: its tag, if any, and its play time.
struct SongInfo {
    std::optional<Id3v1Tag> tag;
    int seconds = 0;
    QString time; // TrackTime text
};

// What the bytes read of a song give, the bitrate taken from `pass`.
SongInfo songInfo(const SongFileBytes& bytes, BitratePass& pass);

// Reads the song and gives what its bytes give.
SongInfo scanSong(const QString& path, BitratePass& pass);

} // namespace tm2
