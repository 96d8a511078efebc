/*
 * Passes paths held as QString to POSIX calls as the bytes pathToBytes gives, and turns names read
 * back into text with pathFromBytes. Relative paths resolve against the working folder that getcwd
 * reports. readFolderEntries opens the folder as a descriptor, hands that descriptor to a DIR
 * stream, and makes each entry's look-up relative to the same descriptor.
 */
#include "core/fs/PathFileSystem.h"

#include "core/fs/LongPath.h"
#include "core/fs/PathCodec.h"
#include "core/fs/UniqueFd.h"

#include <QByteArray>
#include <QDir>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tm2 {

namespace {

// closedir also closes the descriptor that fdopendir took, so this deleter frees the folder's
// descriptor once UniqueFd has released it.
struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

} // namespace

namespace {

// An empty path gives nothing without any system call; AT_SYMLINK_NOFOLLOW in flags makes the
// look-up an lstat.
std::optional<struct stat> statWith(QStringView path, int flags) {
    struct stat info;
    if (path.isEmpty() || !statAnyLength(AT_FDCWD, pathToBytes(path).constData(), info, flags))
        return std::nullopt;
    return info;
}

} // namespace

std::optional<struct stat> statPath(QStringView path) {
    return statWith(path, 0);
}

std::optional<struct stat> lstatPath(QStringView path) {
    return statWith(path, AT_SYMLINK_NOFOLLOW);
}

bool pathExists(QStringView path) {
    return statPath(path).has_value();
}

bool isEnterableFolder(QStringView path) {
    const std::optional<struct stat> info = statPath(path);
    return info && S_ISDIR(info->st_mode) &&
           accessAnyLength(AT_FDCWD, pathToBytes(path).constData(), R_OK | X_OK);
}

QString workingFolder() {
    // glibc allocates a buffer as large as the path needs.
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? pathFromBytes(folder.get()) : QString();
}

// Only a leading "/" counts as absolute; otherwise "a/../b" in "/home/u" becomes "/home/u/a/../b"
// unchanged.
QByteArray absolutePathBytes(const QByteArray& path) {
    if (path.startsWith('/'))
        return path;
    return pathToBytes(workingFolder()) + '/' + path;
}

QString absoluteCleanPath(QStringView path) {
    // cleanPath works on the text alone, so escaped bytes pass through it.
    if (path.startsWith(u'/'))
        return QDir::cleanPath(path.toString());
    return QDir::cleanPath(workingFolder() + QLatin1Char('/') + path.toString());
}

// Examples: "/a/b" gives "/a"; "/a" and "/" give "/", since a slash at index 0 is the root.
QString absoluteFolderOf(QStringView path) {
    const QString absolute = absoluteCleanPath(path);
    const qsizetype slash = absolute.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

std::optional<QString> canonicalPath(QStringView path) {
    if (path.isEmpty())
        return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(pathToBytes(path).constData(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return pathFromBytes(resolved.get());
}

bool renamePath(QStringView from, QStringView to) {
    return ::rename(pathToBytes(from).constData(), pathToBytes(to).constData()) == 0;
}

bool removeFilePath(QStringView path) {
    return ::unlink(pathToBytes(path).constData()) == 0;
}

// For "/a/b/c" the loop makes "/a", "/a/b" and "/a/b/c" in turn; searching from index 1 skips the
// root's own slash.
bool makeFolders(QStringView path, mode_t mode) {
    const QByteArray bytes = pathToBytes(absoluteCleanPath(path));
    for (qsizetype slash = bytes.indexOf('/', 1);; slash = bytes.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? bytes : bytes.left(slash);
        // EEXIST is accepted for any part already there, even one that is a file, so the closing
        // stat decides the result.
        if (!makeFolderAnyLength(AT_FDCWD, part.constData(), mode) && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    struct stat info;
    return statAnyLength(AT_FDCWD, bytes.constData(), info) && S_ISDIR(info.st_mode);
}

std::optional<QList<FolderEntry>> readFolderEntries(QStringView folder, ExecuteCheck execute) {
    UniqueFd fd =
        openRetrying(AT_FDCWD, pathToBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!fd.isOpen())
        return std::nullopt;
    // When fdopendir fails, fd still owns the descriptor and closes it on return.
    const std::unique_ptr<DIR, FolderCloser> opened(::fdopendir(fd.get()));
    if (!opened)
        return std::nullopt;
    // The folder stream owns the descriptor from here on.
    const int folderFd = fd.release();

    QList<FolderEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on an error, and only an error sets errno, so
        // errno is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(opened.get());
        if (!entry)
            break;
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        FolderEntry listed{.name = pathFromBytes(name)};
        // A folder of many files is listed at the cost of reading it: only
        // a link (whose target counts) or a file system that records no
        // types needs a look-up.
        if (entry->d_type == DT_DIR || entry->d_type == DT_REG) {
            listed.isFolder = entry->d_type == DT_DIR;
            listed.isRegularFile = entry->d_type == DT_REG;
        } else if (struct stat info; (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                                     ::fstatat(folderFd, entry->d_name, &info, 0) == 0) {
            // fstatat with flags 0 follows the link, so a link to a folder lists as a folder; a
            // broken link fails and stays neither. Other recorded types, such as a pipe, get no
            // look-up and are neither.
            listed.isFolder = S_ISDIR(info.st_mode);
            listed.isRegularFile = S_ISREG(info.st_mode);
        }
        // AT_EACCESS judges with the effective ids; an entry that is not a regular file never
        // counts as executable.
        listed.isExecutable = execute == ExecuteCheck::Ask && listed.isRegularFile &&
                              ::faccessat(folderFd, entry->d_name, X_OK, AT_EACCESS) == 0;
        entries.append(std::move(listed));
    }
    if (errno != 0)
        return std::nullopt;
    return entries;
}

} // namespace tm2
