/*
 * Tells files from folders among folder entries, asking the file system only for links and untyped
 * entries, and reads a folder's listed names into a NameOrder-sorted list.
 */
#include "selector/FolderFiles.h"

#include "core/fs/PathCodec.h"
#include "core/fs/UniqueFd.h"
#include "selector/NameOrder.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace tm2 {

bool isRegularFile(int folderFd, const dirent* entry) {
    if (entry->d_type == DT_REG)
        return true;
    // fstatat with no flags follows links, so a link to a regular file counts as one.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    return ::fstatat(folderFd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

bool isRealFolder(int folderFd, const dirent* entry) {
    if (entry->d_type == DT_DIR)
        return true;
    // Links are not looked up, and the look-up passes AT_SYMLINK_NOFOLLOW, so a link is never a
    // folder.
    if (entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    return ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode);
}

std::optional<QStringList> readFolderFiles(const QString& folder) {
    UniqueFd fd =
        openRetrying(AT_FDCWD, pathToBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!fd.isOpen())
        return std::nullopt;
    // When fdopendir fails, `fd` still owns the descriptor and closes it on return.
    DIR* opened = ::fdopendir(fd.get());
    if (!opened)
        return std::nullopt;
    // The folder stream owns the descriptor from here on.
    fd.release();
    QStringList names;
    const bool read = readFolder(
        opened,
        [&names](std::string_view name) {
            names.append(
                pathFromBytes(QByteArrayView(name.data(), static_cast<qsizetype>(name.size()))));
        },
        [](std::string_view) {});
    ::closedir(opened);
    if (!read)
        return std::nullopt;
    NameOrder().sort(names);
    return names;
}

} // namespace tm2
