#pragma once

#include <QString>

#include <cstdint>

namespace tm2 {

// The bitrate lookup of one pass over songs (a rebuild or a folder listing).
// Header bytes with no table entry (80 and 96) keep the bitrate the previous
// file of the pass set; the first file of a pass falls back to 128.
class BitratePass {
public:
    // kbit/s for the header's bitrate byte (byte 3) and version byte (byte 2).
    int bitrate(std::uint8_t versionByte, std::uint8_t bitrateByte);

private:
    int last_ = 128;
};

// Whole seconds of a file of `length` bytes at `kbps`, cut toward zero.
int estimateSeconds(qint64 length, int kbps);

// " 03:07", " 125:00": a blank, minutes and seconds of at least two digits.
QString TrackTime(int seconds);

} // namespace tm2
