#include "platform/Volumes.h"

#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

namespace tm2 {

namespace {

// Kernel and memory file systems that hold no user files.
bool isPseudoFileSystem(const QByteArray& type) {
    static const QSet<QByteArray> pseudo = {
        "proc",    "sysfs",    "tmpfs",     "devtmpfs",    "cgroup", "cgroup2", "devpts",
        "mqueue",  "debugfs",  "tracefs",   "securityfs",  "pstore", "bpf",     "autofs",
        "fusectl", "configfs", "hugetlbfs", "binfmt_misc", "nsfs",   "ramfs",   "efivarfs",
    };
    return pseudo.contains(type);
}

} // namespace

QList<VolumeRecord> mountedVolumes() {
    QList<VolumeRecord> records;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    records.reserve(volumes.size());
    for (const QStorageInfo& volume : volumes) {
        records.append(VolumeRecord{.rootPath = volume.rootPath(),
                                    .fileSystemType = volume.fileSystemType(),
                                    .valid = volume.isValid(),
                                    .ready = volume.isReady(),
                                    .rootIsFolder = QFileInfo(volume.rootPath()).isDir()});
    }
    return records;
}

QStringList driveRootsFrom(const QList<VolumeRecord>& volumes) {
    QStringList roots;
    for (const VolumeRecord& volume : volumes) {
        if (!volume.valid || !volume.ready || !volume.rootIsFolder ||
            isPseudoFileSystem(volume.fileSystemType) || roots.contains(volume.rootPath))
            continue;
        roots.append(volume.rootPath);
    }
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

QString driveRootOf(const QString& path) {
    const QStorageInfo volume(path);
    return volume.isValid() ? volume.rootPath() : QString();
}

} // namespace tm2
