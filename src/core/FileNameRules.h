#pragma once

#include <QStringList>
#include <QStringView>

#include <string_view>

namespace tm2 {

// The rules that tell song files and playlists apart by name. They differ on
// purpose, each as its command has always behaved; keep them apart.

// Song file: the name's last three characters are "mp3" in any letter case,
// no dot needed; every other file of the selector's list is a playlist.
bool isSongFileName(QStringView name);

// Listed file (the selector's "*.mp3;*.m3u"): the only rule that needs the
// dot; ".mp3" or ".m3u" in any letter case. Takes the file system's bytes.
inline bool isListedFileName(std::string_view name) {
    const size_t n = name.size();
    if (n < 4 || name[n - 4] != '.')
        return false;
    // Setting bit 5 lowers the letters M, P and U and maps nothing else onto them.
    const char m = char(name[n - 3] | 0x20);
    const char b = name[n - 2];
    const char c = name[n - 1];
    return m == 'm' && ((char(b | 0x20) == 'p' && c == '3') || (b == '3' && char(c | 0x20) == 'u'));
}

// Gathered file (a listed file a recursive gather takes as a song): every
// one but those ending exactly in "m3u"; the only rule that keeps letter
// case, so "mix.M3U" is gathered.
inline bool isGatheredFileName(std::string_view name) {
    return !name.ends_with("m3u");
}

// Counted playlist (the folder row whose lines the status line counts): the
// name ends in "m3u" in any letter case; unlike a song file's rule, it does
// not make every other row a song.
bool isCountedPlaylistName(QStringView name);

// Save target (the save dialog's offer): the name's last three characters
// are exactly one of `endings`, letter case as it stands ("X.M3U" is never
// offered).
bool isOfferedSaveName(QStringView name, const QStringList& endings);

} // namespace tm2
