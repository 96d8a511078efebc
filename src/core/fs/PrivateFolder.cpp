/*
 * Judges a folder private by lstat alone, in a fixed order: missing, not a folder (a link
 * included), another owner, then any group or other permission bit. makePrivateFolder runs that
 * check first and creates only what is missing, then rechecks the absolute path. userRuntimeFolder
 * applies the same check to the runtime folder named in the environment.
 */
#include "core/fs/PrivateFolder.h"

#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"

#include <QByteArray>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace tm2 {

namespace {

constexpr mode_t PrivateMode = 0700;

} // namespace

PrivateFolderCheck checkPrivateFolder(QStringView path) {
    const std::optional<struct stat> info = lstatPath(path);
    if (!info)
        return PrivateFolderCheck::Missing;
    if (!S_ISDIR(info->st_mode))
        return PrivateFolderCheck::NotAFolder;
    if (info->st_uid != ::geteuid())
        return PrivateFolderCheck::OtherOwner;
    // Mode 0750 fails here, because the group bits 050 are set; 0700 and 0500 pass.
    if ((info->st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return PrivateFolderCheck::OpenToOthers;
    return PrivateFolderCheck::Ok;
}

PrivateFolderCheck makePrivateFolder(QStringView path) {
    const PrivateFolderCheck before = checkPrivateFolder(path);
    if (before != PrivateFolderCheck::Missing)
        return before;
    const QString absolute = absoluteCleanPath(path);
    const QString parent = absoluteFolderOf(absolute);
    // A parent that cannot be made shows up only as the mkdir below failing.
    if (!pathExists(parent))
        makeFolders(parent, PrivateMode);
    // mkdir never follows a link at the last name: a link planted there
    // makes it fail with EEXIST, and the check below refuses the link.
    if (::mkdir(pathToBytes(absolute).constData(), PrivateMode) != 0 && errno != EEXIST)
        return PrivateFolderCheck::Missing;
    // Rechecked even after EEXIST: whatever appeared at the name is judged as it stands.
    return checkPrivateFolder(absolute);
}

std::optional<QString> userRuntimeFolder() {
    // An unset variable reads as empty and fails the absolute-path test.
    const QString runtime = pathFromBytes(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.startsWith(u'/') || checkPrivateFolder(runtime) != PrivateFolderCheck::Ok)
        return std::nullopt;
    return runtime;
}

QString describePrivateFolderCheck(PrivateFolderCheck check) {
    switch (check) {
    case PrivateFolderCheck::Ok:
        return QStringLiteral("it is private");
    case PrivateFolderCheck::Missing:
        return QStringLiteral("it cannot be made");
    case PrivateFolderCheck::NotAFolder:
        return QStringLiteral("it is not a folder (or is a link)");
    case PrivateFolderCheck::OtherOwner:
        return QStringLiteral("it belongs to another user");
    case PrivateFolderCheck::OpenToOthers:
        return QStringLiteral("other users may enter or write it");
    }
    return {};
}

} // namespace tm2
