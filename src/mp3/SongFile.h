#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace tm2 {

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
};

// Reads what the tag reader and the time estimate need; the file is closed
// again before it returns.
SongFileBytes readSongFile(const QString& path);

} // namespace tm2
