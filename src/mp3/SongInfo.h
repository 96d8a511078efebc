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

// The tag and time of a song from the bytes read of it.
SongInfo songInfoOf(const SongFileBytes& bytes, BitratePass& pass);

// Reads the song at `path` and gives its tag and time.
SongInfo scanSong(const QString& path, BitratePass& pass);

} // namespace tm2
