#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "mp3/SongInfo.h"

#include <QString>

namespace tm2 {

// The folder row of a song file as its scan found it, tagged or untagged.
FolderRow songFolderRow(const QString& fileName, const QString& fullPath, const SongInfo& song);

// The folder row of a playlist file; the file itself is not opened.
FolderRow playlistFolderRow(const QString& fileName, const QString& fullPath);

// The full path of the file of folder row `row`: the selector's folder and
// the file list's name at that index.
QString folderRowPath(const AppState& state, int row);

// Reads every file of the selector's file list into the folder table, with
// progress on the status line, then "Ready..." and the folder's figures.
void listFolderRows(AppState& state, Host& host);

// The selector's folder changed: the file list follows it and, unless a
// recursive gather runs, the folder is listed. False, with nothing changed,
// when the folder cannot be read.
bool Dir1_Change(AppState& state, Host& host, const QString& folder);

} // namespace tm2
