#include "mp3/SongInfo.h"

namespace tm2 {

SongInfo songInfoOf(const SongFileBytes& bytes, BitratePass& pass) {
    SongInfo info;
    info.tag = parseId3v1Tag(bytes);
    if (bytes.readable) {
        const int kbps = pass.bitrate(bytes.versionByte, bytes.bitrateByte);
        info.seconds = estimateSeconds(bytes.length, kbps);
    }
    info.time = TrackTime(info.seconds);
    return info;
}

SongInfo scanSong(const QString& path, BitratePass& pass) {
    return songInfoOf(readSongFile(path), pass);
}

} // namespace tm2
