#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

#include <sys/stat.h>

namespace tm2 {

// File system calls on paths held as text, each path passed by the bytes
// the path codec gives it. Qt's file classes encode names with the locale,
// which loses every byte that is not UTF-8; these helpers do not.

// stat() of `path` (links followed) and lstat() (the link itself), for a
// path of any length.
std::optional<struct stat> statPath(QStringView path);
std::optional<struct stat> lstatPath(QStringView path);

// Whether anything is at `path`, a link counting by what it leads to.
bool pathExists(QStringView path);

// Whether `path` is a folder (or a link to one) that we may list and enter.
bool isEnterableFolder(QStringView path);

// The working folder; empty when it cannot be had.
QString workingFolder();

// `path` (file system bytes) made absolute against the working folder and
// nothing else: "." and ".." stay, so that a name after a link means what
// it meant here when another process takes it.
QByteArray absolutePathBytes(const QByteArray& path);

// `path` made absolute against the working folder, with "." and ".."
// resolved and repeated or trailing "/" removed (as QDir::cleanPath does;
// no link is looked at).
QString absoluteCleanPath(QStringView path);

// The folder part of `path` made absolute (what QFileInfo::absolutePath
// gives): the folder a relative name in a file at `path` refers to.
QString absoluteFolderOf(QStringView path);

// The path with every link resolved (realpath); nothing when some part of
// it is missing.
std::optional<QString> canonicalPath(QStringView path);

// rename() and unlink() by bytes.
bool renamePath(QStringView from, QStringView to);
bool removeFilePath(QStringView path);

// Makes `path` and the folders above it that are missing (`mode` less the
// umask). True when the folder is there afterwards.
bool makeFolders(QStringView path, mode_t mode = 0777);

// One entry of a folder, with what it is when links are followed (a link
// that leads nowhere is neither a folder nor a regular file).
struct FolderEntry {
    QString name;
    bool isFolder = false;
    bool isRegularFile = false;
    // A regular file that we may execute (only when asked for).
    bool isExecutable = false;
};

// Whether readFolderEntries asks the system, file by file, which regular
// files we may execute: a list of programs needs it, others do not.
enum class ExecuteCheck { Skip, Ask };

// The entries of `folder` other than "." and "..", in the order the folder
// gives them; nothing when the folder cannot be read to its end. The type
// the folder records for an entry is taken as it is; only links and entries
// of unrecorded type are looked up.
std::optional<QList<FolderEntry>> readFolderEntries(QStringView folder,
                                                    ExecuteCheck execute = ExecuteCheck::Skip);

} // namespace tm2
