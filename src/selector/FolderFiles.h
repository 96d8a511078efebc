#pragma once

#include "core/FileNameRules.h"

#include <QString>
#include <QStringList>

#include <cerrno>
#include <optional>
#include <string_view>

#include <dirent.h>

namespace tm2 {

// Whether a folder entry is a regular file or a real folder; the file
// system is asked only where the folder's listing does not say, and for
// links, which count as files when they lead to one and never as folders.
bool isRegularFile(int folderFd, const dirent* entry);
bool isRealFolder(int folderFd, const dirent* entry);

// Calls `file` for every song and playlist file of an open folder and
// `subfolder` for every folder in it, in the order the folder gives them;
// names are the file system's bytes. Hidden (dot) entries are left out.
// False when the folder could not be read to its end.
template <class FileVisitor, class FolderVisitor>
bool readFolder(DIR* folder, FileVisitor&& file, FolderVisitor&& subfolder) {
    const int folderFd = ::dirfd(folder);
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry)
            return errno == 0;
        const std::string_view name(entry->d_name);
        if (name.front() == '.')
            continue;
        if (isListedFileName(name) && isRegularFile(folderFd, entry))
            file(name);
        else if (isRealFolder(folderFd, entry))
            subfolder(name);
    }
}

// The selector's file list of `folder`, in NameOrder; nothing when the
// folder cannot be read.
std::optional<QStringList> readFolderFiles(const QString& folder);

} // namespace tm2
