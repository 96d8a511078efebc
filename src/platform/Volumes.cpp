/*
 * Lists mounted volumes and maps paths to their mount points on Linux. readMountTable parses
 * /proc/self/mounts, volumesOf probes each mount once with statfs and stat, and driveRootsFrom
 * filters and orders those records. driveRootIn picks the longest mount point that holds a
 * resolved path. MountedDrives keeps a table: roots() reads it again on each call and stores it,
 * and rootOf() reuses the stored table, reading one only if roots() has not run yet.
 */
#include "platform/Volumes.h"

#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"

#include <QSet>

#include <algorithm>
#include <cstdio>
#include <mntent.h>
#include <sys/statfs.h>

namespace tm2 {

namespace {

// Kernel and memory file systems that hold no user files.
bool isPseudoFileSystem(const QByteArray& type) {
    // Built once, on the first call.
    static const QSet<QByteArray> pseudo = {
        "proc",    "sysfs",    "tmpfs",     "devtmpfs",    "cgroup", "cgroup2", "devpts",
        "mqueue",  "debugfs",  "tracefs",   "securityfs",  "pstore", "bpf",     "autofs",
        "fusectl", "configfs", "hugetlbfs", "binfmt_misc", "nsfs",   "ramfs",   "efivarfs",
    };
    return pseudo.contains(type);
}

bool isFolder(const QString& path) {
    const std::optional<struct stat> info = statPath(path);
    return info && S_ISDIR(info->st_mode);
}

// True when `folder` is `path` or one of its parent folders.
bool holds(const QString& folder, const QString& path) {
    // Root holds every absolute path; the general test below would need a '/' right after the
    // first character and so would reject "/home".
    if (folder == QLatin1String("/"))
        return path.startsWith(u'/');
    // The boundary check keeps "/media/usb" from holding "/media/usb2": after the prefix, either
    // the path ends or the next character is '/'.
    return path.startsWith(folder) &&
           (path.size() == folder.size() || path.at(folder.size()) == u'/');
}

} // namespace

QList<MountPoint> readMountTable() {
    QList<MountPoint> table;
    // The "e" mode flag opens the table close-on-exec.
    FILE* const file = ::setmntent("/proc/self/mounts", "re");
    if (!file)
        return table;
    // getmntent_r decodes the octal escapes of blanks and backslashes.
    mntent entry{};
    char buffer[4096];
    while (::getmntent_r(file, &entry, buffer, sizeof buffer))
        table.append({pathFromBytes(QByteArray(entry.mnt_dir)), QByteArray(entry.mnt_type)});
    ::endmntent(file);
    return table;
}

QList<VolumeRecord> volumesOf(const QList<MountPoint>& table) {
    QList<VolumeRecord> records;
    records.reserve(table.size());
    for (const MountPoint& mount : table) {
        struct statfs info {};
        // A mount that statfs cannot query is still recorded, but as invalid, so driveRootsFrom
        // drops it.
        const bool asked = ::statfs(pathToBytes(mount.path).constData(), &info) == 0;
        records.append(
            VolumeRecord{.rootPath = mount.path,
                         .fileSystemType = mount.fileSystemType,
                         .valid = asked,
                         .ready = asked && (info.f_blocks > 0 || mount.path == QLatin1String("/")),
                         .rootIsFolder = isFolder(mount.path)});
    }
    return records;
}

QList<VolumeRecord> mountedVolumes() {
    return volumesOf(readMountTable());
}

QStringList driveRootsFrom(const QList<VolumeRecord>& volumes) {
    QStringList roots;
    for (const VolumeRecord& volume : volumes) {
        // A folder mounted more than once is listed once; the first record decides.
        if (!volume.valid || !volume.ready || !volume.rootIsFolder ||
            isPseudoFileSystem(volume.fileSystemType) || roots.contains(volume.rootPath))
            continue;
        roots.append(volume.rootPath);
    }
    // Example: "/home", "/", "/boot" sort to "/", "/boot", "/home".
    std::sort(roots.begin(), roots.end(), [](const QString& a, const QString& b) {
        const bool aIsTop = a == QLatin1String("/");
        const bool bIsTop = b == QLatin1String("/");
        if (aIsTop != bIsTop)
            return aIsTop;
        return a < b;
    });
    return roots;
}

QStringList driveRoots() {
    return driveRootsFrom(mountedVolumes());
}

QString driveRootIn(const QList<MountPoint>& table, const QString& path) {
    // Links are resolved first, so a path reached through a link is matched against the mount that
    // really holds it.
    const std::optional<QString> resolved = canonicalPath(path);
    if (!resolved)
        return QString();
    QString root;
    for (const MountPoint& mount : table) {
        // Longest wins: for "/home/a/x" with mounts "/" and "/home", "/home" replaces "/" because
        // it is longer and also holds the path.
        if (mount.path.size() > root.size() && holds(mount.path, *resolved))
            root = mount.path;
    }
    return root;
}

QString driveRootOf(const QString& path) {
    return driveRootIn(readMountTable(), path);
}

MountedDrives::MountedDrives(std::function<QList<MountPoint>()> readTable)
    : readTable_(std::move(readTable)) {}

QStringList MountedDrives::roots() const {
    // Listing reads the table afresh and keeps it, so later rootOf() calls answer from the table
    // the listing used.
    table_ = readTable_();
    return driveRootsFrom(volumesOf(*table_));
}

QString MountedDrives::rootOf(const QString& path) const {
    return driveRootIn(table(), path);
}

const QList<MountPoint>& MountedDrives::table() const {
    // Read only when rootOf() runs before any roots() call.
    if (!table_)
        table_ = readTable_();
    return *table_;
}

} // namespace tm2
