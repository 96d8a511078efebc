#include "core/fs/AtomicSave.h"

#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tm2 {

namespace {

// The file the new contents replace: `fileName` itself, or the file a link
// of that name leads to, so the link stays. Nothing when the name stands
// for anything but a regular file or a link to one, or for a link that
// leads nowhere.
std::optional<QString> replacedFile(const QString& fileName) {
    const std::optional<struct stat> itself = lstatPath(fileName);
    if (!itself)
        return fileName;
    if (S_ISREG(itself->st_mode))
        return fileName;
    if (!S_ISLNK(itself->st_mode))
        return std::nullopt;
    const std::optional<struct stat> target = statPath(fileName);
    if (!target || !S_ISREG(target->st_mode))
        return std::nullopt;
    return canonicalPath(fileName);
}

// Creates a new file beside `target` for the new contents, with the
// permissions the umask gives a new file. -1 when none can be made.
int createBeside(const QString& target, QString& created) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = target + QStringLiteral(".%1.new").arg(QRandomGenerator::global()->generate(), 8,
                                                         16, QLatin1Char('0'));
        const int fd = openPath(created, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes what `write` gives into the open descriptor `fd`, which it closes:
// unbuffered, so every write reaches the file or reports its failure.
bool writeAndSync(int fd, const std::function<bool(QIODevice&)>& write) {
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const bool written = write(file) && ::fsync(fd) == 0;
    file.close();
    return written;
}

// The target itself truncated and written, for a folder that takes no new
// file beside it.
bool writeInPlace(const QString& target, const std::function<bool(QIODevice&)>& write) {
    const int fd = openPath(target, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    return writeAndSync(fd, write);
}

} // namespace

bool saveAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write,
                    WhenNoTemporaryFile fallback) {
    // The new file would take the place of a named pipe, a device or a
    // socket of that name; only a regular file (or a link to one) is
    // replaced. Names go through the path codec, so a name that is not
    // UTF-8 is saved under its own bytes.
    const std::optional<QString> target = replacedFile(fileName);
    if (!target || fileName.isEmpty())
        return false;
    // A file we may not write is not replaced behind its back: renaming a
    // new file over it would pass over its permissions.
    if (pathExists(*target) &&
        ::faccessat(AT_FDCWD, pathToBytes(*target).constData(), W_OK, AT_EACCESS) != 0)
        return false;
    QString created;
    const int fd = createBeside(*target, created);
    if (fd < 0) {
        const bool folderRefuses = errno == EACCES || errno == EPERM;
        return fallback == WhenNoTemporaryFile::WriteInPlace && folderRefuses &&
               writeInPlace(*target, write);
    }
    // The new file keeps the permissions of the one it replaces.
    if (const std::optional<struct stat> old = statPath(*target))
        ::fchmod(fd, old->st_mode & 07777);

    if (writeAndSync(fd, write) && renamePath(created, *target))
        return true;
    removeFilePath(created);
    return false;
}

bool replaceAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write) {
    if (fileName.isEmpty())
        return false;
    if (const std::optional<struct stat> itself = lstatPath(fileName)) {
        if (!S_ISREG(itself->st_mode) && !S_ISLNK(itself->st_mode))
            return false;
    }
    QString created;
    const int fd = createBeside(fileName, created);
    if (fd < 0)
        return false;
    if (writeAndSync(fd, write) && renamePath(created, fileName))
        return true;
    removeFilePath(created);
    return false;
}

} // namespace tm2
