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

QStringList driveRoots() {
    QStringList roots;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& volume : volumes) {
        if (!volume.isValid() || !volume.isReady() || isPseudoFileSystem(volume.fileSystemType()))
            continue;
        const QString root = volume.rootPath();
        // Bind mounts of single files (as containers have them) are no drives.
        if (!QFileInfo(root).isDir() || roots.contains(root))
            continue;
        roots.append(root);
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

QString driveRootOf(const QString& path) {
    const QStorageInfo volume(path);
    return volume.isValid() ? volume.rootPath() : QString();
}

} // namespace tm2
