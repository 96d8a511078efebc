#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "playlist/DisplayLine.h"

#include <QString>
#include <QStringList>

namespace tm2 {

class GatherEvents;

// What a file or folder named on the command line is to the playlist.
enum class StartFileKind { Song, Folder, Playlist, Unusable };

// A folder we may enter is gathered; a regular file is a song or a
// playlist by the folder list's name rules ("*.mp3;*.m3u", any letter
// case); anything else, or nothing at all, cannot be added.
StartFileKind startFileKind(const QString& path);

// Adds what the command line names, in its order, the way the file
// selector's commands add it: a song as ">>" adds a selected song (read
// now, as the folder listing reads it), a folder gathered as "Recurse
// Directory" gathers it, a playlist file imported as its double-click
// imports it. Relative paths are taken from the working folder; what
// cannot be added is passed over. A full playlist ends the adding.
void addStartFiles(AppState& state, Host& host, GatherEvents& events, const QStringList& paths,
                   const DisplaySwitches& shown);

} // namespace tm2
