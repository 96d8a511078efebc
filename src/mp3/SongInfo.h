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
    // A genre an ID3v2 or APE tag names by a text outside the genre table;
    // empty otherwise, when `tag->genre` stands.
    QString genreText;
};

// What the bytes read of a song give, the bitrate taken from `pass`. A
// song without an ID3v1 tag is shown from the ID3v2 or APE tag a modern
// read found, and a time that read found stands for the estimate.
SongInfo songInfo(const SongFileBytes& bytes, BitratePass& pass);

// Reads the song and gives what its bytes give.
SongInfo scanSong(const QString& path, BitratePass& pass, SongReading reading = SongReading::Plain);

} // namespace tm2
