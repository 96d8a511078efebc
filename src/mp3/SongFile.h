#pragma once

#include "core/settings/Settings.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace tm2 {

struct ModernSongData;

// Whether a read also takes the song's ID3v2 or APE tag and its exact play
// time (the user's option; off by default).
enum class SongReading { Plain, WithModernTags };

inline SongReading songReading(const Settings& settings) {
    return settings.ReadModernTags ? SongReading::WithModernTags : SongReading::Plain;
}

// The few bytes of a song file the system ever looks at, read with plain
// POSIX calls (one open, fstat, two preads, close): the length, the two
// header bytes and, for files longer than 129 bytes, the last 128 bytes.
struct SongFileBytes {
    bool readable = false;        // false: could not be opened or read; treated as empty
    qint64 length = 0;            // whole file length in bytes (0 when unreadable)
    std::uint8_t versionByte = 0; // byte 2 (offset 1); 0 when the file is shorter
    std::uint8_t bitrateByte = 0; // byte 3 (offset 2); 0 when the file is shorter
    bool hasTagBlock = false;     // length > 129 and the last 128 bytes were read
    // What fstat found of the opened file, kept even when a read then failed.
    bool regularFile = false;
    qint64 fileSize = 0;
    std::array<std::uint8_t, 128> tagBlock{};
    // What TagLib found, for a SongReading::WithModernTags read of a readable
    // regular file; shared, as the bytes are handed between threads.
    std::shared_ptr<const ModernSongData> modern{};
};

// Reads what the tag reader and the time estimate need; the file is closed
// again before it returns. With modern tags, TagLib reads the same open file.
SongFileBytes readSongFile(const QString& path, SongReading reading = SongReading::Plain);

} // namespace tm2
