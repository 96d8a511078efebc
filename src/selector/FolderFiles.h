#pragma once

#include "selector/NameOrder.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tm2 {

// A song or playlist file of the selector: its name ends in ".mp3" or
// ".m3u", in any letter case ("*.mp3;*.m3u").
bool matchesSelectorPattern(QStringView name);

// A song row's file: the name's last three characters are "mp3", in any
// letter case; every other listed file is a playlist.
bool isSongFileName(QStringView name);

// What one reading of an open folder found: the names of its song and
// playlist files and of its subfolders, hidden (dot) entries left out, each
// list in NameOrder. Files are regular files, also through a symbolic link;
// subfolders are real folders, never symbolic links to one.
struct FolderEntries {
    QStringList files;
    QStringList subfolders;
};

// Reads the folder open as `folderFd` (which stays open). False when the
// folder cannot be read.
bool readFolderEntries(int folderFd, const NameOrder& order, FolderEntries& entries,
                       bool wantSubfolders);

// The selector's file list of `folder`; nothing when it cannot be read.
std::optional<QStringList> readFolderFiles(const QString& folder);

} // namespace tm2
