#include "core/settings/SettingsLocation.h"

#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"
#include "core/fs/Paths.h"
#include "core/settings/SettingsFile.h"

#include <QByteArray>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

namespace tm2 {

namespace {

QString environmentPath(const char* name) {
    return pathFromBytes(qgetenv(name));
}

// A user's entry in the password database, with the buffer its texts live
// in.
struct PasswordEntry {
    std::vector<char> buffer;
    struct passwd entry {};
};

// Nothing when `user` has no entry.
std::unique_ptr<PasswordEntry> passwordEntry(uid_t user) {
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    auto found = std::make_unique<PasswordEntry>();
    found->buffer.resize(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd* result = nullptr;
    if (::getpwuid_r(user, &found->entry, found->buffer.data(), found->buffer.size(), &result) !=
            0 ||
        !result)
        return nullptr;
    return found;
}

QString passwordDatabaseHome() {
    const std::unique_ptr<PasswordEntry> user = passwordEntry(::getuid());
    if (!user || !user->entry.pw_dir)
        return {};
    return pathFromBytes(user->entry.pw_dir);
}

bool isAbsolute(const QString& path) {
    return path.startsWith(u'/');
}

// A base folder of the user's: `xdgFolder` (the XDG variable's value) when
// it is absolute, as a relative one is invalid and ignored; else
// `inHome` in the home folder. Empty when there is none.
QString userBaseFolder(const QString& xdgFolder, const ConfigEnvironment& environment,
                       const QString& inHome) {
    if (isAbsolute(xdgFolder))
        return xdgFolder;
    for (const QString& home : {environment.home, environment.passwordHome}) {
        if (isAbsolute(home))
            return folderFilePath(home, inHome);
    }
    return {};
}

// The base folder for configuration files; empty when there is none.
QString configHome(const ConfigEnvironment& environment) {
    return userBaseFolder(environment.xdgConfigHome, environment, QStringLiteral(".config"));
}

QString fileInWorkingFolder() {
    const QString name = QString::fromLatin1(SettingsFileName);
    const QString folder = workingFolder();
    return folder.isEmpty() ? name : folderFilePath(folder, name);
}

// A group that holds this user alone: the user's own group of the same
// name, with no other member listed. Where every user has such a group, a
// umask of 002 is usual and makes the user's files writable by it.
bool isPrivateGroupOfUser(gid_t gid) {
    const std::unique_ptr<PasswordEntry> found = passwordEntry(::geteuid());
    if (!found || found->entry.pw_gid != gid)
        return false;
    const struct passwd& user = found->entry;
    const long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> groupBuffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct group group {};
    struct group* foundGroup = nullptr;
    if (::getgrgid_r(gid, &group, groupBuffer.data(), groupBuffer.size(), &foundGroup) != 0 ||
        !foundGroup || std::strcmp(group.gr_name, user.pw_name) != 0)
        return false;
    for (char** member = group.gr_mem; member && *member; ++member) {
        if (std::strcmp(*member, user.pw_name) != 0)
            return false;
    }
    return true;
}

// Whether another user may write the file or folder `info` describes.
bool othersMayWrite(const struct stat& info) {
    if ((info.st_mode & S_IWOTH) != 0)
        return true;
    return (info.st_mode & S_IWGRP) != 0 && !isPrivateGroupOfUser(info.st_gid);
}

// Whether only this user (or root) can put another entry in place of one in
// `folder`. In a sticky folder others may add names but not replace ours.
bool holdsOnlyOurEntries(const QString& folder) {
    const std::optional<struct stat> info = statPath(folder);
    if (!info || (info->st_uid != ::geteuid() && info->st_uid != 0))
        return false;
    return !othersMayWrite(*info) || (info->st_mode & S_ISVTX) != 0;
}

// Why the entry `path` of the working folder, lstat() `entry`, may not be
// obeyed; nothing when it may. A link is judged itself, and by the file it
// leads to when there is one; a link that leads nowhere is left to the
// reader's and the writer's refusal.
std::optional<SettingsFileDistrust> distrustOf(const QString& path, const struct stat& entry) {
    const uid_t user = ::geteuid();
    const bool link = S_ISLNK(entry.st_mode);
    if (entry.st_uid != user)
        return link ? SettingsFileDistrust::LinkOfOtherOwner : SettingsFileDistrust::OtherOwner;
    if (!holdsOnlyOurEntries(absoluteFolderOf(path)))
        return SettingsFileDistrust::FolderOpenToOthers;
    if (!link)
        return othersMayWrite(entry) ? std::optional(SettingsFileDistrust::OpenToOthers)
                                     : std::nullopt;
    const std::optional<struct stat> target = statPath(path);
    const std::optional<QString> targetPath = canonicalPath(path);
    if (!target || !targetPath)
        return std::nullopt;
    if (target->st_uid != user)
        return SettingsFileDistrust::TargetOfOtherOwner;
    if (othersMayWrite(*target))
        return SettingsFileDistrust::OpenToOthers;
    if (!holdsOnlyOurEntries(absoluteFolderOf(*targetPath)))
        return SettingsFileDistrust::TargetFolderOpenToOthers;
    return std::nullopt;
}

QString configFolderFile(const ConfigEnvironment& environment) {
    const QString base = configHome(environment);
    if (base.isEmpty())
        return {};
    const QString folder = folderFilePath(base, QStringLiteral("tumblemix2"));
    return folderFilePath(folder, QString::fromLatin1(SettingsFileName));
}

} // namespace

QString describeSettingsFileDistrust(SettingsFileDistrust distrust) {
    switch (distrust) {
    case SettingsFileDistrust::OtherOwner:
        return QStringLiteral("it belongs to another user");
    case SettingsFileDistrust::LinkOfOtherOwner:
        return QStringLiteral("it is a link that belongs to another user");
    case SettingsFileDistrust::TargetOfOtherOwner:
        return QStringLiteral("it is a link to a file of another user");
    case SettingsFileDistrust::OpenToOthers:
        return QStringLiteral("other users may change it");
    case SettingsFileDistrust::FolderOpenToOthers:
        return QStringLiteral("other users may change its folder");
    case SettingsFileDistrust::TargetFolderOpenToOthers:
        return QStringLiteral("it is a link into a folder other users may change");
    }
    return {};
}

std::optional<SettingsFileDistrust> settingsFileDistrust(const QString& path) {
    const std::optional<struct stat> entry = lstatPath(path);
    if (!entry)
        return std::nullopt;
    return distrustOf(path, *entry);
}

ConfigEnvironment configEnvironment() {
    return {environmentPath("XDG_CONFIG_HOME"), environmentPath("HOME"), passwordDatabaseHome(),
            environmentPath("XDG_CACHE_HOME")};
}

QString cacheHome(const ConfigEnvironment& environment) {
    return userBaseFolder(environment.xdgCacheHome, environment, QStringLiteral(".cache"));
}

SettingsLocation settingsLocation(const ConfigEnvironment& environment) {
    const QString portable = fileInWorkingFolder();
    const QString inConfigFolder = configFolderFile(environment);
    const std::optional<struct stat> entry = lstatPath(portable);
    if (!entry)
        return inConfigFolder.isEmpty() ? SettingsLocation{portable, false, {}}
                                        : SettingsLocation{inConfigFolder, true, {}};
    const std::optional<SettingsFileDistrust> distrust = distrustOf(portable, *entry);
    if (!distrust)
        return {portable, false, {}};
    return {inConfigFolder, !inConfigFolder.isEmpty(),
            SettingsLocation::PassedOver{portable, *distrust}};
}

QString passedOverMessage(const SettingsLocation& location) {
    if (!location.passedOver)
        return {};
    const QString passedOver = QStringLiteral("The settings file %1 was passed over: %2.")
                                   .arg(location.passedOver->filePath,
                                        describeSettingsFileDistrust(location.passedOver->reason));
    if (location.filePath.isEmpty())
        return passedOver + QStringLiteral("\rThe settings of this session will not be kept.");
    return passedOver + QStringLiteral("\rThe settings are read from and saved to %1 instead.")
                            .arg(location.filePath);
}

bool makeSettingsFolder(const SettingsLocation& location) {
    if (!location.inConfigFolder)
        return true;
    return makeFolders(absoluteFolderOf(location.filePath), 0700);
}

} // namespace tm2
