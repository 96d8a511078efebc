#pragma once

#include "core/SongTables.h"
#include "core/settings/Settings.h"
#include "mp3/SongInfo.h"

#include <QString>

namespace tm2 {

// Which pieces a playlist display line shows besides the title; each is on
// only when its switch (a check box of the display options) equals 1.
struct DisplaySwitches {
    bool artist = true; // Show1
    bool album = true;  // Show2
    bool year = true;   // Show3
    bool genre = true;  // Show4
    bool time = true;   // Show5
};

// The switches as `Show1` to `Show5` stand.
DisplaySwitches displaySwitches(const Settings& settings);

// The name an untagged song goes by: its path without the last four
// characters and without its folder.
QString untaggedName(const QString& path);

// What a display line shows besides its number.
struct LineTexts {
    // A tagged song's title; an untagged song's path or the name it goes by.
    QStringView name;
    // An untagged song never shows artist, album or year, whatever the
    // switches say.
    bool tagged = false;
    QStringView artist;
    QStringView album;
    QStringView year;
    QStringView genre; // "Unknown" for an untagged song
    QStringView time;
};

// The display line of a song: the plain number prefix of `number` (one
// blank, the number, ". "), the name and a blank, then the pieces that
// `shown` switches on, in their fixed order.
QString displayLine(int number, const LineTexts& texts, const DisplaySwitches& shown);

// The whole playlist row for a scanned song; its line starts with the plain
// number prefix of `number` (one blank, the number, ". ").
PlaylistRow makePlaylistRow(const QString& path, const SongInfo& song, const DisplaySwitches& shown,
                            bool hidePaths, int number);

} // namespace tm2
