#pragma once

#include "selector/Drives.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tm2 {

// One line of the mount table: where a file system is mounted, and its type.
struct MountPoint {
    QString path;
    QByteArray fileSystemType;
};

// The mount table of this process, read once (/proc/self/mounts), in the
// order the system lists it; empty when it cannot be read.
QList<MountPoint> readMountTable();

// What the drive rule looks at of one mounted volume.
struct VolumeRecord {
    QString rootPath;
    QByteArray fileSystemType;
    bool valid = true;
    bool ready = true;
    // False where a single file is mounted (a bind mount, as containers have them).
    bool rootIsFolder = true;
};

// The volumes of `table`, in its order, each looked at once (statfs).
// Like QStorageInfo::mountedVolumes(), a volume other than "/" that
// reports no blocks at all counts as not ready.
QList<VolumeRecord> volumesOf(const QList<MountPoint>& table);

// The volumes mounted on this machine: volumesOf(readMountTable()).
QList<VolumeRecord> mountedVolumes();

// The "drives" among `volumes`: root folders of the valid and ready volumes
// of real file systems, each once, "/" first and the rest in name order.
QStringList driveRootsFrom(const QList<VolumeRecord>& volumes);

// The drives of this machine: driveRootsFrom(mountedVolumes()).
QStringList driveRoots();

// The mount point in `table` that holds `path` (the longest one that is
// `path` or one of its parent folders), after links in `path` are
// resolved; empty when the path does not resolve or no mount point holds it.
QString driveRootIn(const QList<MountPoint>& table, const QString& path);

// The root folder of the volume that holds `path`: driveRootIn() of a
// mount table read now.
QString driveRootOf(const QString& path);

// The drives of this machine as the windows' drive boxes take them. The
// mount table is read when the drives are listed (a drive box is filled)
// and kept: where a folder lies is answered from that same table, without
// reading it again, so the box and its answers agree.
class MountedDrives final : public Drives {
public:
    explicit MountedDrives(std::function<QList<MountPoint>()> readTable = readMountTable);
    QStringList roots() const override;
    QString rootOf(const QString& path) const override;

private:
    const QList<MountPoint>& table() const;

    std::function<QList<MountPoint>()> readTable_;
    mutable std::optional<QList<MountPoint>> table_;
};

} // namespace tm2
