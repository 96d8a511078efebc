#pragma once

#include <QStringList>
#include <QStringView>

#include <string_view>

namespace tm2 {

// The rules that tell song files and playlists apart by name. They differ on
// purpose, each as its command has always behaved; keep them apart.

// Song file: ends in "mp3", any letter case, no dot needed; every other listed file is a playlist.
bool isSongFileName(QStringView name);

// Listed file ("*.mp3;*.m3u"): the only rule that needs the dot; any letter case; raw bytes.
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

// Gathered file (a recursive gather's song): any listed file not ending exactly in "m3u".
inline bool isGatheredFileName(std::string_view name) {
    return !name.ends_with("m3u");
}

// Counted playlist (its lines go on the status line): ends in "m3u", any letter case.
bool isCountedPlaylistName(QStringView name);

// Save target (the save dialog's offer): ends in one of `endings`, letter case as it stands.
bool isOfferedSaveName(QStringView name, const QStringList& endings);

} // namespace tm2
