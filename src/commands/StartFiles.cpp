/*
 * Works out what each path named on the command line is, and adds it through the same routines the
 * file selector's commands use. startFileKind sorts a path into song, folder, playlist or
 * unusable, and addStartFiles acts on that kind in command-line order. Songs are appended one at a
 * time, sharing one BitratePass. The playlist's figures and numbers are refreshed once after a run
 * of appended songs, not after each one. Folder gathers and playlist imports reset that pending
 * flag.
 */
#include "commands/StartFiles.h"

#include "core/FileNameRules.h"
#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "files/M3u.h"
#include "mp3/SongInfo.h"
#include "playlist/Numbering.h"
#include "playlist/Statistics.h"
#include "selector/Adding.h"
#include "selector/FolderListing.h"
#include "selector/RecursiveGet.h"

#include <sys/stat.h>

namespace tm2 {

namespace {

// With no slash, lastIndexOf gives -1 and mid(0) returns the whole path. A path ending in a slash
// gives an empty name.
QString fileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Appends the song at `path` as ">>" appends a listed song. False, with
// nothing appended, when the playlist is full.
bool appendSong(AppState& state, const QString& path, BitratePass& pass,
                const DisplaySwitches& shown) {
    if (state.playlist.isFull())
        return false;
    const QString name = fileNameOf(path);
    // The row is built as the folder listing builds one, then turned into a playlist row numbered
    // count()+1, one past the current last row.
    const FolderRow source =
        songFolderRow(name, path, scanSong(path, pass, songReading(state.settings)));
    state.playlist.append(playlistRowFromFolderRow(state, source, path, state.playlist.count() + 1,
                                                   HiddenPathName::ShownLine, shown));
    return true;
}

} // namespace

StartFileKind startFileKind(const QString& path) {
    // Folders are tested first, so a folder named "x.mp3" is gathered rather than taken as a song.
    if (isEnterableFolder(path))
        return StartFileKind::Folder;
    const std::optional<struct stat> status = statPath(path);
    if (!status || !S_ISREG(status->st_mode))
        return StartFileKind::Unusable;
    const QString name = fileNameOf(path);
    if (!isListedFileName(pathToBytes(name).toStdString()))
        return StartFileKind::Unusable;
    // Any listed name that is not a song name counts as a playlist.
    return isSongFileName(name) ? StartFileKind::Song : StartFileKind::Playlist;
}

void addStartFiles(AppState& state, Host& host, GatherEvents& events, const QStringList& paths,
                   const DisplaySwitches& shown) {
    BitratePass pass;
    // Songs appended since the last rebuild still want their figures and numbers.
    bool songsAppended = false;
    for (const QString& given : paths) {
        const QString path = absoluteCleanPath(given);
        switch (startFileKind(path)) {
        case StartFileKind::Song:
            // On a full playlist the songs appended so far get their figures and numbers before
            // the report, and the remaining paths are never looked at.
            if (!appendSong(state, path, pass, shown)) {
                PlayStats(state, host);
                RefreshCount(state.playlist);
                reportFullPlaylist(host);
                return;
            }
            songsAppended = true;
            break;
        case StartFileKind::Folder:
            RecurseDirectory(state, host, events, path, shown);
            songsAppended = false;
            break;
        case StartFileKind::Playlist:
            importPlaylistFile(state, host, path, shown);
            songsAppended = false;
            break;
        case StartFileKind::Unusable:
            break;
        }
        // A gather or an import that filled the playlist has said so.
        if (state.playlist.isFull() && !songsAppended)
            break;
    }
    if (songsAppended) {
        PlayStats(state, host);
        RefreshCount(state.playlist);
    }
}

} // namespace tm2
