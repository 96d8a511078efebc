/*
 * Turns the bytes read of one song into its shown tag and play time: the ID3v1 tag and a bitrate
 * estimate come first, and a modern read's tag and time fill in or replace them.
 */
#include "mp3/SongInfo.h"

#include "mp3/ModernTag.h"

namespace tm2 {

SongInfo scanSong(const QString& path, BitratePass& pass, SongReading reading) {
    return songInfo(readSongFile(path, reading), pass);
}

SongInfo songInfo(const SongFileBytes& bytes, BitratePass& pass) {
    SongInfo info;
    info.tag = parseId3v1Tag(bytes);
    // An unreadable file keeps 0 seconds and leaves the pass's last bitrate as it was.
    if (bytes.readable) {
        const int kbps = pass.bitrate(bytes.versionByte, bytes.bitrateByte);
        info.seconds = estimateSeconds(bytes.length, kbps);
    }
    if (const ModernSongData* modern = bytes.modern.get()) {
        if (!info.tag && modern->tag) {
            info.tag = modern->tag;
            info.genreText = modern->genreText;
        }
        if (modern->seconds)
            info.seconds = *modern->seconds;
    }
    info.time = TrackTime(info.seconds);
    return info;
}

} // namespace tm2
