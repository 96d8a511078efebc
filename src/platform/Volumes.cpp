#include "platform/Volumes.h"

#include "core/fs/PathCodec.h"
#include "core/fs/PathFileSystem.h"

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

bool isFolder(const QString& path) {
    const std::optional<struct stat> info = statPath(path);
    return info && S_ISDIR(info->st_mode);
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
                                    .rootIsFolder = isFolder(volume.rootPath())});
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
    // QStorageInfo encodes a path with the locale and misses one whose name
    // is not UTF-8. The path is resolved through the path codec instead and
    // asked about from its nearest folder whose name Qt can encode; a mount
    // point lies above a name that is not UTF-8 unless that name is its own.
    std::optional<QString> resolved = canonicalPath(path);
    if (!resolved)
        return QString();
    QString asked = *resolved;
    const auto escaped = std::find_if(asked.cbegin(), asked.cend(),
                                      [](QChar c) { return isEscapedByte(c.unicode()); });
    if (escaped != asked.cend()) {
        const qsizetype slash = asked.lastIndexOf(u'/', escaped - asked.cbegin());
        asked = slash <= 0 ? QStringLiteral("/") : asked.left(slash);
    }
    const QStorageInfo volume(asked);
    return volume.isValid() ? volume.rootPath() : QString();
}

} // namespace tm2
