#pragma once

#include "selector/Drives.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tm2 {

// What the drive rule looks at of one mounted volume.
struct VolumeRecord {
    QString rootPath;
    QByteArray fileSystemType;
    bool valid = true;
    bool ready = true;
    // False where a single file is mounted (a bind mount, as containers have them).
    bool rootIsFolder = true;
};

// The volumes mounted on this machine, in the order the system lists them.
QList<VolumeRecord> mountedVolumes();

// The "drives" among `volumes`: root folders of the valid and ready volumes
// of real file systems, each once, "/" first and the rest in name order.
QStringList driveRootsFrom(const QList<VolumeRecord>& volumes);

// The drives of this machine: driveRootsFrom(mountedVolumes()).
QStringList driveRoots();

// The root folder of the volume that holds `path`; empty when the path
// lies on no volume that can be asked.
QString driveRootOf(const QString& path);

// The drives of this machine as the windows' drive boxes take them.
class MountedDrives final : public Drives {
public:
    QStringList roots() const override { return driveRoots(); }
    QString rootOf(const QString& path) const override { return driveRootOf(path); }
};

} // namespace tm2
