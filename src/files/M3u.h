#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "playlist/DisplayLine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace tm2 {

// How the paths of a playlist file are written: as stored, or each in its
// short form (ShortPath; empty when it has none).
enum class PathForm { AsStored, Short };

// The playlist file for `paths`: one path a line, each line ended by CR LF,
// nothing else; no paths give no bytes. Paths keep the file system's bytes
// (pathToBytes).
QByteArray m3uText(const QStringList& paths, PathForm form);

// Writes that text to an open device; false when not every byte went out.
bool writeM3u(QIODevice& device, const QStringList& paths, PathForm form);

// Replaces `fileName` (relative names from the working folder) with the
// playlist file. The file is written aside and renamed into place, so a
// failed save leaves an earlier file of that name whole.
bool saveM3uFile(const QString& fileName, const QStringList& paths, PathForm form);

// The same for a file in a private folder of the user's: a link at
// `fileName` is replaced by the new file, never followed.
bool replaceM3uFile(const QString& fileName, const QStringList& paths, PathForm form);

// Imports the playlist file `fileName` into the playlist: with `AutoClear`
// on the playlist is emptied first; every line of at least six characters
// that names a file longer than 128 bytes is appended as a path; then the
// whole playlist is rebuilt and its figures shown (PlayStats). Lines end at
// CR LF, CR or LF; a line starting with "#" is skipped unopened. A relative
// line names a file in the playlist file's own folder (appended as that
// folder's path and the line) or else in the working folder (appended as
// it stands). Lines are file name bytes (pathFromBytes). A file that cannot
// be read, or is no regular file (a named pipe is never waited on), adds
// nothing. An import that fills the playlist to its row limit
// stops there, keeps what it has and says so.
void importPlaylistFile(AppState& state, Host& host, const QString& fileName,
                        const DisplaySwitches& shown);

} // namespace tm2
