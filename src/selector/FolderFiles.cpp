#include "selector/FolderFiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tm2 {

namespace {

bool endsWithNoCase(const char* name, size_t length, const char* ending) {
    const size_t size = std::strlen(ending);
    return length >= size && ::strncasecmp(name + length - size, ending, size) == 0;
}

// The d_type of an entry, asking the file system only when the folder's
// listing does not say or the entry is a link (files are taken through
// links, folders never).
bool isRegularFile(int folderFd, const dirent* entry) {
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    return ::fstatat(folderFd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

bool isRealFolder(int folderFd, const dirent* entry) {
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    return ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode);
}

} // namespace

bool matchesSelectorPattern(QStringView name) {
    return name.endsWith(u".mp3", Qt::CaseInsensitive) ||
           name.endsWith(u".m3u", Qt::CaseInsensitive);
}

bool isSongFileName(QStringView name) {
    return name.endsWith(u"mp3", Qt::CaseInsensitive);
}

bool readFolderEntries(int folderFd, const NameOrder& order, FolderEntries& entries,
                       bool wantSubfolders) {
    // fdopendir takes over the descriptor it is given; the caller keeps its own.
    const int ownFd = ::dup(folderFd);
    if (ownFd < 0)
        return false;
    DIR* folder = ::fdopendir(ownFd);
    if (!folder) {
        ::close(ownFd);
        return false;
    }
    ::rewinddir(folder);
    entries.files.clear();
    entries.subfolders.clear();
    bool complete = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) {
            complete = errno == 0;
            break;
        }
        const char* name = entry->d_name;
        if (name[0] == '.')
            continue;
        const size_t length = std::strlen(name);
        if ((endsWithNoCase(name, length, ".mp3") || endsWithNoCase(name, length, ".m3u")) &&
            isRegularFile(folderFd, entry))
            entries.files.append(QFile::decodeName(QByteArray::fromRawData(name, length)));
        else if (wantSubfolders && isRealFolder(folderFd, entry))
            entries.subfolders.append(QFile::decodeName(QByteArray::fromRawData(name, length)));
    }
    ::closedir(folder);
    order.sort(entries.files);
    order.sort(entries.subfolders);
    return complete;
}

std::optional<QStringList> readFolderFiles(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    FolderEntries entries;
    const bool read = readFolderEntries(fd, NameOrder(), entries, false);
    ::close(fd);
    if (!read)
        return std::nullopt;
    return std::move(entries.files);
}

} // namespace tm2
