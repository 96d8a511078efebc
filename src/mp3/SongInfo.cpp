#include "mp3/SongInfo.h"

namespace tm2 {

SongInfo scanSong(const QString& path, BitratePass& pass) {
    const SongFileBytes bytes = readSongFile(path);

    SongInfo info;
    info.tag = parseId3v1Tag(bytes);
    if (bytes.readable) {
        const int kbps = pass.bitrate(bytes.versionByte, bytes.bitrateByte);
        info.seconds = estimateSeconds(bytes.length, kbps);
    }
    info.time = TrackTime(info.seconds);
    return info;
}

} // namespace tm2
