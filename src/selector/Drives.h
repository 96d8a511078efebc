#pragma once

#include <QString>
#include <QStringList>

namespace tm2 {

// The machine's drives as the drive boxes offer them: the root folders of
// its mounted volumes. The platform layer reads them from the system; a
// window that has not been handed them knows the root folder alone.
class Drives {
public:
    virtual ~Drives() = default;
    // The root folders of the drives, "/" first.
    virtual QStringList roots() const = 0;
    // The root folder of the volume that holds `path`; empty when the path
    // lies on no volume that can be asked.
    virtual QString rootOf(const QString& path) const = 0;
};

// One drive: the root folder, holding every absolute path.
const Drives& rootFolderOnly();

} // namespace tm2
